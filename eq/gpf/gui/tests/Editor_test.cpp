// The editor base and frame: lifecycle, background switch, support-menu gesture, the
// parameter-control connections and the cross-thread hand-over of parameter changes.
#include "EditorFixture.h"

#include "eq/common/CommonResult.h"
#include "platform/vst2/aeffectx.h"

#include <filesystem>
#include <thread>

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::EditorTest;
using gpftest::RecordingHost;

TEST_F(EditorTest, MissingBackgroundPictureRefusesTheEditor) {
    gpftest::RecordingHost::instance().clear();
    GPFTestPlugin bare(&RecordingHost::callback);
    ASSERT_GE(bare.Initialize(), 0);
    // Only a CommonFailure is caught here; a constructor that returns reaches FAIL, and another
    // kind of exception leaves the test body and fails it too.
    try {
        GPFVstEditor refused(&bare, int16_t(gpftest::kMissing));
        FAIL() << "constructed without a background";
    } catch (const CommonFailure& failure) {
        EXPECT_EQ(failure.code, CommonCode::OutOfMemory);
    }
    EXPECT_EQ(bare.getEditor(), nullptr) << "the effect keeps no pointer to the refused editor";
}

TEST_F(EditorTest, OpenAndCloseTwiceGiveTheSameControls) {
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right, 594);
    EXPECT_EQ(rect->bottom, 359);
    EXPECT_TRUE(effect->TestFlags(kGPFEditorOpen));
    // The first opening sets the figures that each later one must give again. A control or
    // connection left over from an earlier round would raise them above 6.
    const long views = editor->getFrame()->getNbViews();
    const int32_t connections = editor->GetConnectionCount();
    EXPECT_EQ(views, 6);
    EXPECT_EQ(connections, 6);

    for (int round = 0; round < 2; ++round) {
        editor->close();
        EXPECT_EQ(editor->getFrame(), nullptr);
        EXPECT_EQ(editor->GetConnectionCount(), 0);
        EXPECT_FALSE(effect->TestFlags(kGPFEditorOpen));
        // The fixture's open() is used rather than the editor's, because it also looks up the
        // headless host of the new frame; the old pointer belongs to the closed one.
        open();
        EXPECT_EQ(editor->getFrame()->getNbViews(), views);
        EXPECT_EQ(editor->GetConnectionCount(), connections);
    }
    editor->close();
    EXPECT_FALSE(effect->TestFlags(kGPFEditorOpen));
}

TEST_F(EditorTest, PendingBackgroundResizesAtTheNextIdle) {
    RecordingHost::instance().clear();
    editor->SetBackground(int32_t(gpftest::kBackground2));
    EXPECT_EQ(RecordingHost::instance().count(audioMasterSizeWindow), 0) << "only recorded until idle";
    idle();
    const auto sizes = RecordingHost::instance().of(audioMasterSizeWindow);
    ASSERT_EQ(sizes.size(), 1u);
    // The size request carries the width as index and the height as value, here the 240 x 120 of
    // the second picture.
    EXPECT_EQ(sizes[0].index, 240);
    EXPECT_EQ(sizes[0].value, 120);
    ERect* rect = nullptr;
    editor->getRect(&rect);
    EXPECT_EQ(rect->right, 240);
    EXPECT_EQ(rect->bottom, 120);
    EXPECT_EQ(editor->GetGPFFrame()->GetBackgroundPicture(), editor->GetBackgroundPicture());

    // A missing picture changes nothing and is forgotten.
    editor->SetBackground(int32_t(gpftest::kMissing));
    idle();
    // The log was not cleared in between, so the 1 is still the request of the first switch: the
    // missing picture sent none, and the id stays with the last picture that could be used.
    EXPECT_EQ(RecordingHost::instance().count(audioMasterSizeWindow), 1);
    EXPECT_EQ(editor->GetBackgroundId(), gpftest::kBackground2);
}

