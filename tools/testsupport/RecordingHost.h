// A recording host for plug-in tests: answers the version query, reports pins connected up to a set
// count, and records automation and edit gestures in call order. One per process, shared by every
// plug-in a test makes.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/aeffectx.h"

namespace testsupport {

// One call the plug-in made to the host: 'b' begin edit, 'a' automate, 'e' end edit, 'u' update
// display (index 0).
struct HostEvent {
    char kind;
    int index;
    float value;
};

struct HostState {
    VstIntPtr version = 2400;
    int connectedInputs = 2;
    int connectedOutputs = 2;
    int idleRequests = 0;
    // Under lock: hosts hear from several threads. A test that counts allocations reserves both
    // first, since recording must not allocate on the audio thread.
    std::vector<std::pair<int, float>> automated;
    std::vector<HostEvent> events;  // automation, edit gestures and display updates in call order
    std::mutex lock;
};

HostState& Host();
// Forgets every record, answers the default version again and sets the connected pins.
void ResetHost(int inputs, int outputs);
// The recorded calls as text, "b0 a0=1 e0 ... u", and then cleared: what a gesture test compares.
std::string TakeEvents();
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt);

}  // namespace testsupport
