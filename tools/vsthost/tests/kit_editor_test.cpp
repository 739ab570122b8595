// The GUI kit in real X11 windows: the kit-made test editor opened by vsthost in a window of its
// own under a virtual X server, driven through XTest as a user would drive it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "tools/testsupport/TempFolder.h"
#include "tools/vsthost/tests/TestFiles.h"

namespace vsthost {
namespace {

using testing::quote;
using testing::run;

struct Session {
    int status = -1;
    std::string output;  // vsthost's: the edit gestures and automation the host received
    std::string log;     // the editor's own account
};

// Opens the test editor with scripted input; extra goes before the command (environment).
Session openEditor(const std::string& steps, const std::string& extra = "") {
    testsupport::TempFolder dir{"vsthost-kit-test"};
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
    const Session s = openEditor("move 50 60; down 1; move 50 40; move 50 20; up 1");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.output.find("beginEdit 0\nautomate 0 0.600\nautomate 0 0.700\nendEdit 0\n"),
              std::string::npos)
        << s.output;
}

TEST(KitEditor, QuickClickCountsAndAWheelNotchStepsOnlyTheControlUnderThePointer) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor("move 200 40; click 1; move 130 50; wheel 1; wheel -2");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("changed 2 1.000"), std::string::npos)
        << s.log;  // press and release queued together
    EXPECT_NE(s.log.find("changed 1 0.600\nchanged 1 0.500\nchanged 1 0.400\n"), std::string::npos) << s.log;
    EXPECT_EQ(s.log.find("changed 0"), std::string::npos) << s.log;  // the other knob stays
}

TEST(KitEditor, CascadingMenuChoiceFromALazilyFilledSubmenuReachesTheListener) {
    SKIP_WITHOUT_XVFB();
    const Session chosen =
        openEditor("move 50 110; click 1; move 60 150; move 60 170; move 150 170; move 150 190; click 1");
    ASSERT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_NE(chosen.log.find("popupOpening More\nchanged 3 1.000\nmenu Lazy 2\n"), std::string::npos)
        << chosen.log;

    const Session escaped = openEditor("move 50 110; click 1; move 60 130; key Escape; wait 50");
    ASSERT_EQ(escaped.status, 0) << escaped.output;
    EXPECT_EQ(escaped.log.find("menu"), std::string::npos) << escaped.log;
    const Session outside = openEditor("move 50 110; click 1; move 350 280; click 1");
    EXPECT_EQ(outside.log.find("menu"), std::string::npos) << outside.log;
}

TEST(KitEditor, TextFieldCommitsOnReturnAndRestoresOnEscape) {
    SKIP_WITHOUT_XVFB();
    const Session s =
        openEditor("move 250 110; click 1; type 1,5; key Return; move 250 110; click 1; type 9; key Escape");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("text 1,5\n"), std::string::npos) << s.log;
    EXPECT_EQ(s.log.find("text 9"), std::string::npos) << s.log;
    // Each edit is one gesture of the field's tag.
    EXPECT_NE(s.output.find("beginEdit 4\nendEdit 4\nbeginEdit 4\nendEdit 4\n"), std::string::npos)
        << s.output;
}

TEST(KitEditor, PopupWindowOpensAtHundredHundredMovesAndItsCloseBoxHidesIt) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor("move 40 160; click 1; wait 100; closebox Test popup; wait 100");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("popup shown 100 100\npopup moved 250 200\npopup close box\n"), std::string::npos)
        << s.log;
}

TEST(KitEditor, ValueEntryBoxAnswersOneOnReturnAndTwoOnAClickOutside) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor(
        "move 100 160; click 1; wait 100; type 42; key Return; wait 50; move 100 160; click 1; wait 100; "
        "move 350 280; click 1");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("entry 1 42\n"), std::string::npos) << s.log;
    EXPECT_NE(s.log.find("entry 2 1.0\n"), std::string::npos) << s.log;
}

TEST(KitEditor, FileDialogRunsZenityWithAnArgumentVector) {
    SKIP_WITHOUT_XVFB();
    testsupport::TempFolder dir{"vsthost-kit-test"};
    const std::string args = dir.file("args.txt");
    std::ofstream(dir.file("zenity")) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                      << quote(args) << "\necho '/tmp/chosen dir/Preset.fxp'\n";
    chmod(dir.file("zenity").c_str(), 0755);
    const Session s =
        openEditor("move 160 160; click 1; wait 200", "PATH=" + quote(dir.file("")) + ":\"$PATH\"");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.log.find("file 1 /tmp/chosen dir/Preset.fxp\n"), std::string::npos) << s.log;
    std::ifstream in(args);
    std::stringstream text;
    text << in.rdbuf();
    // The title and the proposed name with quotes, spaces and shell characters each stay one argument.
    EXPECT_EQ(text.str(),
              "--file-selection\n--title=Save \"preset\"; $(x)\n--save\n--confirm-overwrite\n"
              "--filename=/tmp/my presets/Hall $1.fxp\n--file-filter=Preset File | *.fxp\n--file-filter=All "
              "files | *\n");
}

TEST(KitEditor, HostClosingTheEditorInTheMiddleOfADragEndsTheDragCleanly) {
    SKIP_WITHOUT_XVFB();
    const Session s = openEditor("move 50 60; down 1; move 50 40; close; wait 100; up 1");
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(s.output.find("beginEdit 0\nautomate 0 0.600\nendEdit 0\n"), std::string::npos) << s.output;
    EXPECT_NE(s.log.find("close\n"), std::string::npos) << s.log;
}

}  // namespace
}  // namespace vsthost
