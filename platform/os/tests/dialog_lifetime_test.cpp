// What a dialog program does when its host goes, when it misbehaves, and when the desktop cannot
// show it: no dialog outlives the host process however it ends, nor its guardian; a program that
// writes without end fails instead of filling the host's memory; a notice zenity cannot show is
// shown by xmessage; a notice already on screen is not shown a second time. And what hosts do to
// their process does not stop a dialog: a timer signal, reaping orphans, ignoring SIGCHLD.
#include "platform/os/dialog_process.h"
#include "platform/os/message_box.h"
#include "platform/os/modal_dialog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using namespace platform::os;
using testsupport::HeldDialog;
using testsupport::ParentProcessOf;
using testsupport::PollingOwner;
using testsupport::ProcessRuns;

// Waits up to `ms` for the process to stop running; true when it has.
bool endsWithin(int pid, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (ProcessRuns(pid)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A host process (a fork of the test) with a held dialog open ends by `how`; within a second no
// dialog process is left. The host installs no handler: it dies as the signal makes it.
TEST(DialogLifetime, NoDialogOutlivesItsHostHoweverItEnds) {
    enum class End { Kill, Terminate, InterruptGroup, Crash, ExitWithoutDelete };
    const struct {
        const char* name;
        End how;
    } cases[] = {{"SIGKILL", End::Kill},
                 {"SIGTERM", End::Terminate},
                 {"SIGINT to the host's group", End::InterruptGroup},
                 {"crash", End::Crash},
                 {"exit without deleting", End::ExitWithoutDelete}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder("dialog-lifetime");
        HeldDialog held(folder);
        std::fflush(nullptr);
        const pid_t host = fork();
        ASSERT_GE(host, 0);
        if (host == 0) {
            setpgid(0, 0);  // a terminal's foreground group, with the host as its leader
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // Started and never deleted (kept where a leak check finds it): the host's end is all
            // that ends it.
            static DialogProcess* dialog = nullptr;
            dialog = DialogProcess::Start({held.binFolder() + "/zenity", "--info"}).release();
            if (dialog == nullptr || !held.waitForStart(1)) _exit(3);
            if (c.how == End::ExitWithoutDelete) std::exit(0);
            if (c.how == End::Crash) std::abort();
            for (;;) pause();
        }
        ASSERT_TRUE(held.waitForStart(1));
        const int dialog = held.processId(1);
        if (c.how == End::Kill) kill(host, SIGKILL);
        if (c.how == End::Terminate) kill(host, SIGTERM);
        if (c.how == End::InterruptGroup) kill(-host, SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(host, &status, 0), host);
        EXPECT_TRUE(endsWithin(dialog, 1000));
        if (ProcessRuns(dialog)) kill(dialog, SIGKILL);  // not left behind by a failed run
    }
}

// A host that sets SIGCHLD to SIG_IGN has its children reaped by the kernel: the dialog's answer and
// exit code still come (they come from its guardian, not from waiting for it).
TEST(DialogLifetime, AHostThatIgnoresSigchldStillHearsTheAnswer) {
    testsupport::TempFolder folder("dialog-lifetime");
    HeldDialog held(folder);
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &before);
    PollingOwner owner;
    std::optional<ProgramResult> answer;
    ASSERT_TRUE(owner.StartDialog({held.binFolder() + "/zenity", "--question"},
                                  [&](std::optional<ProgramResult> r) { answer = r; }));
    ASSERT_TRUE(held.waitForStart(1));
    ASSERT_TRUE(held.answer(1, "Yes\n", 1));
    EXPECT_TRUE(owner.pollUntilClosed());
    sigaction(SIGCHLD, &before, nullptr);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, 1);
    EXPECT_EQ(answer->output, "Yes\n");
}

