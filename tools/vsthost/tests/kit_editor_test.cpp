// The GUI kit in real X11 windows: the kit-made test editor opened by vsthost in a window of its
// own under a virtual X server, driven through XTest as a user would drive it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/Command.h"

namespace vsthost {
namespace {

using testsupport::quote;
using testsupport::run;

struct Session {
    int status = -1;
    std::string output;  // vsthost's: the edit gestures and automation the host received
    std::string log;     // the editor's own account
};

// Opens the test editor with scripted input; extra goes before the command (environment).
Session openEditor(const std::string& steps, const std::string& extra = "") {
    testsupport::TempFolder dir{"vsthost-x11"};
    const std::string log = dir.file("editor.log");
    const std::string server = std::to_string(300 + getpid() % 500);
    const auto r = run(extra + " TESTKIT_LOG=" + quote(log) + " xvfb-run -a -n " + server +
                       " -s '-screen 0 1024x768x24' " + quote(VSTHOST_PATH) + " editor " +
                       quote(TESTKITPLUGIN_PATH) + " --print-edits --input " + quote(steps));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {r.status, r.output, text.str()};
}

#define SKIP_WITHOUT_XVFB()                     \
    if (run("command -v xvfb-run").status != 0) \
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)"

TEST(KitEditor, DragMovesTheKnobAndTheHostHearsItBracketedByBeginAndEndEdit) {
    SKIP_WITHOUT_XVFB();
    // Linear mode: 200 pixels up is the whole range, so 10 and 20 pixels up are 0.05 and 0.1 up
    // from 0.5. Each place is awaited before the next move, so none is skipped.
    const Session s = openEditor(
        "move 50 60; down 1; waitedit beginEdit 0; move 50 50; waitedit automate 0 0.550; move 50 40; "
        "waitedit automate 0 0.600; up 1; waitedit endEdit 0");
    ASSERT_EQ(s.status, 0) << s.output;
    // One gesture; the automation inside it ends at the last place.
    const size_t begin = s.output.find("beginEdit 0\n");
    const size_t between = s.output.find("automate 0 0.550\n");
    const size_t last = s.output.find("automate 0 0.600\nendEdit 0\n");
    ASSERT_NE(begin, std::string::npos) << s.output;
    ASSERT_NE(last, std::string::npos) << s.output;
    EXPECT_LT(begin, between);
    EXPECT_LT(between, last);
    EXPECT_EQ(s.output.find("beginEdit", begin + 1), std::string::npos) << s.output;
}

TEST(KitEditor, QuickClickCountsAndAWheelNotchStepsOnlyTheControlUnderThePointer) {
    SKIP_WITHOUT_XVFB();
    const Session s =
        openEditor("move 200 40; click 1; move 130 50; wheel 1; wheel -2; waitedit automate 1 0.400");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("changed 2 1.000"), std::string::npos)
        << s.log;  // press and release queued together
    EXPECT_NE(s.log.find("changed 1 0.600\nchanged 1 0.500\nchanged 1 0.400\n"), std::string::npos) << s.log;
    EXPECT_EQ(s.log.find("changed 0"), std::string::npos) << s.log;  // the other knob stays
}

TEST(KitEditor, CascadingMenuChoiceFromALazilyFilledSubmenuReachesTheListener) {
    SKIP_WITHOUT_XVFB();
    const Session chosen = openEditor(
        "move 50 110; click 1; waitwindow Menu; move 60 150; move 60 170; move 150 170; move 150 190; click "
        "1; waitidle 2");
    ASSERT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_NE(chosen.log.find("popupOpening More\nchanged 3 1.000\nmenu Lazy 2\n"), std::string::npos)
        << chosen.log;

    // Once the menu has gone, a wheel notch on the second knob is the marker: a choice the menu
    // made would be in the log before it.
    const std::string marker = "waitidle 2; move 130 50; wheel 1; waitedit automate 1 0.600";
    const Session escaped =
        openEditor("move 50 110; click 1; waitwindow Menu; move 60 130; key Escape; " + marker);
    ASSERT_EQ(escaped.status, 0) << escaped.output;
    EXPECT_NE(escaped.log.find("changed 1 0.600\n"), std::string::npos) << escaped.log;
    EXPECT_EQ(escaped.log.find("menu"), std::string::npos) << escaped.log;
    const Session outside =
        openEditor("move 50 110; click 1; waitwindow Menu; move 350 280; click 1; " + marker);
    ASSERT_EQ(outside.status, 0) << outside.output;
    EXPECT_NE(outside.log.find("changed 1 0.600\n"), std::string::npos) << outside.log;
    EXPECT_EQ(outside.log.find("menu"), std::string::npos) << outside.log;
}

