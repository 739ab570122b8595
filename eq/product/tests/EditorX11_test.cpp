// The installed form of the equalizer's editor: TrevkaEQ.so opened by vsthost in a window of the
// host's own under a virtual X server, driven through XTest as a user would.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/GestureChecker.h"
#include "tools/testsupport/HeldDialog.h"
#include "tools/testsupport/TempFolder.h"

namespace {

using testsupport::CommandResult;
using testsupport::quote;
using testsupport::run;

// options: more of vsthost's editor options, already quoted where needed; environment: more
// variables for the host, already quoted (an XDG_CONFIG_HOME there replaces the fresh one). In a
// drag, "waitidle 3" after the press and after each move lets the editor take that step before the
// next (a loaded machine can hold its idle back longer than a step's pause); so does one before the
// release of a click with modifiers.
CommandResult OpenEditor(const std::string& steps, const std::string& options = "",
                         const std::string& environment = "") {
    testsupport::TempFolder config("trevkaeq-x11");
    const std::string server = std::to_string(300 + (getpid() + 211) % 500);
    return run("XDG_CONFIG_HOME=" + quote(config.path().string()) + " " + environment + " xvfb-run -a -n " +
               server + " -s '-screen 0 1024x768x24' " + quote(VSTHOST_PATH) + " editor " +
               quote(TREVKAEQ_PATH) + " --print-edits" + (steps.empty() ? "" : " --input " + quote(steps)) +
               " " + options);
}

// The colour of a pixel of a PNG as 0xRRGGBB; 0xFF000000 when the file cannot be read.
uint32_t PixelOf(const std::string& png, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    uint32_t pixel = 0xFF000000u;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }
    cairo_surface_destroy(s);
    return pixel;
}

int Green(uint32_t pixel) {
    return int((pixel >> 8) & 0xFF);
}

// The --print-edits lines of one parameter, in order.
std::vector<std::string> EditsOf(const std::string& output, int index) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    const std::string suffix = " " + std::to_string(index);
    for (std::string line; std::getline(in, line);) {
        const bool edit = (line.rfind("beginEdit", 0) == 0 || line.rfind("endEdit", 0) == 0) &&
                          line.size() > suffix.size() &&
                          line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (edit || line.rfind("automate" + suffix + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// One gesture exactly: a begin, at least one automation, the end, nothing of it before or after.
void ExpectOneGesture(const std::vector<std::string>& edits, int index) {
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), "beginEdit " + std::to_string(index));
    EXPECT_EQ(edits.back(), "endEdit " + std::to_string(index));
    for (size_t i = 1; i + 1 < edits.size(); ++i) EXPECT_EQ(edits[i].rfind("automate ", 0), 0u) << edits[i];
}

float LastValue(const std::vector<std::string>& edits) {
    return std::stof(edits[edits.size() - 2].substr(edits[edits.size() - 2].rfind(' ')));
}

#define SKIP_WITHOUT_XVFB()                     \
    if (run("command -v xvfb-run").status != 0) \
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)"

}  // namespace

TEST(TrevkaEQEditorX11, DraggingAGainSliderAutomatesTheBandsGain) {
    SKIP_WITHOUT_XVFB();
    // Band 0's left gain slider: its handle rests at the middle (0 dB); drag it up.
    const auto r = OpenEditor(
        "move 259 246; down 1; waitidle 3; move 259 236; waitidle 3; move 259 226; waitidle 3; up 1; "
        "waitedit endEdit 5");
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
    const auto r = OpenEditor(
        "move 312 162; click 1; click 1; waitwindow Value entry; type 2kHz; key Return; waitidle 2");
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t at = r.output.find("automate 10 ");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_NEAR(std::stof(r.output.substr(at + 12)), 0.658f, 0.001f) << r.output;
}

