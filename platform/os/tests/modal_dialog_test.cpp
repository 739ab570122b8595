// Dialog programs run beside their owner: started without waiting, looked at without blocking,
// answered on the owner's thread from its idle, ended (nothing left running) when the owner goes.
#include "platform/os/dialog_process.h"
#include "platform/os/message_box.h"
#include "platform/os/modal_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using namespace platform::os;
using testsupport::HeldDialog;
using testsupport::PollingOwner;
using testsupport::ProcessExists;

// Polls until the process has ended; false when it still runs after a long while.
bool pollUntilEnded(DialogProcess& process) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!process.Poll())
        if (std::chrono::steady_clock::now() > until) return false;
    return true;
}

TEST(DialogProcess, StartsWithoutWaitingIsPolledWithoutBlockingAndEndsWithTheAnswer) {
    testsupport::TempFolder folder("dialog-process");
    HeldDialog held(folder);
    std::unique_ptr<DialogProcess> process =
        DialogProcess::Start({held.binFolder() + "/zenity", "--title=a b; $(touch pwned)", "--save"});
    ASSERT_TRUE(process);
    // Start came back while the program runs, and looking at it does not wait for it.
    ASSERT_TRUE(held.waitForStart(1));
    EXPECT_EQ(held.processId(1), process->ProcessId());
    EXPECT_EQ(held.arguments(1), (std::vector<std::string>{"--title=a b; $(touch pwned)", "--save"}));
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(process->Poll());
    EXPECT_TRUE(ProcessExists(process->ProcessId()));

    ASSERT_TRUE(held.answer(1, "/chosen/file one.fxp\n", 0));
    ASSERT_TRUE(pollUntilEnded(*process));
    EXPECT_EQ(process->Result().exitCode, 0);
    EXPECT_EQ(process->Result().output, "/chosen/file one.fxp\n");
    EXPECT_FALSE(ProcessExists(process->ProcessId()));  // reaped: no zombie
    EXPECT_TRUE(process->Poll());                       // stays ended
    EXPECT_FALSE(folder.exists("pwned"));

    EXPECT_FALSE(DialogProcess::Start({"no-such-dialog-program"}));
    EXPECT_FALSE(DialogProcess::Start({}));
}

TEST(DialogProcess, DestroyedWhileOpenLeavesNothingRunningAndNoZombie) {
    testsupport::TempFolder folder("dialog-process");
    // A program that ignores SIGTERM and has a child of its own: both must go.
    const std::string stubborn = folder.write(
        "bin/stubborn", "#!/bin/sh\ntrap '' TERM\nsleep 60 &\necho $! > '" + folder.file("child") +
                            "'\necho started > '" + folder.file("started") + "'\nwait\n");
    chmod(stubborn.c_str(), 0755);
    HeldDialog held(folder);
    for (const std::string& program : {held.binFolder() + "/zenity", stubborn}) {
        SCOPED_TRACE(program);
        std::unique_ptr<DialogProcess> process = DialogProcess::Start({program});
        ASSERT_TRUE(process);
        const int pid = process->ProcessId();
        if (program == stubborn) {
            // A shell's start under load can take a while: a deadline, not a count of polls.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!folder.exists("started") && std::chrono::steady_clock::now() < until) {
                process->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(folder.exists("started"));
        } else {
            ASSERT_TRUE(held.waitForStart(1));
        }
        const auto before = std::chrono::steady_clock::now();
        process.reset();
        // Not a wait for the program: a few ms at most (a figure here, not the test's subject).
        std::fprintf(stderr, "ended in %lld us\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - before)
                                                .count()));
        EXPECT_FALSE(ProcessExists(pid));
        if (program == stubborn) {
            const int child = std::atoi(folder.read("child").c_str());
            // The child, an orphan now, was sent SIGKILL with its group: it ends as soon as the
            // system delivers it (its zombie belongs to whoever reaps orphans).
            for (int i = 0; i < 1000 && testsupport::ProcessRuns(child); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_FALSE(testsupport::ProcessRuns(child));
        }
    }
}

