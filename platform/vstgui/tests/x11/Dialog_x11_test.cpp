// A file dialog opened from an X11 frame, with a stand-in zenity on PATH that stays open until the
// test answers it: every idle of the host returns while it is open and the editor keeps drawing;
// the dialog stays in front of the host's window; clicks on the editor start nothing meanwhile; a
// second dialog is refused; the answer continues the save (with its replace question) from the
// frame's idle; a frame closed while its dialog is open ends the dialog unanswered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/message_box.h"
#include "platform/vstgui/vstgui.h"
#include "tools/testsupport/HeldDialog.h"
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

// A bar whose length the editor's idle moves, as a level meter does; it counts the presses on it.
struct Meter : CView {
    int level = 0;
    int presses = 0;
    void mouse(CDrawContext*, CPoint&, long) override { ++presses; }
    Meter() : CView(CRect(100, 0, kWidth, kHeight)) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(kWhiteCColor);
        context->fillRect(size);
        context->setFillColor(kBlackCColor);
        context->fillRect(CRect(size.left, size.top, size.left + 10 * (level % 20), size.bottom));
        setDirty(false);
    }
};

// The answer of a save, kept apart from the button: it must never be reached once the frame went.
struct SaveResult {
    int answers = 0;
    std::string saved;
};

// A button that saves a preset through the kit's file selector.
struct SaveButton : CView {
    int presses = 0;
    bool opened = false;
    std::function<void()> beforeOpening;  // what happens while the press is handled, before the dialog
    std::shared_ptr<SaveResult> result = std::make_shared<SaveResult>();
    SaveButton() : CView(CRect(0, 0, 100, kHeight)) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(kGreyCColor);
        context->fillRect(size);
        setDirty(false);
    }
    void mouse(CDrawContext*, CPoint&, long) override {
        ++presses;
        if (beforeOpening) beforeOpening();
        VstFileType type{};
        std::snprintf(type.name, sizeof type.name, "Preset File");
        std::snprintf(type.dosType, sizeof type.dosType, "fxp");
        VstFileSelect request{};
        request.command = kVstFileSave;
        request.type = kVstFileType;
        request.nbFileTypes = 1;
        request.fileTypes = &type;
        opened = CFileSelector(nullptr, getFrame())
                     .start(CFileSelector::requestFrom(request), [this](std::vector<std::string> paths) {
                         ++result->answers;
                         result->saved = paths.empty() ? std::string() : paths.front();
                         setDirty();  // the control is still there when its answer comes
                     });
    }
};

struct Editor : VSTGUIEditorInterface {
    CFrame* frame = nullptr;
    void doIdleStuff() override {
        if (frame) frame->idle();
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

// The test's X server, stand-in zenity and a frame with a save button and a meter in a host window.
struct DialogScene {
    testsupport::VirtualDisplay server{kWidth, kHeight + 40};
    testsupport::TempFolder folder{"dialog-x11"};
    testsupport::HeldDialog zenity{folder};
    std::unique_ptr<testsupport::ScopedEnv> displayVariable;
    std::unique_ptr<testsupport::ScopedEnv> path;
    platform::os::MessageBoxPresenter* presenter = platform::os::SetMessageBoxPresenter(nullptr);
    void* host = nullptr;
    Editor editor;
    CFrame* frame = nullptr;
    SaveButton* button = nullptr;
    Meter* meter = nullptr;

    bool open() {
        if (!server.isRunning()) return false;
        displayVariable = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server.display());
        path = std::make_unique<testsupport::ScopedEnv>("PATH", zenity.binFolder());
        host = server.createHostWindow(kWidth, kHeight);
        if (!host) return false;
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), host, &editor);
        editor.frame = frame;
        button = new SaveButton;
        meter = new Meter;
        frame->addView(button);
        frame->addView(meter);
        button->forget();  // the frame holds them
        meter->forget();
        return true;
    }
    ~DialogScene() {
        delete frame;
        platform::os::SetMessageBoxPresenter(presenter);
    }
};

