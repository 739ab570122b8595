// The VST 2 editor on a kit frame, and the file selector.
#include "tools/testsupport/KitFixture.h"

#include "platform/vst2/AudioEffectX.h"

#include <array>
#include <cstring>
#include <limits>

using namespace kittest;

namespace {

std::vector<std::string>* hostLog = nullptr;
std::vector<float> automatedValues;

VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float value) {
    if (opcode == audioMasterVersion) return 2400;
    if (hostLog && opcode == audioMasterBeginEdit) hostLog->push_back("begin " + std::to_string(index));
    if (hostLog && opcode == audioMasterEndEdit) hostLog->push_back("end " + std::to_string(index));
    if (hostLog && opcode == audioMasterAutomate) {
        hostLog->push_back("automate " + std::to_string(index));
        automatedValues.push_back(value);
    }
    if (hostLog && opcode == audioMasterIdle) hostLog->push_back("idle");
    if (hostLog && opcode == audioMasterUpdateDisplay) hostLog->push_back("update display");
    return 1;
}

// Four parameters that keep what they are set to.
struct Effect : AudioEffectX {
    Effect() : AudioEffectX(recordingHost, 1, 4) {}
    void processReplacing(float**, float**, VstInt32) override {}
    void setParameter(VstInt32 index, float value) override { values.at(size_t(index)) = value; }
    float getParameter(VstInt32 index) override { return values.at(size_t(index)); }
    std::array<float, 4> values{0.1f, 0.2f, 0.3f, 0.4f};
};

// An editor with one knob (tag 3) on a 200 x 100 frame.
struct Editor : AEffGUIEditor {
    explicit Editor(AudioEffect* e) : AEffGUIEditor(e) { rect = ERect{0, 0, 100, 200}; }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, 200, 100), ptr, this);
        knob = new CKnob(CRect(20, 20, 60, 60), nullptr, 3, nullptr, nullptr, CPoint(0, 0));
        frame->addView(knob);
        knob->forget();
        return true;
    }
    void close() override {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }
    void beginWithFirstChange() { setBeginsWithFirstChange(true); }
    CKnob* knob = nullptr;
};

}  // namespace

class GuiEditor : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog = &log;
        effect = new Effect;
        editor = new Editor(effect);
    }
    void TearDown() override {
        AEffGUIEditor::knobMode = kCircularMode;
        delete effect;  // owns the editor
        hostLog = nullptr;
    }
    std::vector<std::string> log;
    Effect* effect = nullptr;
    Editor* editor = nullptr;
};

TEST_F(GuiEditor, RegistersWithTheEffectAndHandsOutItsRectangle) {
    EXPECT_EQ(effect->getEditor(), editor);
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right, 200);
    EXPECT_EQ(rect->bottom, 100);
    EXPECT_FALSE(editor->isOpen());
    int parent = 0;
    EXPECT_TRUE(editor->open(&parent));
    EXPECT_TRUE(editor->isOpen());
    editor->close();
    EXPECT_FALSE(editor->isOpen());
}

TEST_F(GuiEditor, DragIsOneHostEditGestureAndTheLoopLetsTheHostIdle) {
    int parent = 0;
    editor->open(&parent);
    AEffGUIEditor::knobMode = kLinearMode;  // process-wide, read by every frame
    editor->setKnobMode(kLinearMode);
    editor->knob->setValue(0.2f);
    headless::HeadlessFrame::of(*editor->getFrame())->drag(CPoint(40, 40), CPoint(40, 0));
    EXPECT_NEAR(editor->knob->getValue(), 0.4f, 1e-4f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "begin 3");
    EXPECT_EQ(log.back(), "end 3");
    EXPECT_GT(std::count(log.begin(), log.end(), "idle"), 0);
    editor->close();
}

TEST_F(GuiEditor, AutomateEditMakesOneGesturePerChangedParameterOfAnAction) {
    editor->beginWithFirstChange();
    // A press whose value does not change: the host hears nothing, not even the begin.
    editor->beginEdit(3);
    editor->automateEdit(3, 0.5f, 0.5f);
    editor->endEdit(3);
    EXPECT_TRUE(log.empty());
    // A drag of 3 that moves 2 along: 2 joins the action once and ends with it; repeats are not sent.
    editor->beginEdit(3);
    editor->automateEdit(3, 0.6f, 0.5f);
    editor->automateEdit(2, 0.1f, 0.0f);
    editor->automateEdit(3, 0.7f, 0.6f);
    editor->automateEdit(2, 0.1f, 0.1f);
    editor->automateEdit(2, 0.2f, 0.1f);
    editor->endEdit(3);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 3", "automate 3", "begin 2", "automate 2", "automate 3",
                                             "automate 2", "end 3", "end 2"}));
    log.clear();
    // Outside any gesture: one of its own; a value whose former value is unknown always counts.
    editor->automateEdit(1, 0.3f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log, (std::vector<std::string>{"begin 1", "automate 1", "end 1"}));
    log.clear();
    // Closing in the middle of an action ends what the host heard begin, and only that.
    editor->beginEdit(3);
    editor->beginEdit(0);
    editor->automateEdit(3, 0.8f, 0.7f);
    editor->endOpenEdits();
    EXPECT_EQ(log, (std::vector<std::string>{"begin 3", "automate 3", "end 3"}));
}