TEST(DialogWatcher, OneDialogAtATimeAnsweredFromPollAndFreeBeforeTheAnswerRuns) {
    testsupport::TempFolder folder("dialog-watcher");
    HeldDialog held(folder);
    int startedPid = 0;
    DialogWatcher watcher([&](int pid) { startedPid = pid; });
    std::vector<std::string> answers;
    bool nextStarted = false;
    ASSERT_TRUE(watcher.Start({held.binFolder() + "/zenity", "first"}, [&](std::optional<ProgramResult> r) {
        ASSERT_TRUE(r);
        answers.push_back(r->output);
        // Free already: the answer may start the next dialog (the replace question).
        EXPECT_FALSE(watcher.Busy());
        nextStarted =
            watcher.Start({held.binFolder() + "/zenity", "next"},
                          [&](std::optional<ProgramResult> n) { answers.push_back(n ? n->output : "none"); });
    }));
    EXPECT_TRUE(watcher.Busy());
    ASSERT_TRUE(held.waitForStart(1));
    EXPECT_EQ(startedPid, held.processId(1));
    EXPECT_EQ(watcher.ProcessId(), held.processId(1));
    // A second dialog meanwhile is refused without starting anything.
    EXPECT_FALSE(
        watcher.Start({held.binFolder() + "/zenity", "second"}, [&](auto) { answers.push_back("x"); }));
    for (int i = 0; i < 50; ++i) watcher.Poll();
    EXPECT_TRUE(answers.empty());

    ASSERT_TRUE(held.answer(1, "one", 0));
    for (int i = 0; i < 100000 && answers.empty(); ++i) watcher.Poll();
    EXPECT_EQ(answers, std::vector<std::string>{"one"});
    ASSERT_TRUE(nextStarted);
    ASSERT_TRUE(held.waitForStart(2));
    EXPECT_EQ(held.arguments(2), std::vector<std::string>{"next"});
    EXPECT_EQ(held.starts(), 2);  // "second" never ran

    // Cancelled: the program goes at once and its answer never comes.
    const int pid = held.processId(2);
    watcher.Cancel();
    EXPECT_FALSE(watcher.Busy());
    EXPECT_EQ(watcher.ProcessId(), 0);
    EXPECT_FALSE(ProcessExists(pid));
    for (int i = 0; i < 50; ++i) watcher.Poll();
    EXPECT_EQ(answers.size(), 1u);
}

TEST(DialogWatcher, DestroyedWithItsOwnerEndsTheProgramUnanswered) {
    testsupport::TempFolder folder("dialog-watcher");
    HeldDialog held(folder);
    bool answered = false;
    int pid = 0;
    {
        PollingOwner owner;
        const DialogOwnerScope scope(&owner);
        ASSERT_TRUE(StartDialogProgram({held.binFolder() + "/zenity"}, [&](auto) { answered = true; }));
        EXPECT_FALSE(StartDialogProgram({held.binFolder() + "/zenity"}, [&](auto) { answered = true; }));
        ASSERT_TRUE(held.waitForStart(1));
        pid = held.processId(1);
        owner.poll();
    }
    EXPECT_FALSE(ProcessExists(pid));
    EXPECT_FALSE(answered);
    EXPECT_EQ(held.starts(), 1);
    // Without an owner nothing starts.
    EXPECT_FALSE(StartDialogProgram({held.binFolder() + "/zenity"}, [&](auto) { answered = true; }));
    EXPECT_EQ(held.starts(), 1);
}

