/*
 * Gives editor tests an effect wired to a fake host callback that logs what it is told into one
 * process-wide list, and turns that list into a short text of gestures. SetUp builds the effect
 * with its editor and empties the log afterwards, so calls made during construction do not count.
 * Open must run before a test uses the headless frame.
 */
#include "EditorFixture.h"

#include <cstdio>

#include <boost/filesystem/operations.hpp>

#include "reverb/shell/Preference.h"

namespace editortest {
namespace {

std::mutex hostMutex;
std::vector<HostCall>& Calls() {
    static std::vector<HostCall> calls;
    return calls;
}

}  // namespace

std::vector<HostCall> HostCalls() {
    std::lock_guard<std::mutex> lock(hostMutex);
    // The copy is made under the lock, so EditRecord can walk its own snapshot while another
    // thread still reports to the host.
    return Calls();
}

void ClearHostCalls() {
    std::lock_guard<std::mutex> lock(hostMutex);
    Calls().clear();
}

std::string EditRecord() {
    std::string record;
    for (const HostCall& call : HostCalls()) {
        char word[48];
        if (call.opcode == audioMasterBeginEdit)
            std::snprintf(word, sizeof word, "b%d", call.index);
        else if (call.opcode == audioMasterEndEdit)
            std::snprintf(word, sizeof word, "e%d", call.index);
        else if (call.opcode == audioMasterAutomate)
            std::snprintf(word, sizeof word, "a%d=%.6f", call.index, double(call.value));
        else
            continue;
        record += (record.empty() ? "" : " ") + std::string(word);
    }
    return record;
}

VstIntPtr RecordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    // The version query is answered before the lock and stays out of the log; 2400 stands for VST
    // 2.4.
    if (opcode == audioMasterVersion) return 2400;
    std::lock_guard<std::mutex> lock(hostMutex);
    Calls().push_back({opcode, index, opt});
    return 0;
}

std::string ArtifactPath(const std::string& name) {
    boost::filesystem::create_directories(KELMORA_ARTIFACTS);
    return std::string(KELMORA_ARTIFACTS) + "/" + name;
}

void EditorTest::SetUp() {
    effect = std::make_unique<Naldor_vst>(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    editor = static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(effect->getEditor()));
    ClearHostCalls();
}

void EditorTest::TearDown() {
    // The editor closes while its effect still exists.
    if (editor != nullptr) editor->close();
    effect.reset();
}

headless::HeadlessFrame* EditorTest::Open() {
    editor->open(nullptr);
    host = headless::HeadlessFrame::of(*editor->getFrame());
    return host;
}

void EditorTest::Idle(int times) {
    for (int i = 0; i < times; ++i) editor->idle();
}

void EditorTest::Tick(int times) {
    for (int i = 0; i < times; ++i) {
        // Before Open there is no frame and the clock stays put; afterwards Tick(5) advances it by
        // 400 ms.
        if (host != nullptr) host->advanceClock(80);
        editor->idle();
    }
}

}  // namespace editortest
