// The value-entry box, message boxes and the file dialog front ends.
#include "GuiFixture.h"

#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonStream.h"
#include "eq/gpf/gui/GPFDialogs.h"
#include "platform/os/drive_map.h"
#include "tools/testsupport/RecordingMessages.h"

#include <gtest/gtest.h>

using namespace GenericPluginFramework;

namespace {
class DialogTest : public ::testing::Test {
protected:
    CFrame frame{CRect(0, 0, 100, 100), nullptr, nullptr};
    // Declared after the frame because members are initialised in order and the headless host is
    // looked up from the finished frame.
    headless::HeadlessFrame* host = headless::HeadlessFrame::of(frame);
};
}  // namespace

TEST_F(DialogTest, EntryBoxWidthIsTheSampleWithinThreeToSixtyThree) {
    // The width is the larger of the minimum and the sample's length, held within 3 to 63.
    // "888.888" gives 7 over a minimum of 1, an empty sample is raised to 3, 100 is cut to 63, and
    // a minimum of 5 beats the two characters of "12".
    const struct {
        int16_t minimum;
        const char* sample;
        long width;
    } cases[] = {{1, "888.888", 7}, {0, "", 3}, {100, "", 63}, {5, "12", 5}};
    for (const auto& c : cases) {
        GPFEditDialog box(1);
        box.SetParentWindow(&frame);
        box.SetText("1");
        EXPECT_EQ(box.Run(40, 30, c.minimum, c.sample), 2) << "unanswered boxes cancel";
        EXPECT_EQ(host->valueEntries().requests().back().request.widthInChars, c.width) << c.sample;
        EXPECT_EQ(host->valueEntries().requests().back().request.centre, CPoint(40, 30));
    }
}

// The box hands over what was typed, commas and all: the parameter's reader judges them ("1,5" is
// one and a half, "1,000" could be a thousand and is refused).
TEST_F(DialogTest, EntryBoxHandsOverTheTextAsTyped) {
    EXPECT_EQ(GPFEditBoxResultText("1,5"), "1,5");
    EXPECT_EQ(GPFEditBoxResultText("1,000 Hz"), "1,000 Hz");
    // Text longer than the field is cut at the end, not refused: of 70 characters the first 63
    // remain.
    EXPECT_EQ(GPFEditBoxResultText(std::string(70, '7')), std::string(63, '7')) << "all the field takes";

    GPFEditDialog box(1);
    box.SetParentWindow(&frame);
    box.SetText("0.0");
    // The answer has to be queued before Run, which returns only once the box is closed; with
    // nothing queued it would cancel.
    host->valueEntries().answer(1, "-3,25");
    EXPECT_EQ(box.Run(0, 0, 1, "888.888"), 1);
    EXPECT_STREQ(box.GetText(), "-3,25");
    // The request holds the text the box opened with, while GetText already gives the typed one.
    EXPECT_EQ(host->valueEntries().requests().back().text, "0.0");
    EXPECT_EQ(host->valueEntries().requests().back().request.maxLength, 63u);

    host->valueEntries().answer(2);
    EXPECT_EQ(box.Run(0, 0, 1, "888.888"), 2);
    EXPECT_STREQ(box.GetText(), "-3,25") << "cancel leaves the text";
    // A failed box returns -1 and, like a cancelled one, keeps the last accepted text.
    host->valueEntries().answer(-1);
    EXPECT_EQ(box.Run(0, 0, 1, "888.888"), -1);
    EXPECT_STREQ(box.GetText(), "-3,25");
}

TEST_F(DialogTest, EntryBoxRunsOneAtATimeAndNeedsAnImplementation) {
    // A box whose showing starts another run of the same box.
    struct Nested : StEditDialogKit {
        // Starts at 99, which no run returns here, so the 0 checked below shows that the inner run
        // took place and was refused.
        int16_t inner = 99;
        int16_t ShowBox(std::string&, int16_t, const CPoint&) override {
            // Run calls ShowBox, so the outer run is still in progress at this point and the inner
            // one must return 0 without showing anything.
            inner = Run(0, 0, 3, "");
            return 2;
        }
    } nested;
    EXPECT_EQ(nested.Run(0, 0, 3, ""), 2);
    EXPECT_EQ(nested.inner, 0);

    // Created with 0, the box has no implementation: Run returns 0 and there is no text to read
    // until CreateImplementation succeeds.
    GPFEditDialog none(0);
    EXPECT_EQ(none.HasImplementation(), 0);
    EXPECT_EQ(none.Run(0, 0, 3, ""), 0);
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_EQ(none.CreateImplementation(), 1);

    // This box has its implementation but was given no parent window, and Run reports that with
    // the same 0.
    GPFEditDialog noFrame(1);
    EXPECT_EQ(noFrame.Run(0, 0, 3, ""), 0) << "nothing to show it over";
}

