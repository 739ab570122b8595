/*
 * Checks the dialog host on its own, with a seven-control template and a dialog that records
 * messages before passing them on. Tests act as the user (userClick, userUpDown, userEdit) or as
 * the program (setChecked, setText), then run the queue and compare what windowProc saw with the
 * state of the controls. A posted message is recorded only once it is dispatched, so pump() or
 * peekAndDispatchOne() has to come before those checks.
 */
#include "panel/host/Dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace panel::host {
namespace {

DialogTemplate smallTemplate() {
    DialogTemplate t;
    t.caption = "test";
    t.cxDu = 100;
    t.cyDu = 50;
    auto add = [&](int id, ControlKind kind, bool groupStart = true) {
        Control c;
        c.id = id;
        c.kind = kind;
        c.groupStart = groupStart;
        t.controls.push_back(c);
    };
    add(10, ControlKind::CheckBox);
    // Control 20 opens the radio group, and 21 and 22 join it with groupStart false; control 30
    // starts the next group and so ends this one.
    add(20, ControlKind::RadioButton);
    add(21, ControlKind::RadioButton, false);
    add(22, ControlKind::RadioButton, false);
    add(30, ControlKind::UpDown);
    add(40, ControlKind::Edit);
    add(50, ControlKind::PushButton);
    return t;
}

class NullDesktop : public Desktop {
public:
    int messageBox(const MessageBoxRequest&) override { return IDOK; }
};

class RecordingDialog : public Dialog {
public:
    using Dialog::Dialog;
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
    std::vector<int> deltas;
    intptr_t windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        messages.emplace_back(message, wParam);
        if (message == WM_NOTIFY) deltas.push_back(reinterpret_cast<const NmUpDown*>(lParam)->delta);
        return Dialog::windowProc(message, wParam, lParam);
    }
};

class Listener : public HostListener {
public:
    std::vector<std::pair<int, ControlChange>> changes;
    void controlChanged(const Control& c, ControlChange change) override {
        changes.emplace_back(c.id, change);
    }
};

class DialogHostTest : public ::testing::Test {
protected:
    VirtualClock clock;
    NullDesktop desktop;
    DialogHost host{smallTemplate(), clock, desktop};
    RecordingDialog dialog{host};
};

TEST_F(DialogHostTest, UserClicksToggleAndNotifyProgramSettersDoNot) {
    Listener listener;
    host.addListener(&listener);
    host.setChecked(10, true);
    EXPECT_TRUE(dialog.messages.empty());
    ASSERT_TRUE(host.userClick(10));
    host.pump();
    EXPECT_FALSE(host.checked(10));
    // One message, the click's: setChecked queued none, though the listener heard of both changes.
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0], std::make_pair(WM_COMMAND, makeWParam(10, BN_CLICKED)));
    EXPECT_EQ(listener.changes.size(), 2u);

    host.userClick(21);
    host.userClick(22);
    host.pump();
    EXPECT_FALSE(host.checked(21));
    EXPECT_TRUE(host.checked(22));
    EXPECT_FALSE(host.checked(10));  // not part of the radio group

    host.enable(50, false);
    EXPECT_FALSE(host.userClick(50));
    // userClick refuses a disabled button, but these raw mouse messages are queued while it is
    // disabled and dispatched after it is enabled again, and they do click: what counts is the
    // state at dispatch.
    host.post(WM_LBUTTONDOWN, 0, 0, 50);
    host.post(WM_LBUTTONUP, 0, 0, 50);
    host.enable(50, true);
    host.pump();
    EXPECT_EQ(dialog.messages.back(), std::make_pair(WM_COMMAND, makeWParam(50, BN_CLICKED)));
}

TEST_F(DialogHostTest, UpDownArrowsFollowTheRangeDirection) {
    host.setRange(30, 0, 15);
    host.userUpDown(30, true);
    // The range 8 to 1 runs downwards, so the up arrow gives -1. The first click keeps its +1
    // although the range changes before pump().
    host.setRange(30, 8, 1);
    host.userUpDown(30, true);
    host.pump();
    EXPECT_EQ(dialog.deltas, (std::vector<int>{1, -1}));
}

TEST_F(DialogHostTest, EditsHonourDigitsOnlyAndTheTypingLimit) {
    host.limitText(40, 4);
    host.userEdit(40, "0c45ff");
    host.pump();
    EXPECT_EQ(host.text(40), "0c45");
    host.setText(40, "longer than four");  // the program is not limited
    EXPECT_EQ(host.text(40), "longer than four");
}

TEST_F(DialogHostTest, DispatchAtMostOneAndQuitIsReportedNotDispatched) {
    host.post(WM_USER, 1);
    host.postQuit(7);
    host.post(WM_USER, 2);
    EXPECT_EQ(host.peekAndDispatchOne(), PeekResult::Dispatched);
    int code = 0;
    // Quit is taken out of the queue in its turn, between the two posts, so one message stays
    // pending.
    EXPECT_EQ(host.peekAndDispatchOne(&code), PeekResult::Quit);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(host.pendingMessages(), 1u);
    EXPECT_EQ(dialog.messages.size(), 1u);
}

TEST_F(DialogHostTest, ModalLoopRunsTimersInVirtualTimeUntilQuit) {
    host.setTimer(5, 100);
    // The timer fires at 100, 200 and 300; the quit at 350 comes before a fourth.
    clock.after(350, [&] { host.postQuit(3); });
    EXPECT_EQ(host.runModal(), 3);
    int timers = 0;
    for (auto& [m, w] : dialog.messages) timers += m == WM_TIMER;
    EXPECT_EQ(timers, 3);
    EXPECT_FALSE(host.isWindow());
}

TEST_F(DialogHostTest, PostingFromAnotherThreadIsSafeAndWakesTheFrontEnd) {
    std::atomic<int> wakeUps{0};
    // The callback can run on the producer's thread, hence the atomic counter.
    host.queue().setWakeUp([&] { ++wakeUps; });
    std::thread producer([&] {
        for (int i = 0; i < 200; ++i) {
            const uint8_t report[16] = {static_cast<uint8_t>(i)};
            host.postData(WM_USER + 1, 254, report, sizeof report);
        }
    });
    size_t seen = 0;
    // Runs beside the producer and also spins while the queue is empty; a lost message would keep
    // it going for ever instead of failing a check.
    while (seen < 200) {
        if (host.peekAndDispatchOne() == PeekResult::Dispatched) ++seen;
    }
    producer.join();
    EXPECT_EQ(dialog.messages.size(), 200u);
    EXPECT_EQ(wakeUps.load(), 200);
}

TEST(RegisteredMessages, SameNameSameNumber) {
    EXPECT_EQ(registerWindowMessage("TaskbarCreated"), registerWindowMessage("TaskbarCreated"));
    EXPECT_NE(registerWindowMessage("TaskbarCreated"), registerWindowMessage("Other"));
    EXPECT_GE(registerWindowMessage("Other"), 0xC000u);
}

}  // namespace
}  // namespace panel::host