TEST_F(GuiEditor, AUserLoadTellsEachChangedParameterInAGestureOfItsOwnThenUpdatesTheDisplayOnce) {
    // Both gesture rules, and a load that comes while a gesture of the editor is open: that one
    // ends first, so every gesture of the load is whole and the control's own end sends nothing.
    for (const bool firstChange : {false, true}) {
        SCOPED_TRACE(firstChange ? "begins with the first change" : "begins at once");
        effect->values = {0.1f, 0.2f, 0.3f, 0.4f};
        if (firstChange) editor->beginWithFirstChange();
        editor->beginEdit(3);
        editor->automateEdit(3, 0.5f, 0.4f);
        log.clear();
        automatedValues.clear();
        const bool loaded = editor->loadAsUserEdit([this] {
            effect->values = {0.9f, 0.2f, 0.3f, 0.7f};  // 1 and 2 stay as they were
            return true;
        });
        EXPECT_TRUE(loaded);
        editor->endEdit(3);
        EXPECT_EQ(log, (std::vector<std::string>{"end 3", "begin 0", "automate 0", "end 0", "begin 3",
                                                 "automate 3", "end 3", "update display"}));
        EXPECT_EQ(automatedValues, (std::vector<float>{0.9f, 0.7f}));
        log.clear();
    }
    // A load that fails and changes nothing tells the host nothing, and says it failed.
    EXPECT_FALSE(editor->loadAsUserEdit([] { return false; }));
    EXPECT_TRUE(log.empty());
}

TEST_F(GuiEditor, DeletingTheEditorEndsTheGesturesTheHostHeardBegin) {
    editor->beginWithFirstChange();
    editor->beginEdit(3);
    editor->automateEdit(3, 0.5f, 0.4f);
    editor->beginEdit(1);  // pressed, nothing changed: the host never heard its begin
    effect->setEditor(nullptr);
    delete editor;
    editor = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"begin 3", "automate 3", "end 3"}));
}

TEST_F(GuiEditor, ArrowKeysReachTheFocusViewAndWheelTheViewUnderThePointer) {
    int parent = 0;
    editor->open(&parent);
    editor->knob->setValue(0.5f);
    editor->getFrame()->setFocusView(editor->knob);
    VstKeyCode up{0, VKEY_UP, 0};
    EXPECT_TRUE(editor->onKeyDown(up));
    EXPECT_NEAR(editor->knob->getValue(), 0.6f, 1e-6f);
    editor->getFrame()->setFocusView(nullptr);
    headless::HeadlessFrame::of(*editor->getFrame())->setPointer(CPoint(40, 40));
    EXPECT_TRUE(editor->onWheel(-1.f));
    EXPECT_NEAR(editor->knob->getValue(), 0.5f, 1e-6f);
    editor->close();
}

class FileSelector : public ::testing::Test {
protected:
    void SetUp() override { setDefaultFileDialog(&dialog); }
    void TearDown() override { setDefaultFileDialog(nullptr); }

    // A plug-in's VST 2 file-selection record, read into the kit's request.
    CFileDialogRequest request(VstInt32 command) {
        VstFileSelect r{};
        r.command = command;
        r.nbFileTypes = 1;
        r.fileTypes = &type;
        std::strcpy(r.title, command == kVstFileSave ? "Save Preset" : "Load Preset");
        r.initialPath = initial;
        return CFileSelector::requestFrom(r);
    }
    // Opens the dialog; the paths its answer handed on, or nothing while none came.
    std::optional<std::vector<std::string>> choose(const CFileDialogRequest& asked) {
        std::optional<std::vector<std::string>> heard;
        EXPECT_TRUE(
            CFileSelector(nullptr).start(asked, [&](std::vector<std::string> paths) { heard = paths; }));
        return heard;
    }
    headless::ScriptedFileDialog dialog;
    VstFileType type{"Preset File", ".fxp", "fxp", "fxp", "", ""};
    char initial[32] = "/presets/Warm.fxp";
};

TEST_F(FileSelector, AVstRecordAsksForItsKindTitleStartAndTypeAndASaveGetsTheExtension) {
    dialog.answer(std::vector<std::string>{"/presets/Warm Room"});
    const auto saved = choose(request(kVstFileSave));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, std::vector<std::string>{"/presets/Warm Room.fxp"});
    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_EQ(dialog.requests()[0].kind, CFileDialogRequest::kSaveFile);
    EXPECT_EQ(dialog.requests()[0].title, "Save Preset");
    EXPECT_EQ(dialog.requests()[0].initialPath, "/presets/Warm.fxp");
    EXPECT_EQ(dialog.requests()[0].types[0].extension, "fxp");
}

TEST_F(FileSelector, ACancelledDialogHandsOnNoPathAndALoadKeepsTheNameAsChosen) {
    dialog.answer(std::nullopt);
    const auto cancelled = choose(request(kVstFileLoad));
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_TRUE(cancelled->empty());
    dialog.answer(std::vector<std::string>{"/presets/Hall"});
    EXPECT_EQ(choose(request(kVstFileLoad)), std::vector<std::string>{"/presets/Hall"});
}

TEST_F(FileSelector, AHeldDialogAnswersOnlyWhenReleased) {
    dialog.hold(true);
    std::optional<std::vector<std::string>> heard;
    ASSERT_TRUE(CFileSelector(nullptr).start(request(kVstFileSave),
                                             [&](std::vector<std::string> paths) { heard = paths; }));
    EXPECT_FALSE(heard.has_value()) << "nothing before the answer";
    dialog.release(std::vector<std::string>{"/presets/Late"});
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(*heard, std::vector<std::string>{"/presets/Late.fxp"});
}