// A program that writes megabytes: the host never holds more than the limit, and the dialog ends
// as failed (no answer) instead of running on.
TEST(DialogLifetime, AProgramThatWritesWithoutEndFailsAndIsEnded) {
    testsupport::TempFolder folder("dialog-lifetime");
    const std::string flood = folder.write("bin/flood", "#!/bin/sh\nhead -c 8000000 /dev/zero\necho $$ > '" +
                                                            folder.file("pid") + "'\nexec sleep 60\n");
    chmod(flood.c_str(), 0755);
    {
        std::unique_ptr<DialogProcess> process = DialogProcess::Start({flood});
        ASSERT_TRUE(process);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!process->Poll() && std::chrono::steady_clock::now() < until)
            ASSERT_LE(process->Result().output.size(), 64u * 1024 + 1);
        ASSERT_TRUE(process->Poll());
        EXPECT_TRUE(process->Result().output.empty());
        EXPECT_FALSE(ProcessRuns(process->ProcessId()));
    }
    PollingOwner owner;
    std::vector<std::optional<ProgramResult>> answers;
    ASSERT_TRUE(owner.StartDialog({flood}, [&](std::optional<ProgramResult> r) { answers.push_back(r); }));
    const int pid = owner.DialogProcessId();
    EXPECT_TRUE(owner.pollUntilClosed());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
    EXPECT_FALSE(ProcessRuns(pid));
}

// A zenity that cannot show the notice (it cannot open its display): the notice is shown by
// xmessage, with an owner or without one, and also when zenity is slow to find that out (a loaded
// machine). A question that cannot be asked answers Cancel.
TEST(DialogLifetime, ANoticeZenityCannotShowIsShownByXmessage) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    const struct {
        bool withOwner;
        const char* delay;  // before zenity gives up
    } cases[] = {{false, "0"}, {true, "0"}, {false, "1.5"}};
    for (const auto& c : cases) {
        const bool withOwner = c.withOwner;
        SCOPED_TRACE(std::string(withOwner ? "owner" : "no owner") + ", failing after " + c.delay + " s");
        testsupport::TempFolder folder("dialog-fallback");
        HeldDialog xmessage(folder, "xmessage");
        const std::string zenity =
            folder.write("bin/zenity", "#!/bin/sh\n/bin/sleep " + std::string(c.delay) +
                                           "\necho \"cannot open display\" >&2\necho x >> '" +
                                           folder.file("tried") + "'\nexit 1\n");
        chmod(zenity.c_str(), 0755);
        testsupport::ScopedEnv path("PATH", xmessage.binFolder());
        PollingOwner owner;
        const DialogOwnerScope scope(withOwner ? &owner : nullptr);
        int question = -1;
        ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo, [&](int id) { question = id; });
        if (withOwner) {
            EXPECT_TRUE(owner.pollUntilClosed());
        }
        EXPECT_EQ(question, kMessageBoxIdCancel);

        const std::string text = std::string(withOwner ? "b" : "a") + c.delay + ".fxp is not a preset";
        ShowMessageBox(nullptr, text, "Load", kMessageBoxIconError);
        ASSERT_TRUE(xmessage.waitForStart(1));
        EXPECT_TRUE(folder.exists("tried"));
        const std::vector<std::string> args = xmessage.arguments(1);
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args.back(), text);
        EXPECT_EQ(xmessage.starts(), 1);
        ASSERT_TRUE(xmessage.answer(1, ""));
        if (withOwner) {
            EXPECT_TRUE(owner.pollUntilClosed());
        }
    }
    SetMessageBoxPresenter(before);
}

