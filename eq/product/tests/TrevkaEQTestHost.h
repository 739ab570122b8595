// The equalizer's tests on the shared recording host: an initialised effect that keeps its
// preference store in a temporary folder.
#pragma once

#include <memory>
#include <string>

#include "eq/product/TrevkaEQPlugin.h"
#include "tools/testsupport/RecordingHost.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace trevkatest {

using testsupport::Host;
using testsupport::HostCallback;
using testsupport::HostEvent;
using testsupport::HostState;
using testsupport::ResetHost;
using testsupport::TakeEvents;

// The effect, initialised, at `rate` with block size `block`, resumed unless asked not to. Keeps its
// preference store in a temporary configuration folder.
struct Instance {
    testsupport::TempFolder folder{"trevkaeq-test"};
    testsupport::ScopedEnv env{"XDG_CONFIG_HOME", folder.path().string()};
    std::unique_ptr<GenericPluginFramework::TrevkaEQPlugin> effect;

    explicit Instance(float rate = 44100.0f, int32_t block = 512, bool resume = true);
    GenericPluginFramework::GPFVstPreset& Program() { return *effect->GetCurrentPreset(); }
    std::string Display(int index);
};

}  // namespace trevkatest