TEST(KitEditor, MenuFollowsTheKeyboard) {
    SKIP_WITHOUT_XVFB();
    // Down to Beta, Down to More, Right into it (Lazy 1), Down to Lazy 2, Up again, Return.
    const Session s = openEditor(
        "move 300 250; waitidle 2; move 50 110; click 1; waitwindow Menu; move 300 250; key Down; "
        "key Down; key Down; key Right; key Down; key Up; key Return; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("menu Lazy 1\n"), std::string::npos) << s.log;
}

TEST(KitEditor, MenuLongerThanTheScreenScrollsToItsLastItem) {
    SKIP_WITHOUT_XVFB();
    // 4095 items; Up from nothing highlighted wraps to the last one, which scrolls into view.
    const Session s = openEditor("move 250 160; click 1; waitwindow Menu; key Up; key Return; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("changed 8 4094.000\nmenu Item 4095\n"), std::string::npos) << s.log;
}

TEST(KitEditor, HoverIsOverTheFrameWindowOnlyWhereNoOtherWindowCoversIt) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor(
        "move 50 200; waitidle 2; move 600 500; waitidle 2; move 250 110; click 1; waitwindow Text field; "
        "waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    // In, out of the editor, in again, then over the open text field: no longer over the frame.
    EXPECT_NE(s.log.find("open\nhover in\nhover out\nhover in\nhover out\nclose\n"), std::string::npos)
        << s.log;
}

TEST(KitEditor, TextFieldCommitsOnReturnAndRestoresOnEscape) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor(
        "move 250 110; click 1; waitwindow Text field; type 1,5; key Return; move 250 110; click 1; "
        "waitwindow Text field; "
        "type 9; key Escape; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("text 1,5\n"), std::string::npos) << s.log;
    EXPECT_EQ(s.log.find("text 9"), std::string::npos) << s.log;
    // Each edit is one gesture of the field's tag.
    EXPECT_NE(s.output.find("beginEdit 4\nendEdit 4\nbeginEdit 4\nendEdit 4\n"), std::string::npos)
        << s.output;
}

TEST(KitEditor, ClickElsewhereInTheFrameEndsTheEditAsReturnDoes) {
    SKIP_WITHOUT_XVFB();
    const Session s =
        openEditor("move 250 110; click 1; waitwindow Text field; type 7; move 200 40; click 1; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("text 7\nchanged 2 1.000\n"), std::string::npos) << s.log;
}

TEST(KitEditor, PopupWindowOpensAtHundredHundredMovesAndItsCloseBoxHidesIt) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor("move 40 160; click 1; closebox Test popup; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("popup shown 100 100\npopup moved 250 200\npopup close box\n"), std::string::npos)
        << s.log;
}

TEST(KitEditor, ValueEntryBoxAnswersOneOnReturnAndTwoOnEscapeOrAClickOutside) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor(
        "move 100 160; click 1; waitwindow Value entry; type 42; key Return; waitidle 2; "
        "move 100 160; click 1; waitwindow Value entry; type 7; key Escape; waitidle 2; "
        "move 100 160; click 1; waitwindow Value entry; move 350 280; click 1; waitidle 2");
    ASSERT_EQ(s.status, 0) << s.output;
    // The button toggles on each click, so the box opens on each.
    EXPECT_NE(s.log.find("entry 1 42\nchanged 6 0.000\nentry 2 1.0\nchanged 6 1.000\nentry 2 1.0\n"),
              std::string::npos)
        << s.log;
}

TEST(KitEditor, FileDialogRunsZenityWithAnArgumentVector) {
    SKIP_WITHOUT_XVFB();
    testsupport::TempFolder dir{"vsthost-x11"};
    const std::string args = dir.file("args.txt");
    std::ofstream(dir.file("zenity")) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                      << quote(args) << "\necho '/tmp/chosen dir/Preset.fxp'\n";
    chmod(dir.file("zenity").c_str(), 0755);
    const Session s =
        openEditor("move 160 160; click 1; waitidle 2", "PATH=" + quote(dir.path().string()) + ":\"$PATH\"");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("file 1 /tmp/chosen dir/Preset.fxp\n"), std::string::npos) << s.log;
    std::ifstream in(args);
    std::stringstream text;
    text << in.rdbuf();
    // The title and the proposed name with quotes, spaces and shell characters each stay one argument;
    // the dialog stays with the host's window without being modal for it.
    const std::string expected =
        "--file-selection\n--title=Save \"preset\"; $(x)\n--attach=ID\n--save\n"
        "--confirm-overwrite\n--filename=/tmp/my presets/Hall $1.fxp\n"
        "--file-filter=Preset File | *.fxp\n--file-filter=All files | *\n";
    std::string arguments = text.str();
    const size_t id = arguments.find("--attach=") + 9;
    const size_t idEnd = arguments.find_first_not_of("0123456789", std::min(id, arguments.size()));
    if (id > 9 && idEnd > id) arguments.replace(id, idEnd - id, "ID");  // the host window's id
    EXPECT_EQ(arguments, expected);
}

TEST(KitEditor, HostClosingTheEditorInTheMiddleOfADragEndsTheDragCleanly) {
    SKIP_WITHOUT_XVFB();
    // The gesture's end is awaited before the button goes up: the host's close ends the drag.
    const Session s = openEditor(
        "move 50 60; down 1; move 50 40; waitedit automate 0 0.600; close; waitedit endEdit 0; up 1");
    ASSERT_EQ(s.status, 0) << s.output;
    // The drag's gesture still ends (the knob was being dragged when the editor went).
    const size_t begin = s.output.find("beginEdit 0\n");
    ASSERT_NE(begin, std::string::npos) << s.output;
    EXPECT_NE(s.output.find("endEdit 0\n", begin), std::string::npos) << s.output;
    EXPECT_NE(s.log.find("close\n"), std::string::npos) << s.log;
}

TEST(KitEditor, AnEditThatNeverComesFailsTheRunAfterItsWaitRunsOut) {
    SKIP_WITHOUT_XVFB();
    // Nothing here edits the second knob: the wait runs out (15 s), the rest plays, the run fails.
    const Session s = openEditor("move 200 40; click 1; waitedit endEdit 1; move 130 50; wheel 1");
    EXPECT_EQ(s.status, 1) << s.output;
    EXPECT_NE(s.output.find("waitedit endEdit 1: still waiting"), std::string::npos) << s.output;
    EXPECT_NE(s.output.find("automate 1 0.600\n"), std::string::npos) << s.output;
}

TEST(KitEditor, AWindowThatNeverShowsFailsTheRunAtItsStepAndSaysWhichWindow) {
    SKIP_WITHOUT_XVFB();
    // A plain click on the first knob opens nothing: the wait runs out (15 s) and the run stops
    // there, so the wheel step after it never reaches the second knob.
    const Session s = openEditor("move 200 40; click 1; waitwindow Value entry; move 130 50; wheel 1");
    EXPECT_EQ(s.status, 1) << s.output;
    EXPECT_NE(s.output.find("step \"waitwindow Value entry\" failed: no window \"Value entry\" showed"),
              std::string::npos)
        << s.output;
    EXPECT_EQ(s.output.find("automate 1 "), std::string::npos) << s.output;
}

TEST(KitEditor, FiftyOpenAndCloseCyclesLeaveNothingOpen) {
    SKIP_WITHOUT_XVFB();
    // In an AddressSanitizer build the leak checker also fails the run for memory left behind.
    const std::string server = std::to_string(300 + getpid() % 500);
    const auto r = run("xvfb-run -a -n " + server + " -s '-screen 0 1024x768x24' " + quote(VSTHOST_PATH) +
                       " editor " + quote(TESTKITPLUGIN_PATH) + " --cycles 50");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("opened and closed the editor 50 times"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vsthost
