// A host automating parameters and switching programs on its own threads while the GUI thread
// idles the open editor: the editor touches its controls only on the GUI thread (run under
// ThreadSanitizer by the test command).
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "EditorFixture.h"

using namespace Kelmora;

namespace editortest {
namespace {

TEST_F(EditorTest, HostThreadsChangeParametersWhileTheGuiIdles) {
    Open();
    editor->setParameter(long(0), 0.0f);  // warm up the GUI path
    std::atomic<bool> done{false};
    std::thread automation([&] {
        for (int i = 0; i < 400; ++i) {
            effect->setParameter(i % 21, float(i % 100) / 100.0f);
            effect->setParameterAutomated(kDecay, float(i % 50) / 50.0f);
        }
    });
    std::thread programs([&] {
        for (int i = 0; i < 40; ++i) effect->setProgram(i % 10);
        for (int i = 0; i < 10; ++i) effect->SetPresetName("Name " + std::to_string(i));
    });
    std::thread finisher([&] {
        automation.join();
        programs.join();
        done = true;
    });
    while (!done) {
        host->advanceClock(80);
        host->setPointer(CPoint(180, 60));
        editor->idle();
    }
    finisher.join();
    Idle();
    // After the last idle every control shows the program's final state.
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), Normalized(kDecay));
    EXPECT_FLOAT_EQ(Control(kModulation)->getValue(), Normalized(kModulation));
    EXPECT_FLOAT_EQ(Control(kRevType)->getValue(), Plain(kRevType));
}

// Runs a hook (once) when the editor asks for the early reflections, which it does while it builds
// its controls: the moment a host thread may switch the program under an opening window.
class HookedEffect : public Naldor_vst {
public:
    using Naldor_vst::Naldor_vst;
    int EditorCommand(int type, void* data, int size) override {
        if (type == kCommandGetReflections && hook) std::exchange(hook, nullptr)();
        return Naldor_vst::EditorCommand(type, data, size);
    }
    std::function<void()> hook;
};

TEST_F(EditorTest, AProgramSwitchedWhileTheWindowOpensIsShownAndNoLongerOwnsTheFile) {
    auto hooked = std::make_unique<HookedEffect>(&RecordingHost, &Naldor_Reverb::CreateNaldorEditor);
    HookedEffect* fx = hooked.get();
    effect = std::move(hooked);
    editor = static_cast<Naldor_Reverb::NaldorEditor*>(static_cast<AEffEditor*>(effect->getEditor()));
    effect->SetParameterValue(kDecay, 0.1f);  // program 3 holds another decay
    editor->SetCurrentPresetPath("/p/Mine.fxp");
    // The switch starts while the controls are built (it waits for the program the editor reads)
    // and ends while the window still opens or just after.
    std::thread host;
    fx->hook = [&] { host = std::thread([&] { effect->setProgram(3); }); };
    Open();
    ASSERT_TRUE(host.joinable());
    host.join();
    Idle(2);
    EXPECT_NE(Normalized(kDecay), 0.1f);
    EXPECT_FLOAT_EQ(Control(kDecay)->getValue(), Normalized(kDecay));
    // Quick Save would write program 3 into the file of the program that stood before.
    EXPECT_EQ(editor->GetCurrentPresetPath(), "");
}

}  // namespace
}  // namespace editortest
