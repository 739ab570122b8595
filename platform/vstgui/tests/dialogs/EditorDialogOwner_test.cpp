// Every way a host reaches an editor (its idle, the keys and the wheel it passes on) makes the
// editor's frame the owner of what is asked or shown there: a question is asked through the
// frame and answered later from its idle (not Cancel at once), and a notice is the frame's
// dialog, ended with the editor (not left on screen on its own). A stand-in zenity on PATH
// stays open until the test answers it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/message_box.h"
#include "platform/os/modal_dialog.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vstgui/vstgui.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using namespace platform::os;

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Effect : AudioEffectX {
    Effect() : AudioEffectX(quietHost, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// What the user's action raises: a question (its answers collected) or a notice.
struct Raise {
    bool notice = false;
    std::vector<int>* answers = nullptr;
    void operator()() const {
        if (notice)
            ShowMessageBox(nullptr, "Saved.", "Save", kMessageBoxIconError);
        else
            ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo,
                           [answers = answers](int id) { answers->push_back(id); });
    }
};

// A view that raises on a key and on a wheel notch, as a control whose action asks would.
struct Asking : CView {
    Raise* raise;
    explicit Asking(Raise* r) : CView(CRect(0, 0, 100, 100)), raise(r) {}
    long onKeyDown(VstKeyCode&) override {
        (*raise)();
        return 1;
    }
    bool onWheel(CDrawContext*, const CPoint&, float) override {
        (*raise)();
        return true;
    }
};

// An editor whose own idle work may raise, before the kit's idle (as a product editor's does).
struct Editor : AEffGUIEditor {
    Raise raise;
    bool raiseInIdle = false;
    explicit Editor(AudioEffect* e) : AEffGUIEditor(e) { rect = ERect{0, 0, 100, 100}; }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, 100, 100), ptr, this);
        auto* view = new Asking(&raise);
        frame->addView(view);
        frame->setFocusView(view);
        view->forget();
        return true;
    }
    void close() override {
        AEffGUIEditor::close();
        delete frame;
        frame = nullptr;
    }
    void idle() override {
        if (raiseInIdle) {
            raiseInIdle = false;
            raise();
        }
        AEffGUIEditor::idle();
    }
};

enum class Way { kIdle, kKey, kWheel };

// The host's call for `way`: the dispatcher's idle and key opcodes, the wheel as a host's vendor
// call passes it to the editor.
void hostCall(Effect& effect, Editor& editor, Way way) {
    AEffect* plugin = effect.getAeffect();
    switch (way) {
        case Way::kIdle:
            editor.raiseInIdle = true;
            plugin->dispatcher(plugin, effEditIdle, 0, 0, nullptr, 0.f);
            break;
        case Way::kKey:
            plugin->dispatcher(plugin, effEditKeyDown, 'a', 0, nullptr, 0.f);
            break;
        case Way::kWheel:
            editor.onWheel(1.f);
            break;
    }
}

class EditorDialogOwner : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        effect = new Effect;
        editor = new Editor(effect);
        editor->raise.answers = &answers;
        editor->open(nullptr);  // headless: a frame without a window
    }
    void TearDown() override {
        editor->close();
        delete effect;  // owns the editor
        SetMessageBoxPresenter(presenter);
    }
    // Host idles until no dialog of the frame is open.
    bool idleUntilClosed() {
        AEffect* plugin = effect->getAeffect();
        for (int i = 0; i < 2000 && editor->getFrame()->isDialogOpen(); ++i) {
            plugin->dispatcher(plugin, effEditIdle, 0, 0, nullptr, 0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !editor->getFrame()->isDialogOpen();
    }

    MessageBoxPresenter* presenter = SetMessageBoxPresenter(nullptr);  // the desktop's boxes
    testsupport::ScopedEnv display{"DISPLAY", ":77"};
    testsupport::TempFolder folder{"editor-dialog-owner"};
    testsupport::HeldDialog zenity{folder};
    testsupport::ScopedEnv path{"PATH", zenity.binFolder()};
    std::vector<int> answers;
    Effect* effect = nullptr;
    Editor* editor = nullptr;
};

TEST_P(EditorDialogOwner, AQuestionIsTheFramesAndAnsweredByTheUserLater) {
    hostCall(*effect, *editor, GetParam());
    ASSERT_TRUE(answers.empty()) << "answered at once instead of asked";
    ASSERT_TRUE(zenity.waitForStart(1));
    EXPECT_TRUE(editor->getFrame()->isDialogOpen());
    EXPECT_EQ(editor->getFrame()->getDialogOwner()->DialogProcessId(), zenity.processId(1));

    ASSERT_TRUE(zenity.answer(1, "Yes\n", 1));
    ASSERT_TRUE(idleUntilClosed());
    EXPECT_EQ(answers, std::vector<int>{kMessageBoxIdYes});
}

TEST_P(EditorDialogOwner, ANoticeIsTheFramesAndEndsWithTheEditor) {
    editor->raise.notice = true;
    hostCall(*effect, *editor, GetParam());
    ASSERT_TRUE(zenity.waitForStart(1));
    const int pid = zenity.processId(1);
    EXPECT_EQ(editor->getFrame()->getDialogOwner()->DialogProcessId(), pid) << "the notice runs on its own";
    editor->close();
    EXPECT_FALSE(testsupport::ProcessRuns(pid)) << "the notice outlived the editor";
    zenity.answer(1, "", 0);  // lets a notice left running go
}

INSTANTIATE_TEST_SUITE_P(HostCalls, EditorDialogOwner, ::testing::Values(Way::kIdle, Way::kKey, Way::kWheel),
                         [](const ::testing::TestParamInfo<Way>& way) {
                             return std::string(way.param == Way::kIdle  ? "Idle"
                                                : way.param == Way::kKey ? "Key"
                                                                         : "Wheel");
                         });

}  // namespace