// A busy host idles its editor late (here once a second), so the editor reads both presses of a
// double click in one pass. A double click is timed by when the user pressed: each one opens the
// entry box, and two clicks 600 ms apart (read in one pass too: the first right after an idle
// call) open nothing.
TEST(TrevkaEQEditorX11, UnderAHostThatIdlesOnceASecondEveryDoubleClickOpensTheEntryBox) {
    SKIP_WITHOUT_XVFB();
    std::string steps = "move 312 162; waitidle 1; click 1; wait 600; click 1; nowindow Value entry; ";
    // The frequency text, the width text (which looks at the press's buttons before the base
    // does), the frequency again.
    for (const char* at : {"312 162", "312 183", "312 162"})
        steps += std::string("move ") + at +
                 "; click 1; click 1; waitwindow Value entry; key Escape; "
                 "nowindow Value entry; ";
    const auto r = OpenEditor(steps, "--idle-ms 1000");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("automate "), std::string::npos) << "clicks and Escape change nothing\n"
                                                             << r.output;
}

TEST(TrevkaEQEditorX11, TheEntryBoxOpensBelowTheValueItEdits) {
    SKIP_WITHOUT_XVFB();
    testsupport::TempFolder shots("trevkaeq-x11-box");
    const std::string shot = shots.file("box.png");
    const auto r = OpenEditor("move 312 162; click 1; click 1; waitwindow Value entry; screenshot " + shot +
                              "; key Escape; waitidle 2");
    ASSERT_EQ(r.status, 0) << r.output;
    // The light field right below band 2's frequency text (297..327 x 156..168), which stays in sight.
    auto light = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = PixelOf(shot, x, y);
                count += std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) > 200 ? 1 : 0;  // white
            }
        return count;
    };
    EXPECT_EQ(light(297, 156, 327, 168), 0) << "the edited value is not covered";
    EXPECT_GT(light(290, 172, 340, 188), 200) << "the box lies right below it";
}

TEST(TrevkaEQEditorX11, ModifierGesturesAreOneGestureEach) {
    SKIP_WITHOUT_XVFB();
    // Alt held: a fine drag of band 0's left gain, 20 rows up move a fifth of what they would.
    auto r = OpenEditor(
        "move 259 246; keydown Alt_L; down 1; waitidle 3; move 259 236; waitidle 3; move 259 226; "
        "waitidle 3; up 1; keyup Alt_L; waitedit endEdit 5");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> edits = EditsOf(r.output, 5);
    ExpectOneGesture(edits, 5);
    EXPECT_GT(LastValue(edits), 0.52f) << r.output;
    EXPECT_LT(LastValue(edits), 0.60f) << r.output;

    // Shift+Ctrl on band 0's width text (a low shelf at a 3 dB slope): the reset to a shelf's usual
    // width, 6 dB. (The press is taken before the release and the modifiers' release.)
    r = OpenEditor(
        "move 267 183; keydown Shift_L; keydown Control_L; down 1; waitidle 3; up 1; keyup Control_L; "
        "keyup Shift_L; waitedit endEdit 4",
        "--param 4=0.1");
    ASSERT_EQ(r.status, 0) << r.output;
    edits = EditsOf(r.output, 4);
    EXPECT_EQ(edits, (std::vector<std::string>{"beginEdit 4", "automate 4 0.333", "endEdit 4"})) << r.output;

    // Shift+Ctrl+Alt+left, the support menu's click, with the support menu switched off: the gain
    // slider under it takes it as one (fine) drag.
    r = OpenEditor(
        "move 259 246; keydown Shift_L; keydown Control_L; keydown Alt_L; down 1; waitidle 3; move 259 236; "
        "waitidle 3; up 1; keyup Alt_L; keyup Control_L; keyup Shift_L; waitedit endEdit 5");
    ASSERT_EQ(r.status, 0) << r.output;
    ExpectOneGesture(EditsOf(r.output, 5), 5);
}

// The parameters a record's gestures are about.
std::set<int> GestureIndexes(const std::string& record) {
    std::set<int> indexes;
    std::istringstream words(record);
    for (std::string word; words >> word;)
        if (word[0] == 'b') indexes.insert(std::stoi(word.substr(1)));
    return indexes;
}

