// A recording host for the equalizer's tests: answers the version query, reports pins connected up
// to a set count, records automation, and keeps each test's preference store in a temporary folder.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eq/product/TrevkaEQPlugin.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace trevkatest {

// One call the plug-in made to the host: 'b' begin edit, 'a' automate, 'e' end edit.
struct HostEvent {
    char kind;
    int index;
    float value;
};

struct HostState {
    int connectedInputs = 2;
    int connectedOutputs = 2;
    std::vector<std::pair<int, float>> automated;  // under lock: hosts hear from several threads
    std::vector<HostEvent> events;                 // automation and edit gestures in call order
    std::mutex lock;
};

HostState& Host();
// Clears the recorded automation and sets the connected pins.
void ResetHost(int inputs, int outputs);
// The recorded calls as text, "b0 a0=1 e0 ...", and then cleared: what a gesture test compares.
std::string TakeEvents();
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt);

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
