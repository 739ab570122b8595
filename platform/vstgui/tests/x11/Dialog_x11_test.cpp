// A file dialog opened from an X11 frame, with a stand-in zenity on PATH: it is modal for the
// host's window, the editor keeps idling and drawing while it is open, clicks on the editor go
// nowhere meanwhile, a second dialog is refused, and the answer is read when it closes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/message_box.h"
#include "platform/vstgui/vstgui.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/VirtualDisplay.h"
// Xlib's macros (None, Bool) would spoil gtest's names: after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 60;

// A bar whose length the editor's idle moves, as a level meter does.
struct Meter : CView {
    int level = 0;
    Meter() : CView(CRect(100, 0, kWidth, kHeight)) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(kWhiteCColor);
        context->fillRect(size);
        context->setFillColor(kBlackCColor);
        context->fillRect(CRect(size.left, size.top, size.left + 10 * (level % 20), size.bottom));
        setDirty(false);
    }
};

// A button that saves a preset through the kit's file selector.
struct SaveButton : CView {
    int presses = 0;
    std::string saved;
    long answered = -1;
    SaveButton() : CView(CRect(0, 0, 100, kHeight)) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(kGreyCColor);
        context->fillRect(size);
        setDirty(false);
    }
    void mouse(CDrawContext*, CPoint&, long) override {
        ++presses;
        VstFileType type{};
        std::snprintf(type.name, sizeof type.name, "Preset File");
        std::snprintf(type.dosType, sizeof type.dosType, "fxp");
        char path[512] = {};
        VstFileSelect request{};
        request.command = kVstFileSave;
        request.type = kVstFileType;
        request.nbFileTypes = 1;
        request.fileTypes = &type;
        request.returnPath = path;
        request.sizeReturnPath = sizeof path;
        CFileSelector selector(nullptr, getFrame());
        answered = selector.run(&request);
        saved = path;
    }
};

struct Editor : VSTGUIEditorInterface {
    CFrame* frame = nullptr;
    Meter* meter = nullptr;
    int idlesBehindDialog = 0;
    long secondDialog = -1;
    void doIdleStuff() override {
        if (frame) frame->idle();
    }
    void idleWhileDialogOpen() override {
        ++idlesBehindDialog;
        meter->level++;
        meter->setDirty();
        if (idlesBehindDialog == 3) {
            CFileDialogRequest request;
            std::vector<std::string> chosen;
            secondDialog = CFileSelector(nullptr, frame).run(request, chosen);
        }
        frame->idle();
    }
    long getKnobMode() const override { return kLinearMode; }
    void beginEdit(long) override {}
    void endEdit(long) override {}
    CFrame* getFrame() const override { return frame; }
};

// What a window manager does for the test: a managed window of the dialog program's process
// (its _NET_WM_PID) in the root's client list. Answers the window it became transient for.
class StandInWindowManager {
public:
    explicit StandInWindowManager(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~StandInWindowManager() {
        if (display) XCloseDisplay(display);
    }
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

    void manageWindowOf(unsigned long processId) {
        const Window root = DefaultRootWindow(display);
        dialog = XCreateSimpleWindow(display, root, 20, 20, 50, 20, 0, 0, 0);
        XChangeProperty(display, dialog, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&processId), 1);
        XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
        XSync(display, False);
    }
    unsigned long transientFor() {
        Window parent = 0;
        return dialog && XGetTransientForHint(display, dialog, &parent) ? parent : 0;
    }

private:
    Display* display;
    Window dialog = 0;
};