TEST_F(EditorTest, SupportMenuGestureOpensTheMenuOnlyWhenEnabled) {
    const CPoint onMute = centre(editor->mute);
    constexpr long gesture = kLButton | kShift | kControl | kAlt;

    // With the flag off the modifier click falls through to the button and turns mute from 0 to 1.
    // With it on, the same click must leave that 1 alone, since a second toggle would bring it
    // back to 0.
    effect->SetFlags(kGPFSupportMenu, false);
    parameter(kMute)->SetValue(0.f);
    host->click(onMute, gesture);
    EXPECT_EQ(host->menus().showCount(), 0);
    EXPECT_EQ(parameter(kMute)->GetValueRounded(), 1) << "a plain click on what lies below";

    effect->SetFlags(kGPFSupportMenu, true);
    host->click(onMute, gesture);
    ASSERT_EQ(host->menus().showCount(), 1);
    const auto& shown = host->menus().lastShown();
    // A separator counts as an entry of its own, so index 2 is the first separator and index 7 the
    // last of the eight.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0].text, "Export Preset...");
    EXPECT_TRUE(shown[2].separator);
    EXPECT_EQ(shown[7].text, "Save 'Default Bank Chunk'...");
    EXPECT_EQ(parameter(kMute)->GetValueRounded(), 1) << "the menu took the click";
}

TEST_F(EditorTest, SupportMenuExportRunsThroughTheFileSelector) {
    effect->SetFlags(kGPFSupportMenu, true);
    const std::string file = config.file("program.gpp");
    // Both answers are scripted ahead of the click, because the menu choice and the file request
    // are made while the click is being handled.
    host->files().answer(std::vector<std::string>{file});
    host->menus().choose({"Export Preset..."});
    host->click(CPoint(5, 5), kLButton | kShift | kControl | kAlt);
    ASSERT_EQ(host->files().requests().size(), 1u);
    EXPECT_EQ(host->files().requests()[0].kind, CFileDialogRequest::kSaveFile);
    EXPECT_EQ(host->files().requests()[0].title, "Save preset file");
    const std::string bytes = testsupport::readFile(file);
    // The length is asserted first, so that an empty or missing export stops here instead of in
    // the comparison of its first four characters.
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), "GPFC");
}

TEST_F(EditorTest, SupportMenuExportWritesWhenTheDialogAnswersAndNotAfterTheEditorClosed) {
    effect->SetFlags(kGPFSupportMenu, true);
    const std::string file = config.file("program.gpp");
    // The menu is gone long before the answer: the export must not need it.
    host->files().hold(true);
    host->menus().choose({"Export Preset..."});
    host->click(CPoint(5, 5), kLButton | kShift | kControl | kAlt);
    ASSERT_EQ(host->files().requests().size(), 1u);
    idle();
    EXPECT_FALSE(std::filesystem::exists(file));
    host->files().release(std::vector<std::string>{file});
    idle();
    EXPECT_EQ(testsupport::readFile(file).substr(0, 4), "GPFC");

    // Closed while the dialog is open: the dialog ends with the editor and nothing is written.
    const std::string bank = config.file("bank.gpb");
    host->menus().choose({"Export Bank..."});
    host->click(CPoint(5, 5), kLButton | kShift | kControl | kAlt);
    // Requests add up over the test: the first is the preset export, the second this bank export,
    // which never gets an answer.
    ASSERT_EQ(host->files().requests().size(), 2u);
    editor->close();
    open();
    // Several idles give a late write the chance to happen before its absence is checked.
    for (int i = 0; i < 3; ++i) idle();
    EXPECT_FALSE(std::filesystem::exists(bank));
}

TEST_F(EditorTest, AChannelChangeWhileADialogIsOpenRebuildsOnceItHasAnswered) {
    effect->SetFlags(kGPFSupportMenu, true);
    editor->SetReopenOnChannelChange(1);
    // Switched off by hand to tell the controls apart: 0 means the old control still stands, 1
    // that a new one with the default setting has taken its place.
    editor->gain->SetDoubleClickEnabled(0);
    host->files().hold(true);
    host->menus().choose({"Export Preset..."});
    host->click(CPoint(5, 5), kLButton | kShift | kControl | kAlt);
    editor->OnChannelsChanged(1, 1);
    idle();
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 0) << "the controls stand while their dialog is open";
    const std::string file = config.file("program.gpp");
    host->files().release(std::vector<std::string>{file});
    // This idle takes the answer. The rebuild is only expected after the next one, so the file is
    // checked in between.
    idle();
    EXPECT_TRUE(std::filesystem::exists(file)) << "the dialog kept and its answer taken";
    idle();
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 1) << "rebuilt after the answer";
}

TEST_F(EditorTest, HostChangesFromOtherThreadsReachControlsAtIdle) {
    const float before = editor->gain->getValue();
    std::thread automation([&] { effect->setParameter(kGain, 0.25f); });
    // Joined before the check, so the change has certainly been made by then. That the control
    // still shows the old value is therefore the rule under test and no matter of timing.
    automation.join();
    EXPECT_FLOAT_EQ(editor->gain->getValue(), before) << "no control is touched off the editor's thread";
    idle();
    EXPECT_FLOAT_EQ(editor->gain->getValue(), 0.25f);

    // On the editor's thread the controls follow at once.
    effect->setParameter(kGain, 0.75f);
    EXPECT_FLOAT_EQ(editor->gain->getValue(), 0.75f);
}