// zenity answers a notice closed unanswered (Escape, the window's close button) with the exit code
// $ZENITY_ESC, 1 when unset: the code it also ends with when it cannot open its display. A notice
// the user dismisses at once was shown all the same: xmessage does not show it again.
TEST(DialogLifetime, ANoticeDismissedAtOnceIsNotShownAgainByXmessage) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    testsupport::TempFolder folder("dialog-dismissed");
    HeldDialog xmessage(folder, "xmessage");
    const std::string zenity = folder.write(
        "bin/zenity", "#!/bin/sh\necho x >> '" + folder.file("shown") + "'\nexit \"${ZENITY_ESC:-1}\"\n");
    chmod(zenity.c_str(), 0755);
    testsupport::ScopedEnv path("PATH", xmessage.binFolder());
    for (const bool withOwner : {false, true}) {
        SCOPED_TRACE(withOwner ? "owner" : "no owner");
        PollingOwner owner;
        const DialogOwnerScope scope(withOwner ? &owner : nullptr);
        ShowMessageBox(nullptr, withOwner ? "b.fxp is not a preset" : "a.fxp is not a preset", "Load",
                       kMessageBoxIconError);
        EXPECT_TRUE(owner.pollUntilClosed());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a fallback would have started by now
    EXPECT_EQ(folder.read("shown"), "x\nx\n");
    EXPECT_EQ(xmessage.starts(), 0);
    SetMessageBoxPresenter(before);
}

// One notice per text while it is on screen, from however many threads; once answered, the same
// text shows again, and a different text shows meanwhile.
TEST(DialogLifetime, ANoticeOnScreenIsNotShownAgainUntilAnswered) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    testsupport::TempFolder folder("dialog-once");
    HeldDialog held(folder);
    testsupport::ScopedEnv path("PATH", held.binFolder());
    // Instances made on several threads at once (a host scanning in parallel), and one after.
    std::vector<std::thread> instances;
    for (int i = 0; i < 3; ++i)
        instances.emplace_back(
            [] { ShowMessageBox(nullptr, "broken.fxp is not a preset", "Load", kMessageBoxIconError); });
    for (std::thread& t : instances) t.join();
    ShowMessageBox(nullptr, "broken.fxp is not a preset", "Load", kMessageBoxIconError);
    ShowMessageBox(nullptr, "other.fxp is not a preset", "Load", kMessageBoxIconError);
    ASSERT_TRUE(held.waitForStart(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(held.starts(), 2);
    // The two programs number themselves as they come up, not as they were started.
    const int broken = held.arguments(1).back() == "--text=broken.fxp is not a preset" ? 1 : 2;
    const int guardian = ParentProcessOf(held.processId(broken));
    ASSERT_TRUE(held.answer(broken, ""));
    ASSERT_TRUE(endsWithin(guardian, 5000));  // it has reported the notice's end
    ShowMessageBox(nullptr, "broken.fxp is not a preset", "Load", kMessageBoxIconError);
    ASSERT_TRUE(held.waitForStart(3));
    EXPECT_EQ(held.arguments(3), held.arguments(broken));
    EXPECT_TRUE(held.answer(3 - broken, ""));
    EXPECT_TRUE(held.answer(3, ""));
    SetMessageBoxPresenter(before);
}

// A host with a timer signal, as timer-driven engines, profilers and watchdogs have: SIGALRM every
// 0.5 ms to a handler installed with SA_RESTART (some waits are not restarted after a handler
// however it was installed). Every question of a hundred is asked, and its answer heard.
std::atomic<int> timerTicks{0};

TEST(DialogLifetime, AHostWithATimerSignalAsksEveryQuestion) {
    MessageBoxPresenter* before = SetMessageBoxPresenter(nullptr);
    testsupport::ScopedEnv display("DISPLAY", ":77");
    testsupport::TempFolder folder("dialog-signals");
    // A stand-in zenity whose user clicks Yes at once.
    const std::string zenity = folder.write("bin/zenity", "#!/bin/sh\nprintf 'Yes\\n'\nexit 1\n");
    chmod(zenity.c_str(), 0755);
    testsupport::ScopedEnv path("PATH", folder.file("bin"));
    PollingOwner owner;
    const DialogOwnerScope scope(&owner);

    struct sigaction tick {};
    struct sigaction previous {};
    tick.sa_handler = [](int) { timerTicks.fetch_add(1, std::memory_order_relaxed); };
    tick.sa_flags = SA_RESTART;
    sigemptyset(&tick.sa_mask);
    sigaction(SIGALRM, &tick, &previous);
    const itimerval every{{0, 500}, {0, 500}};
    const itimerval stop{};
    setitimer(ITIMER_REAL, &every, nullptr);
    int yes = 0;
    for (int i = 0; i < 100; ++i) {
        int answer = -1;
        ShowMessageBox(nullptr, "Replace it?", "Save", kMessageBoxYesNo, [&](int id) { answer = id; });
        EXPECT_TRUE(owner.pollUntilClosed());
        if (answer == kMessageBoxIdYes) ++yes;
    }
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    SetMessageBoxPresenter(before);
    EXPECT_EQ(yes, 100);
    EXPECT_GT(timerTicks.load(), 100) << "the timer ran meanwhile";
}

// However its guardian ends (here SIGKILL to it alone), the dialog program ends with it within a
// second, and the host hears that the dialog failed; a host that drops the dialog without looking
// leaves nothing running either.
TEST(DialogLifetime, ADialogProgramEndsWithItsGuardian) {
    testsupport::TempFolder folder("dialog-guardian");
    HeldDialog held(folder);
    for (const bool looked : {true, false}) {
        SCOPED_TRACE(looked ? "polled" : "dropped unpolled");
        const int n = held.starts() + 1;
        std::unique_ptr<DialogProcess> process = DialogProcess::Start({held.binFolder() + "/zenity"});
        ASSERT_TRUE(process);
        ASSERT_TRUE(held.waitForStart(n));
        const int program = held.processId(n);
        const int guardian = ParentProcessOf(program);
        ASSERT_GT(guardian, 1);
        ASSERT_NE(guardian, int(getpid()));
        kill(guardian, SIGKILL);
        ASSERT_TRUE(endsWithin(guardian, 1000));
        if (looked) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!process->Poll() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(process->Poll());
            EXPECT_TRUE(process->Failed());
        }
        process.reset();
        EXPECT_TRUE(endsWithin(program, 1000));
        if (ProcessRuns(program)) kill(program, SIGKILL);  // not left behind by a failed run
    }
}

