// The framework's tests on the shared recording host (64 pins connected unless a test says
// otherwise), with every test's preference store in a temporary XDG_CONFIG_HOME.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eq/gpf/testplugin/GPFTestPlugin.h"
#include "tools/testsupport/RecordingHost.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace gpftest {

using testsupport::Host;
using testsupport::HostCallback;
using testsupport::HostState;
using testsupport::TakeEvents;

// A temporary configuration folder for the life of the object (the registry store lives there).
class ScopedConfig {
public:
    ScopedConfig();
    const testsupport::TempFolder& folder() const { return folder_; }

private:
    testsupport::TempFolder folder_{"gpf-test"};
    testsupport::ScopedEnv env_;
};

// The test plug-in, initialised (Initialize ran), at 44.1 kHz with block size `block`.
std::unique_ptr<GenericPluginFramework::GPFTestPlugin> MakePlugin(int32_t block = 64, bool resume = true);

// Big-endian writer for building chunks by hand.
struct Bytes {
    std::string data;
    Bytes& be(int32_t v);
    Bytes& raw(const std::string& text);
    Bytes& f(float v);
};

}  // namespace gpftest
