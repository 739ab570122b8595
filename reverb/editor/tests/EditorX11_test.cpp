// The plug-in's editor in a real X11 window: vsthost opens it under a virtual X server and drives
// it through XTest as a user would, and saves screenshots into the build's artifacts folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <unistd.h>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = boost::filesystem;

namespace {

using Result = testsupport::CommandResult;
using testsupport::quote;

std::string Artifact(const std::string& name) {
    fs::create_directories(KELMORA_ARTIFACTS);
    return std::string(KELMORA_ARTIFACTS) + "/" + name;
}

class EditorX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::run("command -v xvfb-run").status != 0)
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
        // The plug-in's preferences and factory programs in a data folder of the test's own.
        const std::string presets = temp.makeFolder("data/Kelmora/Reverb/Presets");
        fs::path source = fs::path(KELMORA_SOURCE) / "reverb/presets/factory";
        for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
            const fs::path relative = fs::relative(it->path(), source);
            if (fs::is_directory(it->path()))
                fs::create_directories(fs::path(presets) / relative);
            else if (it->path().extension() == ".fxp")
                fs::copy_file(it->path(), fs::path(presets) / relative);
        }
    }

    // Opens the editor in vsthost with scripted input; the output lists the host's edit gestures
    // and automation.
    Result Editor(const std::string& arguments) {
        const std::string server = std::to_string(200 + getpid() % 700);
        return testsupport::run("XDG_DATA_HOME=" + quote(temp.file("data")) + " xvfb-run -a -n " + server +
                                " -s '-screen 0 1280x1024x24' " + quote(VSTHOST_PATH) + " editor " +
                                quote(KELMORA_PLUGIN) + " --print-edits " + arguments);
    }

    testsupport::TempFolder temp{"kelmora-x11"};
};

TEST_F(EditorX11Test, MainPageShowsInTheHostsWindow) {
    const std::string shot = Artifact("kelmora_x11_main.png");
    fs::remove(shot);
    const Result r = Editor("--seconds 0.4 --screenshot " + quote(shot));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 20000u);  // a drawn page, not a blank window
}

TEST_F(EditorX11Test, SetupButtonShowsTheOptionsPage) {
    const std::string main = Artifact("kelmora_x11_main_before_setup.png");
    const std::string options = Artifact("kelmora_x11_options.png");
    ASSERT_EQ(Editor("--seconds 0.3 --screenshot " + quote(main)).status, 0);
    const Result r = Editor("--screenshot " + quote(options) + " --input " +
                            quote("wait 300; move 694 13; click 1; wait 300"));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(options));
    EXPECT_NE(fs::file_size(options), fs::file_size(main));
}

TEST_F(EditorX11Test, KnobDragAutomatesBetweenBeginAndEndEdit) {
    const Result r = Editor(
        "--input " + quote("wait 300; move 630 380; down 1; move 630 360; move 630 340; up 1; wait 100"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::size_t begin = r.output.find("beginEdit 16\nautomate 16 ");
    ASSERT_NE(begin, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("endEdit 16", begin), std::string::npos) << r.output;
}

TEST_F(EditorX11Test, DoubleClickOpensThePopupEditorAndItsCloseBoxHidesIt) {
    // A double-click on the Modulation knob, then the popup's default button at (100, 100) +
    // (70, 92); after the close box the same spot is the Room Size slider of the main window.
    const Result r = Editor(
        "--input " + quote("wait 300; move 630 380; click 1; click 1; wait 300; move 170 192; click 1; "
                           "wait 200; closebox Kelmora Reverb Modulation [ % ]; wait 300; "
                           "move 170 192; click 1; wait 100"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::size_t popup = r.output.find("beginEdit 16\nautomate 16 0.200\nendEdit 16");
    ASSERT_NE(popup, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("beginEdit 4", popup), std::string::npos) << r.output;
}

TEST_F(EditorX11Test, RightClickOpensThePopupToo) {
    // The Decay handle; the popup's maximum button sets Decay to its maximum.
    const Result r = Editor(
        "--input " + quote("wait 300; move 232 57; click 3; wait 300; move 170 160; click 1; wait 100"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("beginEdit 3\nautomate 3 1.000"), std::string::npos) << r.output;
}

TEST_F(EditorX11Test, FactoryMenuLoadsAProgramAndShowsItsName) {
    const std::string before = Artifact("kelmora_x11_before_menu.png");
    const std::string after = Artifact("kelmora_x11_factory_menu.png");
    ASSERT_EQ(Editor("--seconds 0.3 --screenshot " + quote(before)).status, 0);
    // Preset Handling, down to "Factory", into "Halls", its first program.
    const Result r =
        Editor("--screenshot " + quote(after) + " --input " +
               quote("wait 300; move 498 13; click 1; wait 200; key Down; key Down; key Down; key Down; "
                     "key Right; wait 100; key Down; key Right; wait 100; key Return; wait 300"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(fs::file_size(after), fs::file_size(before));
}

TEST_F(EditorX11Test, HostClosesTheEditorDuringADrag) {
    const Result r =
        Editor("--input " + quote("wait 300; move 630 380; down 1; move 630 360; close; wait 100"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("beginEdit 16"), std::string::npos) << r.output;
}

TEST_F(EditorX11Test, TwoInstancesOpenTheirEditorsSideBySide) {
    const std::string a = Artifact("kelmora_x11_first.png");
    const std::string b = Artifact("kelmora_x11_second.png");
    const std::string server = std::to_string(200 + getpid() % 700);
    const std::string host =
        quote(VSTHOST_PATH) + " editor " + quote(KELMORA_PLUGIN) + " --seconds 0.6 --screenshot ";
    const Result r = testsupport::run("XDG_DATA_HOME=" + quote(temp.file("data")) + " xvfb-run -a -n " +
                                      server + " -s '-screen 0 1280x1024x24' sh -c " +
                                      quote(host + quote(a) + " & " + host + quote(b) + " && wait"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
}

}  // namespace