TEST(TrevkaEQEditorX11, TheHostHearsOneGesturePerChangedParameterAndNothingElse) {
    SKIP_WITHOUT_XVFB();
    // Band 1's gain sliders are 12 (left, x 296-312) and 13; their handles rest at rows 230-265.
    const std::string raiseLeftGain =
        "move 304 248; down 1; waitidle 3; move 304 230; waitidle 3; up 1; waitedit endEdit 12; ";
    const struct {
        const char* name;
        std::string steps, options;
        std::set<int> changed;
        std::set<int> moved;  // levels the host's own sets moved: told once each, without a gesture
    } cases[] = {
        // Opening with the host's right levels at the bottom: the editor writes nothing back; the
        // differences those sets moved are told once each.
        {"open", "waitidle 3", "--param 50=0 --param 52=0", {}, {58, 59}},
        {"linked gain drag",
         "move 304 248; down 1; waitidle 3; move 304 241; waitidle 3; move 304 234; waitidle 3; "
         "move 304 227; waitidle 3; move 304 220; waitidle 3; up 1; waitedit endEdit 12",
         "",
         {12, 13},
         {}},
        {"click on a gain handle", "move 304 248; down 1; up 1; waitidle 3", "", {}, {}},
        {"copy value to all bands",
         raiseLeftGain + "move 304 260; down 3; up 3; waitwindow Menu; move 380 290; click 1; waitidle 3",
         "",
         {5, 6, 12, 13, 19, 20, 26, 27, 33, 34, 40, 41, 47, 48},
         {}},
        {"copy this band to all bands",
         raiseLeftGain + "move 304 260; down 3; up 3; waitwindow Menu; move 380 330; click 1; waitidle 3",
         "",
         {2, 3, 4, 5, 6, 12, 13, 17, 19, 20, 24, 26, 27, 31, 32, 33, 34, 38, 39, 40, 41, 44, 45, 46, 47, 48},
         {}},
        {"type menu resets the width",
         "move 312 140; down 1; up 1; waitwindow Menu; move 350 210; click 1; "
         "waitidle 3",
         "",
         {9, 11},
         {}},
        {"Shift+Ctrl reset with Link on",
         raiseLeftGain +
             "keydown Shift_L; keydown Control_L; down 1; waitidle 3; up 1; keyup Control_L; keyup Shift_L; "
             "waitidle 3",
         "",
         {12, 13},
         {}},
        {"right-click on a level fader",
         "move 100 122; down 3; up 3; waitidle 2; key Escape; waitidle 2",
         "",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = OpenEditor(c.steps, c.options);
        ASSERT_EQ(r.status, 0) << r.output;
        std::string record = testsupport::RecordFromEditLines(r.output);
        // Each moved level told once, alone; the rest is the action's gestures.
        for (int index : c.moved) {
            const std::string word = "a" + std::to_string(index) + "=";
            const size_t at = record.find(word);
            ASSERT_NE(at, std::string::npos) << record;
            EXPECT_EQ(testsupport::OnlyIndexes(record, {index}).find(' '), std::string::npos) << record;
            const size_t end = record.find(' ', at);
            record.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
        while (!record.empty() && record.back() == ' ') record.pop_back();
        EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
        EXPECT_EQ(GestureIndexes(record), c.changed) << record;
        std::set<int> automated;
        std::istringstream words(record);
        for (std::string word; words >> word;)
            if (word[0] == 'a') automated.insert(std::stoi(word.substr(1)));
        EXPECT_EQ(automated, c.changed) << record;
        // One gesture per parameter for the whole action (the raise before a reset or copy is an
        // action of its own).
        if (c.steps.rfind(raiseLeftGain, 0) == 0) continue;
        for (int index : c.changed)
            EXPECT_EQ(testsupport::OnlyIndexes(record, {index}).find("b" + std::to_string(index), 1),
                      std::string::npos)
                << record;
    }
}

TEST(TrevkaEQEditorX11, ScreenshotsShowOpenMenusAndMetersMovedByAudio) {
    SKIP_WITHOUT_XVFB();
    // Band 0's type menu open: its white items lie over the dark band strip.
    testsupport::TempFolder shots("trevkaeq-x11-shots");
    const std::string menu = shots.file("menu.png");
    auto r = OpenEditor("move 267 140; down 1; up 1; waitwindow Menu; screenshot " + menu +
                        "; key Escape; waitidle 2");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_GT(Green(PixelOf(menu, 300, 190)), 200) << std::hex << PixelOf(menu, 300, 190);

    // A -6 dBFS sine playing: the input meters light; the pictures stay as build artifacts.
    std::filesystem::create_directories(TREVKAEQ_ARTIFACTS);
    for (int program : {0, 9, 13}) {
        SCOPED_TRACE(program);
        const std::string shot =
            std::string(TREVKAEQ_ARTIFACTS) + "/trevkaeq_program_" + std::to_string(program) + ".png";
        std::filesystem::remove(shot);
        r = OpenEditor("", "--program " + std::to_string(program) +
                               " --play-sine -6 --seconds 2 --screenshot " + quote(shot));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_GT(Green(PixelOf(shot, 60, 40)), 150) << std::hex << PixelOf(shot, 60, 40);
        EXPECT_GT(Green(PixelOf(shot, 60, 51)), 150) << std::hex << PixelOf(shot, 60, 51);
    }
}

// A user's preset folder (made by the setup tool) and a stand-in zenity that records each start
// and keeps its file dialog open until the file `release` appears (a screenshot the host takes
// when the test's script has got that far), then names "Mine"; after 20 s it gives up.
class SavePresetX11 : public ::testing::Test {
protected:
    void SetUp() override {
        const CommandResult setup = run("XDG_CONFIG_HOME=" + quote(folder.file("config")) + " " +
                                        quote(TREVKAEQ_SETUP_PATH) + " " + quote(folder.file("presets")));
        ASSERT_EQ(setup.status, 0) << setup.output;
        const std::string zenity = folder.write(
            "bin/zenity", "#!/bin/sh\necho \"start $$\" >> " + quote(folder.file("calls")) +
                              "\ncase \" $* \" in *\" --file-selection \"*) ;; *) echo Yes; exit 0;; esac\n"
                              "i=0; while [ ! -e " +
                              quote(release) +
                              " ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done\n"
                              "[ -e " +
                              quote(release) + " ] || exit 1\necho answered >> " +
                              quote(folder.file("calls")) + "\necho " + quote(folder.file("presets/Mine")) +
                              "\n");
        chmod(zenity.c_str(), 0755);
    }
    CommandResult Open(const std::string& steps) {
        return OpenEditor(steps, "",
                          "XDG_CONFIG_HOME=" + quote(folder.file("config")) +
                              " PATH=" + quote(folder.file("bin") + ":" + std::string(std::getenv("PATH"))));
    }
    std::vector<std::string> Calls() {
        std::ifstream in(folder.file("calls"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testsupport::TempFolder folder{"trevkaeq-x11-save"};
    const std::string release = folder.file("release.png");
    // The preset button, then "Save Preset" in its menu.
    const std::string openSave = "move 40 320; click 1; waitwindow Menu; movein 60 31 Menu; click 1; ";
};

TEST_F(SavePresetX11, TheHostKeepsIdlingWhileTheDialogIsOpenAndTheFileIsWrittenWhenItAnswers) {
    SKIP_WITHOUT_XVFB();
    // 20 idles the host makes while the stand-in is open, then the picture that lets it answer
    // (in that order), then idles to take the answer.
    const auto r = Open(openSave + "waitidle 20; screenshot " + release + "; waitidle 50");
    ASSERT_EQ(r.status, 0) << "every wait met: the host's calls returned while the dialog ran\n" << r.output;
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("start ", 0), 0u);
    EXPECT_EQ(calls[1], "answered");
    ASSERT_TRUE(std::filesystem::exists(folder.file("presets/Mine.gpf"))) << r.output;
    EXPECT_GT(std::filesystem::file_size(folder.file("presets/Mine.gpf")), 100u);
}

TEST_F(SavePresetX11, ClosingTheEditorEndsTheOpenDialogAndWritesNothing) {
    SKIP_WITHOUT_XVFB();
    const auto r = Open(openSave + "waitidle 10; close");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 1u) << "the dialog was open when the editor closed";
    const std::string pid = calls[0].substr(6);
    EXPECT_FALSE(testsupport::ProcessExists(std::stoi(pid))) << "the stand-in " << pid << " still runs";
    std::ofstream(release) << "late";
    EXPECT_FALSE(std::filesystem::exists(folder.file("presets/Mine.gpf")));
}