TEST(GPFMessageBoxTest, AnswersByTypeAndButton) {
    testsupport::RecordingMessages messages;
    constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7;
    // Only type 3 tells the buttons apart: yes, no and cancel give 1, 2 and 3. Type 1 answers 1
    // even when the button is cancel, since it asks nothing.
    const struct {
        int32_t type;
        int button;
        int32_t answer;
    } cases[] = {{3, kIdYes, 1}, {3, kIdNo, 2},     {3, kIdCancel, 3}, {1, kIdOk, 1},
                 {2, kIdOk, 1},  {1, kIdCancel, 1}, {3, 0, 3}};  // 0: nobody was asked, so no consent
    for (const auto& c : cases) {
        messages.answer = c.button;
        const CommonString text("Something happened");
        GPFMessageBox box(&text, c.type);
        // Zero is not an answer in the table, so a box that never called back would fail the
        // check.
        int32_t heard = 0;
        box.Show([&heard](int32_t answer) { heard = answer; });
        EXPECT_EQ(heard, c.answer) << c.type << " " << c.button;
    }
    ASSERT_EQ(messages.shown.size(), 7u);
    // The recorded messages follow the order of the cases: index 0 is type 3, index 3 is type 1
    // and index 4 is type 2.
    EXPECT_EQ(messages.shown[0].caption, "Question");
    EXPECT_EQ(messages.shown[0].style, 0x2003u);
    EXPECT_EQ(messages.shown[3].caption, "Warning");
    EXPECT_EQ(messages.shown[3].style, 0x2030u);
    EXPECT_EQ(messages.shown[4].caption, "Error");
    EXPECT_EQ(messages.shown[4].style, 0x2010u);
    EXPECT_EQ(messages.shown[0].text, "Something happened");

    // A question still open has not answered; its answer comes when the user gives it, after the
    // box itself is gone.
    messages.hold = true;
    // Declared outside the block because the callback writes to it after the box and its text have
    // been destroyed.
    int32_t heard = 0;
    {
        const CommonString text("Replace it?");
        GPFMessageBox question(&text, 3);
        question.Show([&heard](int32_t answer) { heard = answer; });
    }
    EXPECT_EQ(heard, 0);
    messages.release(kIdNo);
    EXPECT_EQ(heard, 2);
    messages.hold = false;

    GPFMessageBox box(nullptr, 1);
    // The call fails for the null text but still changes the type from 1 to 2, so a caller cannot
    // take the error to mean that nothing changed.
    EXPECT_EQ(box.SetTextAndType(nullptr, 2), CommonCode::InvalidArgument);
    EXPECT_EQ(box.GetType(), 2) << "the type is stored first";
    EXPECT_EQ(box.GetText(nullptr), CommonCode::InvalidArgument);
}

namespace {
// What a file dialog handed on: its result and the chosen file's path; `calls` counts the answers.
struct Choice {
    int calls = 0;
    // Starts at a value other than 0, so a stored 0 can only have come from the callback.
    CommonResult result = 1;
    std::string path;
    GPFFileDialogDone Hear() {
        // The callback keeps a pointer to this object, so a Choice must stay alive and in place
        // until the dialog has answered.
        return [this](CommonResult r, GPFFileSpecList& files) {
            ++calls;
            result = r;
            // An empty list or a null path gives an empty string, because a std::string must not
            // be assigned a null pointer.
            path = files.GetCount() > 0 && files.GetAt(0)->GetPath().GetText()
                       ? files.GetAt(0)->GetPath().GetText()
                       : "";
        };
    }
};
}  // namespace

