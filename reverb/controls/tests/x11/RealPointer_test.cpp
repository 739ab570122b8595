// A knob and the frequency display in an X11 frame, driven by the real pointer through XTest on
// a virtual X server of the test's own (Xvfb). The mouse loops read the pointer and buttons from
// the server while another connection moves and clicks it, as a user's hand would.
#include <gtest/gtest.h>

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CKnobEx.h"
#include "tools/testsupport/ScopedEnv.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kelmora::GUI;

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all(path);
    for (size_t start = 0; start <= all.size();) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// An Xvfb of our own; the server picks a free display number itself and tells it through a pipe
// (-displayfd), so parallel tests never race for one. Stopped when the object goes.
class VirtualServer {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                                  "800x600x24", "-nolisten",  "tcp",      nullptr};
            if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        // The number arrives as a line once the server listens.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        name = ":" + number;
        return true;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~VirtualServer() { stop(); }
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};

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
void playDrag(const std::string& display, CPoint from, CPoint to, int steps, std::atomic<bool>& done) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        done = true;
        return;
    }
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    XTestFakeMotionEvent(d, -1, int(from.h), int(from.v), 0);
    XFlush(d);
    pause();
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    pause();
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(d, -1, int(from.h + (to.h - from.h) * i / steps),
                             int(from.v + (to.v - from.v) * i / steps), 0);
        XFlush(d);
        pause();
    }
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
    pause();
    XCloseDisplay(d);
    done = true;
}

TEST(RealPointer, DragsAKnobAndTheFrequencyDisplay) {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    VirtualServer server;
    ASSERT_TRUE(server.start()) << "no Xvfb could be started";
    testsupport::ScopedEnv displayVariable("DISPLAY", server.display());

    Display* d = XOpenDisplay(server.display().c_str());
    ASSERT_NE(d, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(d);
        GTEST_SKIP() << "the X server has no XTest";
    }
    // The host's window at the screen's origin (no window manager moves it).
    const Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 500, 300, 0, 0, 0);
    XMapWindow(d, host);
    XSync(d, False);

    Editor editor;
    auto* frame = new CFrame(CRect(0, 0, 500, 300), reinterpret_cast<void*>(host), &editor);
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
        std::thread hand(playDrag, server.display(), from, to, 10, std::ref(done));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < limit) {
            frame->doIdleStuff();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        hand.join();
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
    XDestroyWindow(d, host);
    XCloseDisplay(d);
}

}  // namespace
