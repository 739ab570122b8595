// A knob and the frequency display in an X11 frame, driven by the real pointer through XTest on
// a virtual X server of the test's own (Xvfb). The mouse loops read the pointer and buttons from
// the server while another connection moves and clicks it, as a user's hand would.
#include <gtest/gtest.h>

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CKnobEx.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/VirtualDisplay.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Kelmora::GUI;

namespace {

struct Editor : CControlListener, VSTGUIEditorInterface {
    CFrame* frame = nullptr;
    std::vector<std::string> edits;
    int changes = 0;
    void valueChanged(CDrawContext*, CControl*) override { ++changes; }
    void doIdleStuff() override {
        if (frame) frame->idle();
    }
    long getKnobMode() const override { return kLinearMode; }
    void beginEdit(long index) override { edits.push_back("begin " + std::to_string(index)); }
    void endEdit(long index) override { edits.push_back("end " + std::to_string(index)); }
    CFrame* getFrame() const override { return frame; }
};

// Plays a press-drag-release of the left button from its own connection, a step every 30 ms.
void playDrag(testsupport::PointerHand& hand, CPoint from, CPoint to, int steps, std::atomic<bool>& done) {
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    hand.moveTo(int(from.h), int(from.v));
    pause();
    hand.press(1);
    pause();
    for (int i = 1; i <= steps; ++i) {
        hand.moveTo(int(from.h + (to.h - from.h) * i / steps), int(from.v + (to.v - from.v) * i / steps));
        pause();
    }
    hand.release(1);
    pause();
    done = true;
}

TEST(RealPointer, DragsAKnobAndTheFrequencyDisplay) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testsupport::VirtualDisplay server;
    ASSERT_TRUE(server.isRunning()) << "no Xvfb could be started";
    testsupport::ScopedEnv displayVariable("DISPLAY", server.display());
    testsupport::PointerHand hand(server.display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
    // The host's window at the screen's origin, so frame and screen coordinates agree.
    void* host = server.createHostWindow(500, 300);
    ASSERT_NE(host, nullptr);

    Editor editor;
    auto* frame = new CFrame(CRect(0, 0, 500, 300), host, &editor);
    editor.frame = frame;
    ASSERT_NE(frame->getSystemWindow(), nullptr) << "the frame did not get an X window";

    // A knob whose centre is at (40, 170) and the editor's frequency display at (100, 100).
    auto* knob = new CKnobEx(CRect(20, 150, 60, 190), &editor, 4, nullptr, nullptr, CPoint(0, 0), nullptr);
    knob->setValue(0.2f);
    frame->addView(knob);
    knob->forget();
    Kelmora::CVstScalingPow<float> frequency;
    frequency.exponent = 3.5f;
    Kelmora::CVstScaling_Naldor_Ratio<float> ratio;
    const int32_t tags[] = {12, 11, 10, 13, 14};
    auto* display = new CFreqDisplay(CRect(100, 100, 389, 193), &editor, 146, 5, tags, nullptr, 2.f, 15.f,
                                     20000.f, 0.03f, 5.5f, 0.1f, &frequency, &ratio);
    for (int i = 0; i < 3; ++i) display->SetValueAt(i, 0.2f);
    display->SetValueAt(3, 0.3f);
    display->SetValueAt(4, 0.5f);
    frame->addView(display);
    display->forget();

    auto run = [&](CPoint from, CPoint to) {
        std::atomic<bool> done{false};
        std::thread player(playDrag, std::ref(hand), from, to, 10, std::ref(done));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < limit) {
            frame->doIdleStuff();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        player.join();
        for (int i = 0; i < 20; ++i) frame->doIdleStuff();
    };
    // Let the windows appear before the pointer moves.
    for (int i = 0; i < 50; ++i) {
        frame->doIdleStuff();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Linear knob mode: 100 pixels up add 0.5.
    run(CPoint(40, 170), CPoint(40, 70));
    EXPECT_NEAR(knob->getValue(), 0.7f, 0.011f);
    EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 4", "end 4"}));

    // In the low band above the bars: the low-mid crossover moves 58 pixels right and pushes the
    // mid-high one ahead, keeping the gap.
    editor.edits.clear();
    run(CPoint(100 + 72, 100 + 30), CPoint(100 + 130, 100 + 30));
    EXPECT_NEAR(display->GetValueAt(3), 0.3f + 58.f / 289.f, 1e-4f);
    EXPECT_NEAR(display->GetValueAt(4) - display->GetValueAt(3), 0.1f, 1e-4f);
    EXPECT_EQ(editor.edits,
              (std::vector<std::string>{"begin 12", "begin 13", "begin 14", "end 12", "end 13", "end 14"}));
    EXPECT_GT(editor.changes, 2);

    delete frame;
}

}  // namespace
