// The framework's test plug-in editor in a real X11 window: vsthost opens it under a virtual X
// server and drives it through XTest as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using testsupport::CommandResult;
using testsupport::quote;
using testsupport::run;

using testsupport::TempFolder;

// vsthost's output: the edit gestures and automation the editor sent the host. In a drag,
// "waitidle 3" after the press and after each move lets the editor take that step before the next
// (a loaded machine can hold its idle back longer than a step's pause).
CommandResult openEditor(const std::string& options) {
    TempFolder config;
    const std::string server = std::to_string(200 + getpid() % 500);
    return run("XDG_CONFIG_HOME=" + quote(config.path().string()) + " xvfb-run -a -n " + server +
               " -s '-screen 0 1024x768x24' " + quote(VSTHOST_PATH) + " editor " + quote(GPFEDITOR_PATH) +
               " " + options);
}

#define SKIP_WITHOUT_XVFB()                     \
    if (run("command -v xvfb-run").status != 0) \
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)"

TEST(GPFEditorX11, OpensInAForeignWindowAtTheBackgroundsSize) {
    SKIP_WITHOUT_XVFB();
    TempFolder dir;
    const std::string picture = dir.file("editor.png");
    const auto r = openEditor("--seconds 0.5 --screenshot " + quote(picture));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto size = run("identify -format '%w %h' " + quote(picture));
    if (size.status == 0) {
        EXPECT_EQ(size.output, "594 359");
    }
}

TEST(GPFEditorX11, PopupMenuChoiceReachesTheParameter) {
    SKIP_WITHOUT_XVFB();
    // The popup button, then the second entry's submenu ("Mute = OFF") and its " ON".
    const auto r = openEditor(
        "--print-edits --input 'move 380 118; click 1; waitwindow Menu; key Down; key Down; key Right; "
        "key Down; key Return; waitedit endEdit 1'");
    ASSERT_EQ(r.status, 0) << r.output;
    // A gesture of the chosen parameter, not one of the button's own index around it.
    const size_t choice = r.output.find("beginEdit 1\nautomate 1 1.000\nendEdit 1\n");
    EXPECT_NE(choice, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("endEdit 5", choice), std::string::npos) << r.output;
    // The popup itself sits on a private parameter (5), which the host does not know.
    EXPECT_EQ(r.output.find("Edit 5\n"), std::string::npos) << r.output;
}

TEST(GPFEditorX11, ValueTypedIntoTheEntryBoxArrives) {
    SKIP_WITHOUT_XVFB();
    // A double click on the gain text opens the box; "-6,5" is -6.5 dB of -24..12.
    const auto r = openEditor(
        "--print-edits --input 'move 70 128; click 1; click 1; waitwindow Value entry; type -6,5; key "
        "Return; "
        "waitidle 2'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("automate 0 0.486\n"), std::string::npos) << r.output;
}

TEST(GPFEditorX11, DragOnTheGainTextIsOneGesture) {
    SKIP_WITHOUT_XVFB();
    // 0 dB is 0.667; 20 pixels up add 0.2 of the range.
    const auto r = openEditor(
        "--print-edits --input 'move 70 128; down 1; waitidle 3; move 70 118; waitidle 3; "
        "move 70 108; waitidle 3; up 1; waitedit endEdit 0'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("beginEdit 0\nautomate 0 0.767\nautomate 0 0.867\nendEdit 0\n"),
              std::string::npos)
        << r.output;
}

}  // namespace
