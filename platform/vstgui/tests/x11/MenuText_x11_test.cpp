// Popup menus in an X11 frame on a virtual X server of the test's own: item texts that come from
// real file names (any encoding, any script) draw in every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/vstgui/vstgui.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/VirtualDisplay.h"

namespace {

struct Editor : CControlListener, VSTGUIEditorInterface {
    CFrame* frame = nullptr;
    void valueChanged(CDrawContext*, CControl*) override {}
    void doIdleStuff() override {
        if (frame) frame->idle();
    }
    long getKnobMode() const override { return kLinearMode; }
    void beginEdit(long) override {}
    void endEdit(long) override {}
    CFrame* getFrame() const override { return frame; }
};

constexpr int kScreenWidth = 400;
constexpr int kScreenHeight = 300;
constexpr int kRowHeight = 20;

// The popup's paper: a light grey (its last bit depends on the server's rounding).
bool Paper(std::uint32_t rgb) {
    const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r == g && g == b && r >= 0xF0 && r <= 0xF5;
}

bool Dark(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 128;
}

TEST(MenuTextX11, EveryRowDrawsWhateverTheNamesEncodingOrScript) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testsupport::VirtualDisplay server(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(server.isRunning()) << "no Xvfb could be started";
    testsupport::ScopedEnv displayVariable("DISPLAY", server.display());
    testsupport::PointerHand hand(server.display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";
    void* host = server.createHostWindow(kScreenWidth, kScreenHeight);
    ASSERT_NE(host, nullptr);

    Editor editor;
    auto* frame = new CFrame(CRect(0, 0, kScreenWidth, kScreenHeight), host, &editor);
    editor.frame = frame;
    ASSERT_NE(frame->getSystemWindow(), nullptr);
    auto* menu = new COptionMenu(CRect(10, 10, 110, 30), &editor, 1);
    // A Latin-1 file name (not UTF-8), CJK, a symbol, and a plain name after them.
    const std::vector<std::string> names = {"Plain Hall", "Caf\xe9 Room", "\xe5\xa4\xa7\xe5\x8e\x85 Hall",
                                            "\xe2\x99\xab Notes", "Last Room"};
    for (const std::string& name : names) menu->addEntry(name.c_str());
    frame->addView(menu);
    menu->forget();

    std::vector<std::uint32_t> shown;
    std::atomic<bool> done{false};
    std::thread player([&] {
        const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        pause(200);
        hand.moveTo(60, 20);
        pause(50);
        hand.press(1);
        pause(30);
        hand.release(1);
        pause(500);
        shown = testsupport::CaptureScreen(server.display(), 0, 0, kScreenWidth, kScreenHeight);
        // A click outside the popup closes it.
        hand.moveTo(kScreenWidth - 5, kScreenHeight - 5);
        pause(50);
        hand.press(1);
        pause(30);
        hand.release(1);
        pause(100);
        done = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < limit) {
        frame->doIdleStuff();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player.join();
    delete frame;
    ASSERT_EQ(shown.size(), size_t(kScreenWidth * kScreenHeight));

    // The popup: the box of its paper colour.
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (Paper(shown[size_t(y * kScreenWidth + x)])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no popup on the screen";

    ASSERT_GE(bottom - top + 1, int(names.size()) * kRowHeight);
    for (size_t row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names[row]);
        int ink = 0;
        const int rowTop = top + int(row) * kRowHeight;
        for (int y = rowTop + 2; y < rowTop + kRowHeight - 2; ++y)
            for (int x = left + 2; x < right - 2; ++x) ink += Dark(shown[size_t(y * kScreenWidth + x)]);
        EXPECT_GT(ink, 20) << "row " << row << " is blank";
    }
}

}  // namespace
