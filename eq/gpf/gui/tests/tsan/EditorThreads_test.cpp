// A host's threads against an open editor: automation arrives on a thread of its own and audio
// runs on another, while the editor's thread idles, drags and closes and reopens the editor.
// Run under ThreadSanitizer: no control may be touched off the editor's thread.
#include "../EditorFixture.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::EditorTest;

TEST_F(EditorTest, AutomationAndAudioOnOtherThreadsWhileTheEditorRuns) {
    effect->setSampleRate(44100.f);
    effect->setBlockSize(64);
    effect->resume();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> left(64, 0.25f), right(64, -0.25f), out0(64), out1(64);
        float* ins[2] = {left.data(), right.data()};
        float* outs[2] = {out0.data(), out1.data()};
        while (!stop.load()) effect->processReplacing(ins, outs, 64);
    });
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) {
            effect->setParameter(i % kPublicCount, float(i % 11) / 10.f);
            if (i % 500 == 0) effect->setProgram((i / 500) % kGPFTestProgramCount);
        }
    });
    const CPoint gain = centre(editor->gain);
    for (int round = 0; round < 200; ++round) {
        idle();
        if (round % 10 == 0) {
            host->advanceClock(1000);
            host->hold(gain);
            host->moveHeld(CPoint(gain.h, gain.v - 5));
            host->release();
        }
        if (round % 50 == 49) {
            editor->close();
            open();
        }
    }
    stop = true;
    audio.join();
    automation.join();

    // Once the threads are gone the idle shows the values the effect holds.
    effect->setParameter(kGain, 0.3f);
    idle();
    EXPECT_FLOAT_EQ(editor->gain->getValue(), parameter(kGain)->GetNormalized());
}

// The user-interface thread opens, idles and closes the editor over and over while a host thread
// automates and changes programs: the host thread may only mark, never look at the frame.
TEST_F(EditorTest, HostThreadAutomatesWhileTheEditorOpensAndCloses) {
    editor->close();
    std::atomic<bool> stop{false};
    std::thread gui([&] {
        for (int round = 0; round < 300; ++round) {
            EXPECT_TRUE(editor->open(nullptr));
            editor->idle();
            editor->idle();
            editor->close();
        }
        EXPECT_TRUE(editor->open(nullptr));
        editor->idle();
        stop = true;
    });
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) {
            effect->setParameter(i % kPublicCount, float(i % 11) / 10.f);
            if (i % 100 == 0) effect->setProgram((i / 100) % kGPFTestProgramCount);
        }
    });
    gui.join();
    automation.join();

    // Reopened here once the threads are gone, the editor shows what the host set last.
    editor->close();
    open();
    effect->setParameter(kGain, 0.7f);
    idle();
    EXPECT_FLOAT_EQ(editor->gain->getValue(), parameter(kGain)->GetNormalized());
}