TEST(DialogX11, TheEditorKeepsDrawingBehindAModalDialogAndTakesNoInput) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testsupport::VirtualDisplay server(kWidth, kHeight + 40);
    ASSERT_TRUE(server.isRunning()) << "no Xvfb could be started";
    testsupport::ScopedEnv displayVariable("DISPLAY", server.display());
    testsupport::PointerHand hand(server.display());
    if (!hand.ready()) GTEST_SKIP() << "the X server has no XTest";

    // The stand-in zenity records every start; the file dialog stays open for a second and names
    // "My" in a folder where "My.fxp" exists, so the selector then asks about replacing it.
    testsupport::TempFolder folder("dialog-x11");
    folder.write("presets/My.fxp", "old");
    const std::string zenity = folder.write(
        "bin/zenity", "#!/bin/sh\n{ echo start; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" +
                          folder.file("calls.txt") + "'\nif [ \"$1\" = --file-selection ]; then echo $$ > '" +
                          folder.file("pid") + "'; /bin/sleep 1; echo '" + folder.file("presets/My") +
                          "'; exit 0; fi\necho Yes; exit 1\n");
    chmod(zenity.c_str(), 0755);
    testsupport::ScopedEnv path("PATH", folder.file("bin"));
    platform::os::MessageBoxPresenter* presenter = platform::os::SetMessageBoxPresenter(nullptr);

    void* host = server.createHostWindow(kWidth, kHeight);
    ASSERT_NE(host, nullptr);
    Editor editor;
    auto* frame = new CFrame(CRect(0, 0, kWidth, kHeight), host, &editor);
    editor.frame = frame;
    auto* button = new SaveButton;
    editor.meter = new Meter;
    frame->addView(button);
    frame->addView(editor.meter);
    button->forget();  // the frame holds them
    editor.meter->forget();

    std::vector<std::uint32_t> early, late;
    StandInWindowManager manager(server.display());
    unsigned long dialogParent = 0;
    std::atomic<bool> done{false};
    std::thread player([&] {
        const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        const auto click = [&](int x, int y) {
            hand.moveTo(x, y);
            pause(50);
            hand.press(1);
            pause(30);
            hand.release(1);
        };
        pause(200);
        click(50, 30);  // opens the dialog
        for (int i = 0; i < 1000 && !folder.exists("pid"); ++i) pause(5);
        pause(20);
        const std::string pid = folder.exists("pid") ? testsupport::readFile(folder.file("pid")) : "";
        if (!pid.empty()) manager.manageWindowOf(std::stoul(pid));
        pause(300);
        dialogParent = manager.transientFor();
        early = testsupport::CaptureScreen(server.display(), 100, 0, kWidth - 100, kHeight);
        click(50, 30);  // behind the dialog: goes nowhere, now or later
        pause(300);
        late = testsupport::CaptureScreen(server.display(), 100, 0, kWidth - 100, kHeight);
        pause(1000);  // the dialog has closed; the editor idles on
        done = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < limit) {
        frame->doIdleStuff();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player.join();
    const int presses = button->presses;
    const std::string saved = button->saved;
    const long answered = button->answered;
    delete frame;
    platform::os::SetMessageBoxPresenter(presenter);

    EXPECT_EQ(presses, 1);
    // The dialog's window was made transient for the host's window, so it stays in front of it.
    EXPECT_EQ(dialogParent, reinterpret_cast<uintptr_t>(host));
    EXPECT_GE(editor.idlesBehindDialog, 20);  // every few milliseconds for a second
    ASSERT_FALSE(early.empty());
    EXPECT_NE(early, late) << "the meter did not move behind the dialog";
    EXPECT_EQ(editor.secondDialog, 0);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(saved, folder.file("presets/My.fxp"));

    // Both the file dialog and the question after it were modal for the host's window; the second
    // dialog was never started.
    const std::string parent =
        "--modal\n--attach=" + std::to_string(reinterpret_cast<uintptr_t>(host)) + "\n";
    const std::string calls = testsupport::readFile(folder.file("calls.txt"));
    const size_t question = calls.find("start\n--question");
    ASSERT_NE(question, std::string::npos) << calls;
    EXPECT_EQ(calls.rfind("start\n", question - 1), 0u) << calls;  // two starts in all
    EXPECT_EQ(calls.find("start\n", question + 1), std::string::npos) << calls;
    EXPECT_NE(calls.find(parent), std::string::npos) << calls;
    EXPECT_NE(calls.find(parent, question), std::string::npos) << calls;
}

}  // namespace