TEST_F(EditorTest, ClosedEditorShowsChangesAfterTheNextOpen) {
    editor->close();
    // With the editor closed there is no control to tell, so the value rests in the parameter
    // alone and the control made by the next open has to pick it up from there.
    effect->setParameter(kTrim, 1.f);
    open();
    EXPECT_FLOAT_EQ(editor->trim->getValue(), 1.f);
}

TEST_F(EditorTest, ConnectionCountersFollowTheParameters) {
    GPFParameterBase* gain = parameter(kGain);
    GPFVstPreset* current = program();
    // Counters saturate at 2, so opening can leave marks behind; start from none.
    while (gain->GetChanged() > 0) gain->SetChanged(false);
    while (current->GetChanged() > 0) current->UnmarkChanged();

    // Stored twice before the idle: pushed again there, counter 0 afterwards.
    gain->SetValue(-6.f);
    // Each store adds a mark and each push takes one away, so the counter runs 2 after the stores,
    // 1 after Update and 0 after the idle. Update's result of 1 is the mark that remains.
    gain->SetValue(-3.f);
    EXPECT_EQ(gain->GetChanged(), 2);
    EXPECT_EQ(editor->Update(kGain), 1) << "still marked after one push";
    EXPECT_EQ(gain->GetChanged(), 1);
    idle();
    EXPECT_EQ(gain->GetChanged(), 0);
    EXPECT_FLOAT_EQ(editor->gain->getValue(), gain->GetNormalized());

    // A program marked without a changed parameter is cleared after one idle.
    for (int32_t index = 0; index < kCount; ++index)
        while (parameter(index)->GetChanged() > 0) parameter(index)->SetChanged(false);
    while (current->GetChanged() > 0) current->UnmarkChanged();
    // Only the program's own counter is raised while every parameter stands at 0. Update(-1) then
    // finds no parameter to push and answers -1, but must still take the program's mark away, or
    // it would stay for good.
    current->MarkChanged();
    ASSERT_EQ(current->GetChanged(), 1);
    EXPECT_EQ(editor->Update(-1), -1);
    EXPECT_EQ(current->GetChanged(), 0);

    // Two controls with one tag share a connection; each removal takes one registration.
    GPFRadioButton* second = GPFCreateRadioButton(editor, 10, 300, kMute, gpftest::kTwoState, 0, 0, 0);
    ASSERT_NE(second, nullptr);
    GPFParaConnection* mute = editor->Find(kMute);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->GetControls().size(), 2u);
    host->click(centre(second));
    EXPECT_EQ(parameter(kMute)->GetValueRounded(), 1);
    EXPECT_FLOAT_EQ(editor->mute->getValue(), 1.f) << "the other control of the tag follows";
    // Removing the view takes its control out of the connection. The connection itself stays,
    // since the editor's own mute button is still registered with it, and so the pointer can be
    // read afterwards.
    editor->getFrame()->removeView(second);
    EXPECT_EQ(mute->GetControls().size(), 1u);
}

TEST_F(EditorTest, ProgramChangeRefreshesResetValues) {
    effect->setProgram(2);  // "Loud": gain +6 dB
    idle();
    // Moves the control away from the program's value before the reset is asked for.
    editor->gain->setValue(0.f);
    // Shift and Control without Alt is the reset gesture; with Alt added it would be the one for
    // the support menu.
    host->click(centre(editor->gain), kLButton | kShift | kControl);
    EXPECT_FLOAT_EQ(parameter(kGain)->GetValue(), 6.f) << "reset to the new program's value";
}

TEST_F(EditorTest, ChannelChangeRebuildsTheControlsAtTheNextIdle) {
    // A mark on the old control that a new one would not carry.
    editor->gain->SetDoubleClickEnabled(0);
    // Reopening is still off in this first half, so the channel change must leave the marked
    // control in place even after an idle.
    editor->OnChannelsChanged(2, 2);
    idle();
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 0) << "not asked to reopen";

    editor->SetReopenOnChannelChange(1);
    editor->OnChannelsChanged(2, 2);
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 0) << "only marked";
    idle();
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 1) << "a new control";
    EXPECT_EQ(editor->getFrame()->getNbViews(), 6);
    EXPECT_EQ(editor->GetConnectionCount(), 6);
    // Looked up again from the current frame, as open() does, instead of trusting the pointer
    // taken before the rebuild.
    host = headless::HeadlessFrame::of(*editor->getFrame());
    EXPECT_FLOAT_EQ(editor->gain->getValue(), parameter(kGain)->GetNormalized());
}

