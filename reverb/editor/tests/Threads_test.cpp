// A host automating parameters and switching programs on its own threads while the GUI thread
// idles the open editor: the editor touches its controls only on the GUI thread (run under
// ThreadSanitizer by the test command).
#include <atomic>
#include <thread>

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

}  // namespace
}  // namespace editortest
