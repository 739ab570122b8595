#pragma once
// An effect with its editor opened in a headless frame, and a host that records automation and
// edit gestures.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vstgui/headless/HeadlessFrame.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"
#include "tools/testsupport/RecordingMessages.h"

namespace editortest {

struct HostCall {
    int opcode;
    int index;
    float value;
};

// What the host heard from every effect, in order.
std::vector<HostCall> HostCalls();
void ClearHostCalls();
// The edit gestures and automation among them as a record, "b3 a3=0.250000 e3" (see GestureChecker).
std::string EditRecord();
VstIntPtr RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                        float opt);

// The artifacts folder of the build (screenshots the tests save).
std::string ArtifactPath(const std::string& name);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor (a headless frame) and returns its host side.
    headless::HeadlessFrame* Open();
    void Idle(int times = 1);
    // Runs idles until the meter clock has ticked (advancing the fake clock by 80 ms each).
    void Tick(int times = 1);
    CControl* Control(long tag) const { return editor->GetControl(tag); }
    Kelmora::CPreset* Preset() const { return effect->GetCurrentPreset(); }
    float Normalized(int index) const { return Preset()->GetNormalized(index); }
    float Plain(int index) const { return Preset()->GetValue(index).ToFloat(); }
    // The normalized value of a plain one.
    float ToNormalized(int index, float plain) const {
        return Preset()->ToNormalized(index, Kelmora::ParameterValue(plain));
    }

    testsupport::RecordingMessages messages;
    std::unique_ptr<Naldor_vst> effect;
    Naldor_Reverb::NaldorEditor* editor = nullptr;
    headless::HeadlessFrame* host = nullptr;
};

}  // namespace editortest
