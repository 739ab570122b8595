// Dialog programs run modally for a window: the window is named to them, serviced while they are
// open, and one dialog at a time per thread.
#include "platform/os/message_box.h"
#include "platform/os/modal_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using namespace platform::os;

struct CountingOwner : DialogOwner {
    unsigned long window = 0;
    int services = 0;
    std::function<void()> onService;
    unsigned long DialogParentWindow() override { return window; }
    void ServiceWhileDialogOpen() override {
        ++services;
        if (onService) onService();
    }
};

// A stand-in dialog program on PATH: each start appends "start" and its arguments (one a line) to
// calls.txt, then it waits `seconds`, prints `output` and ends with `code`.
void writeProgram(const testsupport::TempFolder& folder, const std::string& name, const std::string& output,
                  int code, const char* seconds = "0.3") {
    const std::string path = folder.write(
        "bin/" + name, "#!/bin/sh\n{ echo start; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" +
                           folder.file("calls.txt") + "'\n/bin/sleep " + seconds + "\nprintf '" + output +
                           "'\nexit " + std::to_string(code) + "\n");
    chmod(path.c_str(), 0755);
}

size_t starts(const testsupport::TempFolder& folder) {
    if (!folder.exists("calls.txt")) return 0;
    const std::string calls = testsupport::readFile(folder.file("calls.txt"));
    size_t count = 0;
    for (size_t at = calls.find("start\n"); at != std::string::npos; at = calls.find("start\n", at + 1))
        ++count;
    return count;
}

TEST(ModalDialog, TheOwnerIsServicedWhileTheProgramRunsAndASecondDialogIsRefused) {
    testsupport::TempFolder folder("modal-dialog");
    writeProgram(folder, "dialog", "/chosen/file\\n", 0);
    testsupport::ScopedEnv path("PATH", folder.file("bin"));

    CountingOwner owner;
    bool openDuringService = false;
    bool secondRefused = false;
    owner.onService = [&] {
        openDuringService = DialogOpenOnThisThread();
        if (owner.services == 1) secondRefused = !RunDialogProgram({"dialog", "second"});
    };
    std::optional<ProgramResult> result;
    {
        const DialogOwnerScope scope(&owner);
        result = RunDialogProgram({"dialog", "first"});
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(result->output, "/chosen/file\n");  // the answer is read as before
    EXPECT_GE(owner.services, 5);                 // every few milliseconds for 0.3 s
    EXPECT_TRUE(openDuringService);
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(starts(folder), 1u);  // the refused one was never started
    EXPECT_FALSE(DialogOpenOnThisThread());
    EXPECT_EQ(CurrentDialogOwner(), nullptr);

    // Closed, the next dialog runs again, also without an owner.
    const int before = owner.services;
    EXPECT_TRUE(RunDialogProgram({"dialog", "third"}));
    EXPECT_EQ(owner.services, before);
    EXPECT_EQ(starts(folder), 2u);
}

// Boxes stay in front of the owner's window; a box asked for while a dialog is open is not shown,
// and a question so left unasked answers Cancel.
TEST(DesktopMessageBox, IsModalForTheOwnersWindowAndNeverOverAnotherDialog) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    const struct {
        const char* program;
        const char* output;
        int code;
        const char* parentArguments;
    } cases[] = {
        {"zenity", "Yes\\n", 1, "--modal\n--attach=4242\n"},
        {"kdialog", "", 0, "start\n--attach\n4242\n--title\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        testsupport::TempFolder folder("modal-box");
        writeProgram(folder, c.program, c.output, c.code);
        testsupport::ScopedEnv path("PATH", folder.file("bin"));
        CountingOwner owner;
        owner.window = 4242;
        int questionBehind = -1, noticeBehind = -1;
        owner.onService = [&] {
            if (owner.services != 1) return;
            questionBehind = ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo);
            noticeBehind = ShowMessageBox(nullptr, "Saved.", "Save", 0);
        };
        const DialogOwnerScope scope(&owner);
        EXPECT_EQ(ShowMessageBox(nullptr, "Replace \"a\"?", "Save", kMessageBoxYesNo), kMessageBoxIdYes);
        const std::string calls = testsupport::readFile(folder.file("calls.txt"));
        EXPECT_NE(calls.find(c.parentArguments), std::string::npos) << calls;
        EXPECT_EQ(questionBehind, kMessageBoxIdCancel);
        EXPECT_EQ(noticeBehind, 0);
        EXPECT_EQ(starts(folder), 1u) << calls;
    }
    SetMessageBoxPresenter(before);
}

}  // namespace
