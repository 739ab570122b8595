/*
 * Plays the plug-in host: the callback answers a few queries and records automation, edit gestures
 * and display updates in one state shared by the process. A test calls ResetHost first, lets the
 * plug-in run, then compares the text from TakeEvents. The two record lists are changed under the
 * state's lock.
 */
#include "tools/testsupport/RecordingHost.h"

#include <cstdio>

namespace testsupport {

HostState& Host() {
    static HostState state;
    return state;
}

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
    HostState& h = Host();
    switch (opcode) {
        case audioMasterVersion:
            return h.version;
        case audioMasterAutomate: {
            std::lock_guard<std::mutex> hold(h.lock);
            // Automation goes into both lists: `automated` for its values alone, `events` for its
            // place among the gestures.
            h.automated.emplace_back(index, opt);
            h.events.push_back({'a', index, opt});
            return 1;
        }
        case audioMasterBeginEdit:
        case audioMasterEndEdit: {
            std::lock_guard<std::mutex> hold(h.lock);
            h.events.push_back({opcode == audioMasterBeginEdit ? 'b' : 'e', index, 0.0f});
            return 1;
        }
        case audioMasterUpdateDisplay: {
            std::lock_guard<std::mutex> hold(h.lock);
            h.events.push_back({'u', 0, 0.0f});
            return 1;
        }
        case audioMasterPinConnected:
            // Zero means connected here, and `value` picks inputs (0) or outputs. With two
            // connected inputs, index 1 answers 0 and index 2 answers 1.
            return index < (value == 0 ? h.connectedInputs : h.connectedOutputs) ? 0 : 1;
        case audioMasterNeedIdle:
            ++h.idleRequests;
            return 1;
        default:
            return 0;
    }
}

void ResetHost(int inputs, int outputs) {
    HostState& h = Host();
    std::lock_guard<std::mutex> hold(h.lock);
    // Clearing a vector keeps its capacity, so room a test has reserved is still there afterwards.
    h.automated.clear();
    h.events.clear();
    h.version = 2400;
    h.idleRequests = 0;
    h.connectedInputs = inputs, h.connectedOutputs = outputs;
}

std::string TakeEvents() {
    HostState& h = Host();
    std::lock_guard<std::mutex> hold(h.lock);
    std::string text;
    char one[48];
    for (const HostEvent& e : h.events) {
        // Begin, automate to 0.5 and end on parameter 0 read "b0 a0=0.5 e0". The value keeps four
        // significant digits, so 0.333333 becomes 0.3333.
        if (e.kind == 'a')
            std::snprintf(one, sizeof one, "%sa%d=%.4g", text.empty() ? "" : " ", e.index, e.value);
        else if (e.kind == 'u')
            std::snprintf(one, sizeof one, "%su", text.empty() ? "" : " ");
        else
            std::snprintf(one, sizeof one, "%s%c%d", text.empty() ? "" : " ", e.kind, e.index);
        text += one;
    }
    h.events.clear();
    h.automated.clear();
    return text;
}

}  // namespace testsupport
