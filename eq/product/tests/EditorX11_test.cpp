// The installed form of the equalizer's editor: TrevkaEQ.so opened by vsthost in a window of the
// host's own under a virtual X server, driven through XTest as a user would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using testsupport::CommandResult;
using testsupport::quote;
using testsupport::run;

CommandResult OpenEditor(const std::string& steps) {
    testsupport::TempFolder config("trevkaeq-x11");
    const std::string server = std::to_string(300 + (getpid() + 211) % 500);
    return run("XDG_CONFIG_HOME=" + quote(config.path().string()) + " xvfb-run -a -n " + server +
               " -s '-screen 0 1024x768x24' " + quote(VSTHOST_PATH) + " editor " + quote(TREVKAEQ_PATH) +
               " --print-edits --input " + quote(steps));
}

#define SKIP_WITHOUT_XVFB()                     \
    if (run("command -v xvfb-run").status != 0) \
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)"

}  // namespace

TEST(TrevkaEQEditorX11, DraggingAGainSliderAutomatesTheBandsGain) {
    SKIP_WITHOUT_XVFB();
    // Band 0's left gain slider: its handle rests at the middle (0 dB); drag it up.
    const auto r = OpenEditor("move 259 246; down 1; move 259 236; move 259 226; up 1; wait 200");
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t begin = r.output.find("beginEdit 5\n");
    const size_t automate = r.output.find("automate 5 ");
    const size_t end = r.output.find("endEdit 5\n");
    ASSERT_NE(begin, std::string::npos) << r.output;
    ASSERT_NE(automate, std::string::npos) << r.output;
    ASSERT_NE(end, std::string::npos) << r.output;
    EXPECT_LT(begin, automate);
    EXPECT_LT(automate, end);
    EXPECT_GT(std::stof(r.output.substr(automate + 11)), 0.5f);  // louder than 0 dB
}

TEST(TrevkaEQEditorX11, AValueTypedIntoTheEntryBoxArrives) {
    SKIP_WITHOUT_XVFB();
    // Double-click band 1's frequency text, type "2kHz", Return: 2000 Hz on the log travel.
    const auto r = OpenEditor("move 312 162; click 1; click 1; wait 300; type 2kHz; key Return; wait 300");
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t at = r.output.find("automate 10 ");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_NEAR(std::stof(r.output.substr(at + 12)), 0.658f, 0.001f) << r.output;
}