// A question is asked through its owner and answered later, from the owner's idle; one that
// cannot be asked answers Cancel at once; a notice is never waited for.
TEST(DesktopMessageBox, AQuestionIsAnsweredLaterAndANoticeNeverWaits) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    for (const char* program : {"zenity", "kdialog"}) {
        SCOPED_TRACE(program);
        testsupport::TempFolder folder("dialog-box");
        HeldDialog held(folder, program);
        testsupport::ScopedEnv path("PATH", held.binFolder());
        PollingOwner owner;
        owner.window = 4242;
        const DialogOwnerScope scope(&owner);
        std::vector<int> answers;
        ShowMessageBox(nullptr, "Replace \"a\"?", "Save", kMessageBoxYesNo,
                       [&](int id) { answers.push_back(id); });
        ASSERT_TRUE(held.waitForStart(1));  // came back while the question is open
        EXPECT_TRUE(answers.empty());
        const std::vector<std::string> args = held.arguments(1);
        // With its window, not modal: the host's other windows keep their keys.
        const std::vector<std::string> parent = std::string(program) == "zenity"
                                                    ? std::vector<std::string>{"--attach=4242"}
                                                    : std::vector<std::string>{"--attach", "4242"};
        EXPECT_NE(std::search(args.begin(), args.end(), parent.begin(), parent.end()), args.end());
        EXPECT_EQ(std::count(args.begin(), args.end(), "--modal"), 0);

        // Behind it, a question cannot be asked (Cancel at once); a notice is shown on its own.
        ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo,
                       [&](int id) { answers.push_back(id); });
        EXPECT_EQ(answers, std::vector<int>{kMessageBoxIdCancel});
        owner.poll();
        EXPECT_EQ(answers, std::vector<int>{kMessageBoxIdCancel});

        if (std::string(program) == "zenity")
            ASSERT_TRUE(held.answer(1, "Yes\n", 1));
        else
            ASSERT_TRUE(held.answer(1, "", 0));
        ASSERT_TRUE(owner.pollUntilClosed());
        EXPECT_EQ(answers, (std::vector<int>{kMessageBoxIdCancel, kMessageBoxIdYes}));
        EXPECT_EQ(held.starts(), 1);
    }
    {
        testsupport::TempFolder folder("dialog-box");
        HeldDialog held(folder);
        testsupport::ScopedEnv path("PATH", held.binFolder());
        std::vector<int> answers;
        // No owner: a question is not asked; a notice runs on its own, and nobody waits for it.
        ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo,
                       [&](int id) { answers.push_back(id); });
        ShowMessageBox(nullptr, "Saved.", "Save", kMessageBoxIconError,
                       [&](int id) { answers.push_back(id); });
        EXPECT_EQ(answers, (std::vector<int>{kMessageBoxIdCancel, kMessageBoxIdOk}));
        ASSERT_TRUE(held.waitForStart(1));
        EXPECT_EQ(held.arguments(1).front(), "--error");
        // With an owner the notice is the owner's dialog, answered OK at once all the same; a
        // question after it (the next step of the same action) takes its place, and the notice
        // stays on screen by itself.
        PollingOwner owner;
        const DialogOwnerScope scope(&owner);
        ShowMessageBox(nullptr, "Saved as b.", "Save", 0, [&](int id) { answers.push_back(id); });
        EXPECT_EQ(answers.back(), kMessageBoxIdOk);
        ASSERT_TRUE(held.waitForStart(2));
        EXPECT_TRUE(owner.DialogOpen());
        ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo,
                       [&](int id) { answers.push_back(id); });
        ASSERT_TRUE(held.waitForStart(3));
        EXPECT_EQ(answers.size(), 3u);
        EXPECT_EQ(owner.DialogProcessId(), held.processId(3));
        EXPECT_TRUE(testsupport::ProcessExists(held.processId(2)));
        EXPECT_TRUE(held.answer(1, "", 0));
        EXPECT_TRUE(held.answer(2, "", 0));
        EXPECT_TRUE(held.answer(3, "No\n", 1));
        EXPECT_TRUE(owner.pollUntilClosed());
        EXPECT_EQ(answers,
                  (std::vector<int>{kMessageBoxIdCancel, kMessageBoxIdOk, kMessageBoxIdOk, kMessageBoxIdNo}));
    }
    SetMessageBoxPresenter(before);
}

}  // namespace
