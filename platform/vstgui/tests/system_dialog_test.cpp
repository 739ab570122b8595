// The desktop's file dialog as argument vectors, and the text of the X11 backend's one-line field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/vstgui/SystemFileDialog.h"
// Xlib's macros (None, Bool) would spoil gtest's names: after it.
#include "platform/vstgui/x11/X11TextEdit.h"

#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using Args = std::vector<std::string>;

CFileDialogRequest request(CFileDialogRequest::Kind kind, const std::string& start) {
    CFileDialogRequest r;
    r.kind = kind;
    r.title = "-Load | \"it\"";
    r.initialPath = start;
    r.types = {{"Preset (old) | File", "fxp"}};
    return r;
}

TEST(SystemFileDialog, EachKindGivesItsArgumentVector) {
    EXPECT_EQ(SystemFileDialog::zenityArguments(request(CFileDialogRequest::kLoadFile, "/p/q")),
              (Args{"zenity", "--file-selection", "--title=-Load | \"it\"", "--filename=/p/q",
                    "--file-filter=Preset  old    File | *.fxp", "--file-filter=All files | *"}));
    EXPECT_EQ(
        SystemFileDialog::zenityArguments(request(CFileDialogRequest::kFolder, "/p/q")),
        (Args{"zenity", "--file-selection", "--title=-Load | \"it\"", "--directory", "--filename=/p/q/"}));
    EXPECT_EQ(SystemFileDialog::zenityArguments(request(CFileDialogRequest::kMultipleFiles, "")),
              (Args{"zenity", "--file-selection", "--title=-Load | \"it\"", "--multiple", "--separator=\n",
                    "--file-filter=Preset  old    File | *.fxp", "--file-filter=All files | *"}));
    EXPECT_EQ(SystemFileDialog::kdialogArguments(request(CFileDialogRequest::kSaveFile, "-rf")),
              (Args{"kdialog", "--title", "-Load | \"it\"", "--getsavefilename", "./-rf",
                    "*.fxp|Preset  old    File"}));
    EXPECT_EQ(SystemFileDialog::kdialogArguments(request(CFileDialogRequest::kFolder, "/p")),
              (Args{"kdialog", "--title", "-Load | \"it\"", "--getexistingdirectory", "/p"}));
    // With the window it belongs to, but not modal: the host's other windows keep their keys.
    EXPECT_EQ(SystemFileDialog::zenityArguments(request(CFileDialogRequest::kFolder, "/p"), 77),
              (Args{"zenity", "--file-selection", "--title=-Load | \"it\"", "--attach=77", "--directory",
                    "--filename=/p/"}));
    EXPECT_EQ(
        SystemFileDialog::kdialogArguments(request(CFileDialogRequest::kFolder, "/p"), 77),
        (Args{"kdialog", "--attach", "77", "--title", "-Load | \"it\"", "--getexistingdirectory", "/p"}));
}

TEST(SystemFileDialog, AnswersFromTheProgramAndRefusesWithoutOne) {
    testsupport::TempFolder folder("file-dialog");
    // Only the stand-ins are on PATH (the real zenity may be installed).
    testsupport::ScopedEnv path("PATH", folder.file("bin"));
    testsupport::PollingOwner owner;
    SystemFileDialog dialog(&owner);
    CFileDialogRequest multiple = request(CFileDialogRequest::kMultipleFiles, "/p");
    std::vector<std::optional<Args>> answers;
    const auto hear = [&](std::optional<Args> paths) { answers.push_back(std::move(paths)); };

    // Neither zenity nor kdialog (the folder is empty): no dialog, nothing answered.
    folder.makeFolder("bin");
    EXPECT_FALSE(dialog.start(multiple, hear));
    // Nor without an owner to show it for.
    EXPECT_FALSE(SystemFileDialog().start(multiple, hear));

    // kdialog alone, the user picks two files; then cancels (exit status 1).
    const std::string kdialog = folder.write("bin/kdialog", "#!/bin/sh\nprintf '/a b/1.fxp\\n/c/2.fxp\\n'\n");
    chmod(kdialog.c_str(), 0755);
    ASSERT_TRUE(dialog.start(multiple, hear));
    EXPECT_TRUE(owner.pollUntilClosed());
    ASSERT_TRUE(dialog.start(request(CFileDialogRequest::kLoadFile, "/p"), hear));
    EXPECT_TRUE(owner.pollUntilClosed());
    folder.write("bin/kdialog", "#!/bin/sh\nexit 1\n");
    ASSERT_TRUE(dialog.start(multiple, hear));
    EXPECT_TRUE(owner.pollUntilClosed());
    EXPECT_EQ(answers, (std::vector<std::optional<Args>>{Args{"/a b/1.fxp", "/c/2.fxp"}, Args{"/a b/1.fxp"},
                                                         std::nullopt}));
}

TEST(LineText, EditsWholeUtf8CharactersWithinTheLimit) {
    x11::LineText line;
    line.setLimit(5);
    line.setText("0.5");
    line.selectAll();
    line.insert("1,5");  // typing replaces the selection
    EXPECT_EQ(line.text(), "1,5");
    line.insert("\xC3\xA9\xC3\xA9\xC3\xA9");  // "ééé": two fit
    EXPECT_EQ(line.text(), "1,5\xC3\xA9\xC3\xA9");
    line.backspace();  // one character, both bytes
    EXPECT_EQ(line.text(), "1,5\xC3\xA9");
    line.home(false);
    line.moveRight(true);
    line.moveRight(true);
    EXPECT_EQ(line.selectionEnd(), 2u);
    line.deleteForward();
    EXPECT_EQ(line.text(), "5\xC3\xA9");
    line.end(false);
    line.moveLeft(false);
    EXPECT_EQ(line.caret(), 1u);  // before the two-byte character
    line.insert("a\rb");          // control characters end what is taken
    EXPECT_EQ(line.text(), "5a\xC3\xA9");
}

}  // namespace