// A host that reaps orphans (PR_SET_CHILD_SUBREAPER: session managers, sandboxes, some test
// runners) adopts each dialog's guardian once its starter has ended. Twenty dialogs, ending every
// way a dialog ends -- answered, closed while open, a detached notice answered later, a program
// that cannot start -- leave it no zombie.
TEST(DialogLifetime, AHostThatReapsOrphansIsLeftNoZombie) {
    testsupport::TempFolder folder("dialog-reaper");
    HeldDialog held(folder);
    const std::string broken = folder.write("bin/broken", "#!/no/such/interpreter\n");
    chmod(broken.c_str(), 0755);
    std::fflush(nullptr);
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) _exit(201);
        const std::string zenity = held.binFolder() + "/zenity";
        int n = 0;
        const auto answered = [&](int start) {
            held.answer(start, "", 0);
            return endsWithin(held.processId(start), 10000);
        };
        for (int i = 0; i < 20; ++i) {
            if (i % 4 == 3) {
                if (DialogProcess::Start({broken})) _exit(202);
                continue;
            }
            std::unique_ptr<DialogProcess> process = DialogProcess::Start({zenity});
            if (!process || !held.waitForStart(++n)) _exit(203);
            if (i % 4 == 0) {  // a detached notice, answered before the next dialog starts
                const int guardian = ParentProcessOf(held.processId(n));
                process->Detach();
                process.reset();
                if (!answered(n) || !endsWithin(guardian, 10000)) _exit(204);
            } else if (i % 4 == 1) {  // answered
                if (!answered(n)) _exit(205);
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!process->Poll())
                    if (std::chrono::steady_clock::now() > until) _exit(206);
            }  // else closed while open
        }
        _exit(std::min(testsupport::ZombieChildrenOf(int(getpid())), 200));
    }
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "zombies left (200 and up: the host failed a step)";
}

}  // namespace