TEST_F(DialogTest, FileDialogOffersTheTypeAndReturnsAWindowsPath) {
    // Maps drive C to a folder, so C:\Presets becomes /tmp/gpf-dialog-drive/Presets for the dialog
    // and the chosen file is turned back into a C: path. The mapping outlives the test's objects,
    // so it is cleared at the end.
    platform::os::setDriveFolder('C', "/tmp/gpf-dialog-drive");
    const CommonFileSpec folder(CommonString("C:\\Presets"), 0, 1);
    const CommonFileTypeList types(1, CommonFourCC("GPFp"));
    GPFFileDialog dialog(&folder, &types, &frame, 0);
    GPFFileSpecList files;
    const CommonString title("Save Preset");

    Choice saved;
    host->files().answer(std::vector<std::string>{"/tmp/gpf-dialog-drive/Presets/Warm.gpf"});
    ASSERT_EQ(dialog.Save(&files, &title, saved.Hear()), 0);
    ASSERT_EQ(saved.calls, 1) << "a scripted dialog answers at once";
    EXPECT_EQ(saved.result, 0);
    EXPECT_EQ(saved.path, "C:\\Presets\\Warm.gpf");
    const CFileDialogRequest& asked = host->files().requests().back();
    EXPECT_EQ(asked.kind, CFileDialogRequest::kSaveFile);
    EXPECT_EQ(asked.title, "Save Preset");
    EXPECT_EQ(asked.initialPath, "/tmp/gpf-dialog-drive/Presets/") << "inside the folder";
    ASSERT_EQ(asked.types.size(), 1u);
    EXPECT_EQ(asked.types[0].name, "*.gpf");
    EXPECT_EQ(asked.types[0].extension, "gpf") << "the default extension";

    // Cancelled: nothing chosen; the proposed name loses its first slash and colon.
    files.Append(CommonFileSpec(CommonString("a/b:c"), 0, 1));
    Choice cancelled;
    host->files().answer(std::nullopt);
    EXPECT_EQ(dialog.Open(&files, &title, cancelled.Hear()), 0);
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.result, CommonCode::Fail);
    EXPECT_EQ(cancelled.path, "");
    // The proposal is removed even though the user cancelled, so it cannot be mistaken for a
    // chosen file.
    EXPECT_EQ(files.GetCount(), 0) << "the proposal was taken";
    EXPECT_EQ(host->files().requests().back().initialPath, "/tmp/gpf-dialog-drive/Presets/a b c");
    EXPECT_EQ(host->files().requests().back().kind, CFileDialogRequest::kLoadFile);

    Choice none;
    // Without a list the dialog is refused at once: the error is returned and the callback is not
    // called.
    EXPECT_EQ(dialog.Open(nullptr, &title, none.Hear()), CommonCode::OutOfMemory);
    EXPECT_EQ(none.calls, 0);
    platform::os::clearDriveFolder('C');
}

TEST_F(DialogTest, FileDialogAnswersLaterAndRefusesASecondWhileOpen) {
    // While held, a dialog stays open after Open returns, until release supplies the answer.
    host->files().hold(true);
    Choice first, second;
    {
        // The dialog object may go at once: the answer lives in the callback.
        GPFFileDialog dialog(nullptr, nullptr, &frame, 0);
        // This list goes out of scope together with the dialog, before the answer arrives, so the
        // callback has to be handed a different one.
        GPFFileSpecList files;
        ASSERT_EQ(dialog.Open(&files, nullptr, first.Hear()), 0);
    }
    EXPECT_EQ(first.calls, 0) << "open until the user answers";
    GPFFileDialog again(nullptr, nullptr, &frame, 0);
    GPFFileSpecList files;
    EXPECT_EQ(again.Open(&files, nullptr, second.Hear()), CommonCode::Fail) << "one dialog at a time";
    // The refused dialog never reached the window system, and its callback stays silent even after
    // the first one is answered.
    EXPECT_EQ(host->files().requests().size(), 1u);

    host->files().release(std::vector<std::string>{"/tmp/x.bin"});
    EXPECT_EQ(first.calls, 1);
    // The path lies under no mapped folder, so it is given on drive Z, which stands for the root.
    EXPECT_EQ(first.path, "Z:\\tmp\\x.bin");
    EXPECT_EQ(second.calls, 0);
}

TEST_F(DialogTest, FileDialogWithoutTypesHasNoFilter) {
    GPFFileDialog dialog(nullptr, nullptr, &frame, 0);
    GPFFileSpecList files;
    Choice chosen;
    host->files().answer(std::vector<std::string>{"/tmp/x.bin"});
    ASSERT_EQ(dialog.Open(&files, nullptr, chosen.Hear()), 0);
    EXPECT_TRUE(host->files().requests().back().types.empty());
    EXPECT_EQ(chosen.path, "Z:\\tmp\\x.bin");
    // Only the first slash becomes a space; the second one stays.
    EXPECT_EQ(GPFProposedFileName("a//b"), "a /b");
}
