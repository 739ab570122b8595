/*
 * Drives ShowMessageBox along its two routes: an installed presenter, and a desktop dialog program
 * found through PATH. The first test records what reaches the presenter and shows that a realtime
 * thread gets an answer without reaching it. The second removes the presenter, puts a scripted
 * zenity on PATH and polls a dialog owner until the answer arrives. The presenter is shared by the
 * whole process, so each test puts the previous one back at its end.
 */
#include "platform/os/message_box.h"
#include "platform/os/realtime_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

struct Recorder : platform::os::MessageBoxPresenter {
    std::vector<platform::os::MessageBoxRequest> shown;
    void Present(const platform::os::MessageBoxRequest& r,
                 const platform::os::MessageBoxAnswer& answered) override {
        shown.push_back(r);
        // Answers before Present returns, so the caller can check the result right after
        // ShowMessageBox.
        answered(1);
    }
};

TEST(MessageBox, GoesThroughInstalledPresenterButNeverFromARealtimeThread) {
    Recorder recorder;
    platform::os::MessageBoxPresenter* before = platform::os::SetMessageBoxPresenter(&recorder);
    int owner = 0;
    int answer = -1;
    platform::os::ShowMessageBox(&owner, "body", "title", platform::os::kMessageBoxTaskModal,
                                 [&](int id) { answer = id; });
    EXPECT_EQ(answer, 1);
    // The realtime mark belongs to the thread that sets it, hence the separate thread and the
    // later check that the test's own thread is unmarked. Here a notice yields 0 and a question
    // yields Cancel.
    std::thread audio([] {
        platform::os::SetRealtimeThread(true);
        int notice = -1, question = -1;
        platform::os::ShowMessageBox(nullptr, "late", "x", 0, [&](int id) { notice = id; });
        platform::os::ShowMessageBox(nullptr, "late?", "x", platform::os::kMessageBoxYesNo,
                                     [&](int id) { question = id; });
        EXPECT_EQ(notice, 0);
        EXPECT_EQ(question, platform::os::kMessageBoxIdCancel);
    });
    // Join before reading the recorder, which the thread could otherwise still be using.
    audio.join();
    EXPECT_FALSE(platform::os::IsRealtimeThread());
    EXPECT_EQ(platform::os::SetMessageBoxPresenter(before), &recorder);
    // One entry means neither box from the realtime thread was presented; it also guards the
    // indexing below.
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].owner, &owner);
    EXPECT_EQ(recorder.shown[0].text, "body");
    EXPECT_EQ(recorder.shown[0].caption, "title");
    EXPECT_EQ(recorder.shown[0].style, platform::os::kMessageBoxTaskModal);
}

}  // namespace

namespace {

using namespace platform::os;

// A stand-in zenity that records its arguments (one a line) and answers as told: it prints
// `output` and ends with `code`.
void writeZenity(const testsupport::TempFolder& folder, const std::string& output, int code) {
    // The output becomes printf's format string inside single quotes, so a backslash and n turn
    // into a newline, while a percent sign or a quote would change the script.
    const std::string path =
        folder.write("bin/zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                       folder.file("args.txt") + "'\nprintf '" + output + "'\nexit " +
                                       std::to_string(code) + "\n");
    chmod(path.c_str(), 0755);
}

TEST(DesktopMessageBox, AsksAQuestionAndFailingToAskIsCancel) {
    // With several buttons the printed label decides, not the exit code: "Yes" with code 1 is Yes,
    // but no output with code 1 is Cancel.
    const struct {
        unsigned style;
        const char* output;  // what the user's click makes zenity print
        int code;
        int answer;
    } cases[] = {
        {kMessageBoxYesNoCancel | kMessageBoxIconQuestion, "Yes\\n", 1, kMessageBoxIdYes},
        {kMessageBoxYesNoCancel, "No\\n", 1, kMessageBoxIdNo},
        {kMessageBoxYesNoCancel, "Cancel\\n", 1, kMessageBoxIdCancel},
        {kMessageBoxYesNoCancel, "", 1, kMessageBoxIdCancel},  // the window was closed
        {kMessageBoxYesNo, "", 255, kMessageBoxIdCancel},      // zenity could not show it
        {kMessageBoxOkCancel, "OK\\n", 1, kMessageBoxIdOk},
        {kMessageBoxTaskModal, "", 0, kMessageBoxIdOk},  // one button: shown, dismissed
    };
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // A fresh folder for each case keeps an earlier args.txt from satisfying the checks.
        testsupport::TempFolder folder("message-box");
        writeZenity(folder, c.output, c.code);
        testsupport::ScopedEnv path("PATH", folder.file("bin"));
        testsupport::ScopedEnv display("DISPLAY", ":77");
        // Quotes, spaces and shell syntax must reach the program unchanged as one argument.
        const std::string text = "Overwrite \"a b\"?; $(touch pwned) `id`";
        testsupport::PollingOwner owner;
        // Declared after the owner, so the scope ends while the owner still exists.
        const DialogOwnerScope scope(&owner);
        int answer = -1;
        ShowMessageBox(nullptr, text, "Question", c.style, [&](int id) { answer = id; });
        EXPECT_TRUE(owner.pollUntilClosed());
        EXPECT_EQ(answer, c.answer);
        const std::string args = testsupport::readFile(folder.file("args.txt"));
        EXPECT_NE(args.find("--text=" + text + "\n"), std::string::npos) << args;
        EXPECT_EQ(args.find("--question") != std::string::npos, c.style != kMessageBoxTaskModal) << args;
        // Arguments are recorded one a line, so a single search checks the labels and their order.
        if (c.style == kMessageBoxYesNoCancel) {
            EXPECT_NE(args.find("--extra-button=Yes\n--extra-button=No\n--extra-button=Cancel\n"),
                      std::string::npos)
                << args;
        }
        EXPECT_FALSE(folder.exists("pwned"));
    }
    // Nobody to ask: no display, or no dialog program at all.
    {
        testsupport::TempFolder folder("message-box");
        // This program would answer Yes, so Cancel together with no args.txt shows it was never
        // started.
        writeZenity(folder, "Yes\\n", 1);
        testsupport::ScopedEnv path("PATH", folder.file("bin"));
        testsupport::ScopedEnv display("DISPLAY", "");
        testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        testsupport::PollingOwner owner;
        const DialogOwnerScope scope(&owner);
        int answer = -1;
        ShowMessageBox(nullptr, "Overwrite?", "Question", kMessageBoxYesNoCancel,
                       [&](int id) { answer = id; });
        EXPECT_EQ(answer, kMessageBoxIdCancel);
        EXPECT_FALSE(folder.exists("args.txt"));
    }
    {
        testsupport::TempFolder folder("message-box");
        // PATH names a folder without any dialog program, so the display alone is not enough to
        // ask.
        testsupport::ScopedEnv path("PATH", folder.path().string());
        testsupport::ScopedEnv display("DISPLAY", ":77");
        testsupport::PollingOwner owner;
        const DialogOwnerScope scope(&owner);
        int answer = -1;
        ShowMessageBox(nullptr, "Overwrite?", "Question", kMessageBoxYesNo, [&](int id) { answer = id; });
        EXPECT_EQ(answer, kMessageBoxIdCancel);
    }
    SetMessageBoxPresenter(before);
}

}  // namespace
