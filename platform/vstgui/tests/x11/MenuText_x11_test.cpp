// Popup menus and windows in X11 on a virtual X server of the test's own: item texts that come
// from real file names (any encoding, any script) draw in every row; a window's title reaches the
// window manager as UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/vstgui/vstgui.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/VirtualDisplay.h"

// Last: Xlib's macros (None, Status) would clash with names above.
#include <X11/Xlib.h>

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

// The popup on a picture of the screen: the box of its paper colour and the dark pixels in each of
// its first `rows` rows (empty when there is no box that tall).
struct Popup {
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    std::vector<int> ink;
};

Popup FindPopup(const std::vector<std::uint32_t>& shown, size_t rows) {
    Popup p;
    if (shown.size() != size_t(kScreenWidth * kScreenHeight)) return p;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (Paper(shown[size_t(y * kScreenWidth + x)])) {
                p.left = std::min(p.left, x);
                p.right = std::max(p.right, x);
                p.top = std::min(p.top, y);
                p.bottom = std::max(p.bottom, y);
            }
    if (p.right < p.left || p.bottom - p.top + 1 < int(rows) * kRowHeight) return p;
    for (size_t row = 0; row < rows; ++row) {
        int ink = 0;
        const int rowTop = p.top + int(row) * kRowHeight;
        for (int y = rowTop + 2; y < rowTop + kRowHeight - 2; ++y)
            for (int x = p.left + 2; x < p.right - 2; ++x) ink += Dark(shown[size_t(y * kScreenWidth + x)]);
        p.ink.push_back(ink);
    }
    return p;
}

// A virtual X server of the test's own with a host window on it, DISPLAY naming it; skipped
// without Xvfb.
class VirtualScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        server = std::make_unique<testsupport::VirtualDisplay>(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(server->isRunning()) << "no Xvfb could be started";
        displayVariable = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server->display());
        host = server->createHostWindow(kScreenWidth, kScreenHeight);
        ASSERT_NE(host, nullptr);
    }
    std::unique_ptr<testsupport::VirtualDisplay> server;
    std::unique_ptr<testsupport::ScopedEnv> displayVariable;
    void* host = nullptr;
};
using MenuTextX11 = VirtualScreen;
using PopupWindowX11 = VirtualScreen;

TEST_F(MenuTextX11, EveryRowDrawsWhateverTheNamesEncodingOrScript) {
    testsupport::PointerHand hand(server->display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";

    Editor editor;
    auto* frame = new CFrame(CRect(0, 0, kScreenWidth, kScreenHeight), host, &editor);
    editor.frame = frame;
    ASSERT_NE(frame->getSystemWindow(), nullptr);
    auto* menu = new COptionMenu(CRect(10, 10, 110, 30), &editor, 1);
    // A Latin-1 file name (not UTF-8), CJK, a symbol, one holding an encoded surrogate, one holding
    // a noncharacter (U+FFFE), and a plain name after them.
    const std::vector<std::string> names = {
        "Plain Hall",         "Caf\xe9 Room",        "\xe5\xa4\xa7\xe5\x8e\x85 Hall",
        "\xe2\x99\xab Notes", "Hall \xed\xa0\x80 A", "Hall \xef\xbf\xbe A",
        "Last Room"};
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
        // The screen is read until every row of the popup shows text (at most 5 s).
        for (int i = 0; i < 250; ++i) {
            shown = testsupport::CaptureScreen(server->display(), 0, 0, kScreenWidth, kScreenHeight);
            const Popup p = FindPopup(shown, names.size());
            if (!p.ink.empty() && *std::min_element(p.ink.begin(), p.ink.end()) > 20) break;
            pause(20);
        }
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

    const Popup popup = FindPopup(shown, names.size());
    ASSERT_GE(popup.right, popup.left) << "no popup on the screen";
    ASSERT_GE(popup.bottom - popup.top + 1, int(names.size()) * kRowHeight);
    for (size_t row = 0; row < names.size(); ++row)
        EXPECT_GT(popup.ink[row], 20) << names[row] << ": row " << row << " is blank";
}

// The reverb's value window is titled with its parameter's unit, which may be a single-byte text
// (its degree sign, 0xB0): the window manager reads _NET_WM_NAME as UTF-8 and gets UTF-8.
TEST_F(PopupWindowX11, TheTitleReachesTheWindowManagerAsUtf8) {
    std::unique_ptr<IPlatformPopupWindow> popup = createPopupWindow(host, 100, 50, nullptr);
    ASSERT_NE(popup->getSystemWindow(), nullptr);
    popup->setTitle("Room Width [ \xB0 ]");
    EXPECT_EQ(popup->getTitle(), "Room Width [ \xB0 ]");

    Display* d = XOpenDisplay(server->display().c_str());
    ASSERT_NE(d, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(popup->getSystemWindow()));
    XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                       XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data);
    const std::string title = data != nullptr ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data != nullptr) XFree(data);
    XCloseDisplay(d);
    EXPECT_EQ(title, "Room Width [ \u00b0 ]");
}

}  // namespace