// A scene on a virtual X server with the real pointer to drive it (XTest).
class DialogX11Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ownScene = std::make_unique<DialogScene>();
        ASSERT_TRUE(ownScene->open()) << "no Xvfb could be started";
        pointer = std::make_unique<testsupport::PointerHand>(ownScene->server.display());
        if (!pointer->ready()) GTEST_SKIP() << "the X server has no XTest";
    }
    void TearDown() override {
        pointer.reset();
        ownScene.reset();
    }
    std::unique_ptr<DialogScene> ownScene;
    std::unique_ptr<testsupport::PointerHand> pointer;
};

TEST_F(DialogX11Pointer, TheHostsIdleReturnsWhileTheDialogIsOpenAndItsAnswerContinuesTheSave) {
    DialogScene& scene = *ownScene;
    testsupport::PointerHand& hand = *pointer;
    // The chosen name is "My" in a folder where "My.fxp" exists: the save asks about replacing it.
    scene.folder.write("presets/My.fxp", "old");
    const testsupport::HeldDialog& zenity = scene.zenity;

    // Host idles that returned while the file dialog / the question was open (not yet answered).
    std::atomic<int> idlesWhileOpen{0}, idlesWhileAsking{0};
    std::atomic<int> phase{0};  // 1: file dialog open, 2: answered, 3: question open, 4: answered
    std::atomic<bool> done{false};
    std::vector<std::uint32_t> early, late;
    StandInWindowManager manager(scene.server.display());
    unsigned long dialogParent = 0;
    int secondDialog = -1;
    bool fileAnswered = false, questionAnswered = false;
    std::thread player([&] {
        const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        const auto click = [&](int x, int y) {
            hand.moveTo(x, y);
            pause(30);
            hand.press(1);
            pause(20);
            hand.release(1);
        };
        // Waits until the host's thread came back from `count` more idles (false: it is held).
        const auto idlesPass = [&](std::atomic<int>& counter, int count) {
            const int until = counter + count;
            for (int i = 0; i < 2000 && counter < until; ++i) pause(5);
            return counter >= until;
        };
        pause(200);
        click(50, 30);  // opens the dialog
        if (zenity.waitForStart(1, 5000)) {
            phase = 1;
            manager.manageWindowOf(static_cast<unsigned long>(zenity.processId(1)));
            if (idlesPass(idlesWhileOpen, 20)) {
                dialogParent = manager.transientFor();
                early = testsupport::CaptureScreen(scene.server.display(), 100, 0, kWidth - 100, kHeight);
                click(50, 30);  // behind the dialog: starts nothing, now or later
                idlesPass(idlesWhileOpen, 20);
                late = testsupport::CaptureScreen(scene.server.display(), 100, 0, kWidth - 100, kHeight);
            }
        }
        // Answered in any case, so that a host thread held by the dialog is let go.
        phase = 2;
        fileAnswered = zenity.answer(1, scene.folder.file("presets/My") + "\n", 0);
        if (zenity.waitForStart(2, 5000)) {
            phase = 3;
            idlesPass(idlesWhileAsking, 10);
            phase = 4;
            questionAnswered = zenity.answer(2, "Yes\n", 1);
        }
        pause(300);
        done = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < limit) {
        // The host's idle, every 10 ms; the editor's own idle work moves the meter.
        scene.meter->level++;
        scene.meter->setDirty();
        scene.frame->idle();
        if (phase == 1) {
            ++idlesWhileOpen;
            if (idlesWhileOpen == 5) {
                CFileDialogRequest request;
                secondDialog = CFileSelector(nullptr, scene.frame).start(request, [](auto) {}) ? 1 : 0;
            }
        }
        if (phase == 3) ++idlesWhileAsking;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    player.join();

    EXPECT_GE(idlesWhileOpen, 40) << "the host's idle waited for the file dialog";
    EXPECT_GE(idlesWhileAsking, 10) << "the host's idle waited for the question";
    EXPECT_TRUE(fileAnswered);
    EXPECT_TRUE(questionAnswered);
    EXPECT_EQ(scene.button->presses, 1);
    EXPECT_EQ(secondDialog, 0);
    // The dialog's window was made transient for the host's window, so it stays in front of it.
    EXPECT_EQ(dialogParent, reinterpret_cast<uintptr_t>(scene.host));
    ASSERT_FALSE(early.empty());
    EXPECT_NE(early, late) << "the meter did not move behind the dialog";
    EXPECT_EQ(scene.button->result->answers, 1);
    EXPECT_EQ(scene.button->result->saved, scene.folder.file("presets/My.fxp"));

    // The file dialog and the question after it both belong to the host's window; nothing else
    // was started (not the refused second dialog, nor one for the click behind the dialog).
    EXPECT_EQ(zenity.starts(), 2);
    const std::string attach = "--attach=" + std::to_string(reinterpret_cast<uintptr_t>(scene.host));
    for (int n : {1, 2}) {
        const std::vector<std::string> args = zenity.arguments(n);
        EXPECT_NE(std::find(args.begin(), args.end(), attach), args.end()) << n;
    }
    EXPECT_EQ(zenity.arguments(1).front(), "--file-selection");
    EXPECT_EQ(zenity.arguments(2).front(), "--question");
}

TEST(DialogX11, AFrameClosedWhileItsDialogIsOpenEndsItAndHearsNoAnswer) {
    if (!testsupport::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    for (const bool throughEditorClose : {false, true}) {
        SCOPED_TRACE(throughEditorClose);
        DialogScene scene;
        ASSERT_TRUE(scene.open()) << "no Xvfb could be started";
        scene.frame->onMouseDown(CPoint(50, 30), kLButton, 0);
        ASSERT_TRUE(scene.button->opened);
        ASSERT_TRUE(scene.zenity.waitForStart(1));
        const int pid = scene.zenity.processId(1);
        for (int i = 0; i < 5; ++i) scene.frame->idle();
        EXPECT_TRUE(scene.frame->isDialogOpen());
        const std::shared_ptr<SaveResult> result = scene.button->result;
        if (throughEditorClose) scene.frame->cancelDialog();  // what AEffGUIEditor::close does first
        delete scene.frame;
        scene.frame = nullptr;
        EXPECT_FALSE(testsupport::ProcessExists(pid));
        EXPECT_FALSE(scene.zenity.answer(1, scene.folder.file("presets/My") + "\n", 0));
        EXPECT_EQ(result->answers, 0);
        EXPECT_FALSE(scene.folder.exists("presets/My.fxp"));
    }
}

// A press that came while the press opening a dialog was still being handled was meant for the
// editor as it was before the dialog: it is dropped, not replayed once the dialog has closed.
// Presses after the dialog closed are the editor's again.
TEST_F(DialogX11Pointer, InputQueuedBehindThePressThatOpenedADialogIsDroppedNotReplayed) {
    DialogScene& scene = *ownScene;
    testsupport::PointerHand& hand = *pointer;
    const auto click = [&](int x, int y) {
        hand.moveTo(x, y);
        hand.press(1);
        hand.release(1);
    };
    // Host idles, 5 ms apart, until `until` holds (at most 2 s).
    const auto idleUntil = [&](const std::function<bool()>& until) {
        for (int i = 0; i < 400 && !until(); ++i) {
            scene.frame->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return until();
    };
    scene.button->beforeOpening = [&] {
        click(200, 30);  // on the meter, while the save button's press is being handled
        // The frame reads it meanwhile (a mouse loop's pass does): it waits its turn.
        for (int i = 0; i < 40; ++i) scene.frame->getPlatform()->pollEvents();
    };

    click(50, 30);
    ASSERT_TRUE(idleUntil([&] { return scene.button->opened; }));
    ASSERT_TRUE(scene.zenity.waitForStart(1));
    scene.button->beforeOpening = nullptr;
    ASSERT_TRUE(scene.zenity.answer(1, "", 1));  // cancelled
    ASSERT_TRUE(idleUntil([&] { return scene.button->result->answers == 1; }));
    idleUntil([] { return false; });  // 2 s of idles after the dialog closed
    EXPECT_EQ(scene.meter->presses, 0) << "the press queued before the dialog opened was replayed";

    click(200, 30);
    EXPECT_TRUE(idleUntil([&] { return scene.meter->presses == 1; }));
    EXPECT_EQ(scene.button->presses, 1);
    EXPECT_EQ(scene.zenity.starts(), 1);
}

}  // namespace