TEST_F(EditorTest, DoubleBufferedFrameShowsTheSamePicture) {
    // The comparison runs both ways: this pixel is taken from direct drawing and checked against
    // the buffered one, while the lit button further down is taken from the buffered frame and
    // checked against direct drawing.
    const CColor plain = host->pixel(5, 5);
    editor->GetGPFFrame()->SetDoubleBuffer(1);
    editor->getFrame()->redraw();
    EXPECT_EQ(host->pixel(5, 5), plain);
    effect->setParameter(kMute, 1.f);
    idle();
    const CPoint mute = centre(editor->mute);
    const CColor lit = host->pixel(mute.h, mute.v);
    editor->GetGPFFrame()->SetDoubleBuffer(0);
    editor->getFrame()->redraw();
    EXPECT_EQ(host->pixel(mute.h, mute.v), lit);
}

TEST_F(EditorTest, VersionTextHidesAndShows) {
    GPFVersionTextControl* version = GPFCreateVersionTextControl(
        editor, 10, 300, -1, 0, 0, gpftest::kTextBack, "1.0.0", kBlackCColor, kCenterText, kNormalFont, 0);
    ASSERT_NE(version, nullptr);
    // The control is placed at 10, 300 and takes its size from the 60 x 16 picture, which gives 70
    // and 316 for the far corner.
    EXPECT_EQ(version->getViewSize(), CRect(10, 300, 70, 316)) << "the picture's size";
    // Row 308 is the middle of the control's height, and the scan over x 12 to 67 keeps two pixels
    // away from its left and right edges.
    const CPoint at(40, 308);
    // The text's white picture shows only while the text is shown.
    auto whitePixels = [&] {
        int white = 0;
        for (long x = 12; x < 68; ++x)
            if (host->pixel(x, at.v) == kWhiteCColor) ++white;
        return white;
    };
    idle();
    EXPECT_GT(whitePixels(), 0) << "the text and its picture are drawn";
    // Hiding is counted: two hides need two shows, so after the first Show one hide is still open
    // and the row must hold no white pixel.
    version->Hide();
    version->Hide();
    version->Show();
    editor->getFrame()->redraw();
    EXPECT_EQ(whitePixels(), 0) << "still hidden once";
    version->Show();
    version->SetText("2");
    idle();
    EXPECT_GT(whitePixels(), 0);
}

TEST(GPFTextControlTest, PowerCurveMapsBackAndForth) {
    auto* control =
        new GPFTextControl(CRect(0, 0, 10, 10), 0, nullptr, kBlackCColor, kCenterText, kNormalFont, 0, 0);
    // The curve is set through a control, but the static PowerCurve uses it. With 100 as the
    // range, mode 0 takes 1 to 100, mode 1 leads back again, and mode 2, which is neither, gives
    // 0.
    control->SetDragCurve(100.f, 3.f);
    for (float x : {0.f, 0.25f, 0.5f, 1.f}) {
        const float position = GPFTextControl::PowerCurve(x, 0);
        EXPECT_NEAR(GPFTextControl::PowerCurve(position, 1), x, 1e-5f) << x;
    }
    EXPECT_NEAR(GPFTextControl::PowerCurve(1.f, 0), 100.f, 1e-4f);
    EXPECT_EQ(GPFTextControl::PowerCurve(0.5f, 2), 0.f);
    // The control was never put into a frame that would own it, so the test gives up the reference
    // itself.
    control->forget();
}

TEST_F(EditorTest, NoRebuildUnderARunningMouseLoop) {
    editor->SetReopenOnChannelChange(1);
    editor->gain->SetDoubleClickEnabled(0);
    editor->OnChannelsChanged(2, 2);
    // The mode button loops while its button is held; each pass lets the editor idle.
    const CPoint at = centre(editor->mode);
    // Two passes have the button down and the third has it up, which ends the loop. A rebuild
    // during these passes would delete the very control whose mouse handling is still running, so
    // the pending one has to wait.
    host->press(at, kLButton, {{at, kLButton}, {at, kLButton}, {at, 0}});
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 0) << "the old controls stood through the loop";
    idle();
    EXPECT_EQ(editor->gain->IsDoubleClickEnabled(), 1) << "rebuilt at the next plain idle";
}
