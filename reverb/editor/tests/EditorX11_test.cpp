// The plug-in's editor in a real X11 window: vsthost opens it under a virtual X server and drives
// it through XTest as a user would, and saves screenshots into the build's artifacts folder.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include <boost/filesystem/operations.hpp>
#include <unistd.h>

#include "tools/testsupport/Command.h"
#include "tools/testsupport/GestureChecker.h"
#include "tools/testsupport/TempFolder.h"

namespace fs = boost::filesystem;

namespace {

using Result = testsupport::CommandResult;
using testsupport::quote;

std::string Artifact(const std::string& name) {
    fs::create_directories(KELMORA_ARTIFACTS);
    return std::string(KELMORA_ARTIFACTS) + "/" + name;
}

// A PNG's pixels (0xRRGGBB).
class Picture {
public:
    explicit Picture(const std::string& path) {
        cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
            w = cairo_image_surface_get_width(png);
            h = cairo_image_surface_get_height(png);
            const int stride = cairo_image_surface_get_stride(png);
            const unsigned char* data = cairo_image_surface_get_data(png);
            for (int y = 0; y < h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
                pixels.insert(pixels.end(), row, row + w);
            }
            for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
        }
        cairo_surface_destroy(png);
    }
    int width() const { return w; }
    int height() const { return h; }
    std::uint32_t at(int x, int y) const { return pixels[size_t(y * w + x)]; }
    // How many different colours a rectangle holds: a drawn page has thousands, a blank one one.
    size_t colours(int left, int top, int right, int bottom) const {
        std::set<std::uint32_t> seen;
        for (int y = top; y < bottom && y < h; ++y)
            for (int x = left; x < right && x < w; ++x) seen.insert(at(x, y));
        return seen.size();
    }
    size_t colours() const { return colours(0, 0, w, h); }

private:
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
};

// The page picture the editor draws its controls on.
Picture PagePicture(int id) {
    return Picture(std::string(KELMORA_ART) + "/" + std::to_string(id) + ".png");
}

// Of the points of a coarse grid where the main and the options page pictures differ, the share
// at which the screenshot shows `page`'s picture.
double ShareShowing(const Picture& shot, const Picture& page, const Picture& other) {
    int differing = 0, matching = 0;
    for (int y = 2; y < page.height(); y += 7)
        for (int x = 2; x < page.width(); x += 7) {
            if (page.at(x, y) == other.at(x, y)) continue;
            ++differing;
            matching += shot.at(x, y) == page.at(x, y);
        }
    return differing == 0 ? 0.0 : double(matching) / differing;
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
    // and automation. In a drag, "waitidle 3" after the press and after each move lets the editor
    // take that step before the next: a loaded machine can hold its idle back longer than a step's
    // pause, and a press read after the release is a click without movement. So does one before a
    // modifier of a click goes up.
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
    const Picture main(shot);
    ASSERT_EQ(main.width(), 750);
    ASSERT_EQ(main.height(), 465);
    EXPECT_GT(main.colours(), 500u);  // a drawn page, not a blank window
    EXPECT_GT(ShareShowing(main, PagePicture(10100), PagePicture(10200)), 0.6);
}

TEST_F(EditorX11Test, SetupButtonShowsTheOptionsPage) {
    const std::string options = Artifact("kelmora_x11_options.png");
    const Result r = Editor("--screenshot " + quote(options) + " --input " +
                            quote("waitidle 2; move 694 13; click 1; waitidle 2"));
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture shot(options);
    ASSERT_EQ(shot.width(), 750);
    // Where the two page pictures differ, the window shows the options page's, not the main page's.
    EXPECT_GT(ShareShowing(shot, PagePicture(10200), PagePicture(10100)), 0.6);
    EXPECT_LT(ShareShowing(shot, PagePicture(10100), PagePicture(10200)), 0.2);
}

TEST_F(EditorX11Test, KnobDragAutomatesBetweenBeginAndEndEdit) {
    const Result r = Editor("--input " + quote("waitidle 2; move 630 380; down 1; waitidle 3; "
                                               "move 630 360; waitidle 3; move 630 340; waitidle 3; "
                                               "up 1; waitedit endEdit 16"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::size_t begin = r.output.find("beginEdit 16\nautomate 16 ");
    ASSERT_NE(begin, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("endEdit 16", begin), std::string::npos) << r.output;
}

TEST_F(EditorX11Test, DoubleClickOpensThePopupEditorAndItsCloseBoxHidesIt) {
    // A double-click on the Modulation knob, then the popup's default button at (70, 92) in the
    // popup; after the close box a drag of the Room Size slider's handle in the main window.
    const Result r = Editor(
        "--input " +
        quote("waitidle 2; move 630 380; click 1; click 1; waitwindow Kelmora Reverb Modulation [ % ]; "
              "movein 70 92 Kelmora Reverb Modulation [ % ]; click 1; waitedit automate 16 0.200; closebox "
              "Kelmora Reverb Modulation [ % ]; waitidle 2; move 174 196; down 1; waitidle 3; "
              "move 184 196; waitidle 3; up 1; "
              "waitedit endEdit 4"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::size_t popup = r.output.find("beginEdit 16\nautomate 16 0.200\nendEdit 16");
    ASSERT_NE(popup, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("beginEdit 4", popup), std::string::npos) << r.output;
}

// A busy host idles its editor late (here once a second), so the editor reads both presses of a
// double click in one pass, and often two single clicks too. A double click is timed by when the
// user pressed: each one on the Modulation knob opens its popup, and two clicks 600 ms apart (read
// in one pass: the first right after an idle call) open nothing.
TEST_F(EditorX11Test, UnderAHostThatIdlesOnceASecondOnlyDoubleClicksOpenThePopup) {
    const std::string popup = "Kelmora Reverb Modulation [ % ]";
    std::string steps =
        "waitidle 2; move 630 380; waitidle 1; click 1; wait 600; click 1; nowindow " + popup + "; ";
    for (int i = 0; i < 3; ++i)
        steps +=
            "click 1; click 1; waitwindow " + popup + "; closebox " + popup + "; nowindow " + popup + "; ";
    const Result r = Editor("--idle-ms 1000 --input " + quote(steps));
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST_F(EditorX11Test, RightClickOpensThePopupToo) {
    // The Decay handle; the popup's maximum button sets Decay to its maximum.
    const Result r = Editor(
        "--input " + quote("waitidle 2; move 232 57; click 3; waitwindow Kelmora Reverb Decay [ s ]; "
                           "movein 70 60 Kelmora Reverb Decay [ s ]; click 1; waitedit automate 3 1.000"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("beginEdit 3\nautomate 3 1.000"), std::string::npos) << r.output;
}

// Where a window showed on the screen, as vsthost's "printwindow" step reports it; all 0 when the
// output does not say.
struct ShownWindow {
    int x = 0, y = 0, w = 0, h = 0;
};

ShownWindow WindowIn(const std::string& output, const std::string& title) {
    ShownWindow window;
    const std::string tag = "window " + title + " at ";
    const std::size_t at = output.find(tag);
    if (at == std::string::npos || std::sscanf(output.c_str() + at + tag.size(), "%d,%d size %dx%d",
                                               &window.x, &window.y, &window.w, &window.h) != 4)
        return ShownWindow{};
    return window;
}

// The popup opens next to the control wherever the host put the editor: with the editor near the
// screen's bottom right corner (1280 x 1024), left of the Modulation knob and on the screen.
TEST_F(EditorX11Test, PopupOpensBesideItsControlOnTheScreen) {
    const Result r = Editor("--at 520,500 --input " +
                            quote("waitidle 2; move 630 380; click 1; click 1; printwindow Kelmora Reverb "
                                  "Modulation [ % ]"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto [x, y, w, h] = WindowIn(r.output, "Kelmora Reverb Modulation [ % ]");
    ASSERT_GT(w, 0) << r.output;
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1280);
    EXPECT_LE(y + h, 1024);
    EXPECT_LE(x + w, 520 + 630);       // left of the knob, not over it
    EXPECT_GT(x + w, 520 + 630 - 60);  // and next to it
    EXPECT_LT(std::abs(y - (500 + 380)), 200) << r.output;
}

// With the editor at the screen's right edge (1280 wide) the preset menu has no room for its
// submenus on the right: "Factory" opens left of the menu, and its folder "Echo" left of it in
// turn, each beside its parent and none over it.
TEST_F(EditorX11Test, PresetSubmenusOpenBesideTheirParentAtTheScreensRightEdge) {
    const Result r = Editor(
        "--at 600,300 --input " +
        quote(
            "waitidle 2; move 498 13; click 1; waitwindow Menu; key Down; key Down; key Down; key Down; "
            "key Right; key Down; key Right; printwindow Menu; printwindow Submenu 1; printwindow Submenu 2; "
            "key Escape; key Escape; key Escape"));
    ASSERT_EQ(r.status, 0) << r.output;
    const ShownWindow menu = WindowIn(r.output, "Menu");
    const ShownWindow factory = WindowIn(r.output, "Submenu 1");
    const ShownWindow echo = WindowIn(r.output, "Submenu 2");
    ASSERT_GT(menu.w, 0) << r.output;
    ASSERT_GT(factory.w, 0) << r.output;
    ASSERT_GT(echo.w, 0) << r.output;
    EXPECT_GT(menu.x + menu.w + factory.w, 1280) << "the right has no room: " << r.output;
    EXPECT_EQ(factory.x + factory.w, menu.x) << r.output;  // left of the menu, touching it
    EXPECT_EQ(echo.x + echo.w, factory.x) << r.output;
    EXPECT_GE(echo.x, 0) << r.output;
    // Level with the item that opened each: "Factory" is the menu's fourth row, "Echo" the first.
    EXPECT_GT(factory.y, menu.y + 40) << r.output;
    EXPECT_LT(factory.y, menu.y + menu.h) << r.output;
    EXPECT_GE(echo.y, factory.y) << r.output;
    EXPECT_LT(echo.y, factory.y + 30) << r.output;
}

TEST_F(EditorX11Test, FactoryMenuLoadsAProgramAndShowsItsName) {
    const std::string before = Artifact("kelmora_x11_before_menu.png");
    const std::string after = Artifact("kelmora_x11_factory_menu.png");
    const Result first = Editor("--seconds 0.3 --print-edits --screenshot " + quote(before));
    ASSERT_EQ(first.status, 0) << first.output;
    // Preset Handling, down to "Factory", into "Halls", its first program.
    const Result r = Editor(
        "--print-edits --screenshot " + quote(after) + " --input " +
        quote("waitidle 2; move 498 13; click 1; waitwindow Menu; key Down; key Down; key Down; key Down; "
              "key Right; key Down; key Right; key Return; waitidle 2"));
    ASSERT_EQ(r.status, 0) << r.output;
    // The first program of the Halls folder, in the order the menu lists its files.
    std::vector<std::string> halls;
    for (fs::directory_iterator it(temp.file("data/Kelmora/Reverb/Presets/Halls")), end; it != end; ++it)
        if (it->path().extension() == ".fxp") halls.push_back(it->path().stem().string());
    ASSERT_FALSE(halls.empty());
    std::sort(halls.begin(), halls.end());
    EXPECT_NE(r.output.find("program " + halls.front() + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(first.output.find("program " + halls.front() + "\n"), std::string::npos) << first.output;
    // The name field (298, 6)-(487, 20) shows the new name: its pixels changed, and text is drawn.
    const Picture a(before), b(after);
    int changed = 0;
    for (int y = 6; y < 20; ++y)
        for (int x = 298; x < 487; ++x) changed += a.at(x, y) != b.at(x, y);
    EXPECT_GT(changed, 20);
    EXPECT_GT(b.colours(298, 6, 487, 20), 4u);
}

TEST_F(EditorX11Test, HostClosesTheEditorDuringADrag) {
    const Result r = Editor(
        "--input " + quote("waitidle 2; move 630 380; down 1; move 630 360; waitedit beginEdit 16; close"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("beginEdit 16"), std::string::npos) << r.output;
    const std::string record = testsupport::RecordFromEditLines(r.output);
    EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
}

// Real input on the window, as a user gives it: every action sends well-formed gestures of the
// parameters it changes and nothing else. The editor's window lies at (0, 0); the value window
// opens beside the control, its value field at (150, 15)-(250, 30) inside it.
TEST_F(EditorX11Test, EveryActionSendsOneGesturePerParameterItChanges) {
    const std::string openValueWindow =
        "waitidle 2; move 630 380; click 1; click 1; waitwindow Kelmora Reverb Modulation [ % ]; "
        "movein 200 22 Kelmora Reverb Modulation [ % ]; click 1; waitidle 2; type 30; waitidle 3; ";
    struct Case {
        const char* name;
        std::string settings, steps;
        std::string expected;   // the indexes the host hears automated, in order of their first word
        bool oneAction = true;  // else several, each with its own gestures
    } cases[] = {
        {"opening and idling", "", "waitidle 5", ""},
        {"still clicks on slider handles", "",
         "waitidle 2; move 188 290; click 1; wait 600; move 231 57; click 1; wait 600; move 146 143; click "
         "1; "
         "wait 600; move 174 196; click 1; wait 600; move 179 259; click 1; waitidle 3",
         ""},
        {"double-click on a handle", "",
         "waitidle 2; move 188 290; click 1; click 1; waitwindow Kelmora Reverb Density [ % ]; waitidle 2",
         ""},
        {"knob drag then Ctrl-click", "",
         "waitidle 2; move 115 380; down 1; waitidle 3; move 115 360; waitidle 3; up 1; "
         "waitedit endEdit 1; wait 600; keydown Control_L; click 1; waitidle 3; keyup Control_L; "
         "waitedit endEdit 1",
         "1", false},
        {"Decay slider drag then Ctrl-click", "",
         "waitidle 2; move 231 57; down 1; waitidle 3; move 246 57; waitidle 3; move 261 57; "
         "waitidle 3; up 1; waitedit endEdit 3; wait 600; "
         "keydown Control_L; click 1; waitidle 3; keyup Control_L; waitedit endEdit 3",
         "3", false},
        {"Alt-click on Dry mutes it", "",
         "waitidle 2; move 56 380; keydown Alt_L; click 1; waitidle 3; keyup Alt_L; waitedit endEdit 22",
         "22"},
        {"LO CUT marker drag", "",
         "waitidle 2; move 430 286; down 1; waitidle 3; move 455 286; waitidle 3; move 480 286; waitidle 3; "
         "up 1; waitedit endEdit 19",
         "19"},
        {"HI CUT marker drag", "",
         "waitidle 2; move 652 286; down 1; waitidle 3; move 630 286; waitidle 3; move 610 286; waitidle 3; "
         "up 1; waitedit endEdit 20",
         "20"},
        {"room-type arrow", "", "waitidle 2; move 379 160; click 1; waitedit endEdit 2", "2"},
        {"wheel on a knob and a slider", "",
         "waitidle 2; move 630 380; wheel 1; move 188 290; wheel -1; waitidle 3", "16 6"},
        {"Shift-drag on a knob", "",
         "waitidle 2; move 630 380; keydown Shift_L; down 1; waitidle 3; move 630 350; waitidle 3; "
         "move 630 320; waitidle 3; up 1; keyup "
         "Shift_L; "
         "waitedit endEdit 16",
         "16"},
        {"value window: Return", "", openValueWindow + "key Return; waitedit endEdit 16", "16"},
        {"value window: Escape", "", openValueWindow + "key Escape; waitidle 3", ""},
        {"value window: Tab", "", openValueWindow + "key Tab; waitedit endEdit 16", "16"},
        {"value window: Down", "", openValueWindow + "key Down; waitedit endEdit 16", "16"},
        {"value window: click on the editor", "",
         openValueWindow + "move 250 318; click 1; waitedit endEdit 16", "16"},
        {"value window: right-click elsewhere", "",
         openValueWindow + "move 553 380; click 3; waitedit endEdit 16", "16"},
        {"value window: its close box", "",
         openValueWindow + "closebox Kelmora Reverb Modulation [ % ]; waitedit endEdit 16", "16"},
        {"value window: the editor closes", "", openValueWindow + "close", "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Editor(c.settings + " --input " + quote(c.steps));
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string record = testsupport::RecordFromEditLines(r.output);
        EXPECT_EQ(testsupport::GestureFaults(record), "") << record;
        // The automated indexes in order, each once; every gesture holds a change.
        std::string automated;
        std::istringstream words(record);
        std::set<std::string> seen, begun;
        for (std::string word; words >> word;) {
            const std::string index = word.substr(1, word.find('=') - 1);
            if (word[0] == 'b' && !begun.insert(index).second) {
                EXPECT_FALSE(c.oneAction) << "second gesture: " << record;
            }
            if (word[0] == 'a' && seen.insert(index).second)
                automated += (automated.empty() ? "" : " ") + index;
        }
        EXPECT_EQ(automated, c.expected) << record;
        EXPECT_EQ(begun.size(), seen.size()) << "a gesture without a change: " << record;
        if (!c.oneAction) {
            // The last action (the Ctrl-click reset) is a gesture of its own with its value inside.
            const std::string& i = c.expected;
            const std::string last = record.substr(record.rfind(" b"));
            EXPECT_EQ(last.rfind(" b" + i + " a" + i + "=", 0), 0u) << record;
            EXPECT_EQ(last.substr(last.size() - 2 - i.size()), " e" + i) << record;
        }
    }
}

TEST_F(EditorX11Test, TwoInstancesOpenTheirEditorsSideBySide) {
    const std::string a = Artifact("kelmora_x11_first.png");
    const std::string b = Artifact("kelmora_x11_second.png");
    fs::remove(a);
    fs::remove(b);
    const std::string server = std::to_string(200 + getpid() % 700);
    const std::string host = quote(VSTHOST_PATH) + " editor " + quote(KELMORA_PLUGIN) + " --seconds 0.8 ";
    const Result r = testsupport::run("XDG_DATA_HOME=" + quote(temp.file("data")) + " xvfb-run -a -n " +
                                      server + " -s '-screen 0 1600x1024x24' sh -c " +
                                      quote(host + "--at 0,0 --screenshot " + quote(a) + " & " + host +
                                            "--at 800,40 --screenshot " + quote(b) + " && wait"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Each window's place on the screen ("window X Y W H"): they must not cover each other.
    std::vector<std::vector<int>> windows;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window ", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        std::vector<int> box(4, 0);
        words >> box[0] >> box[1] >> box[2] >> box[3];
        windows.push_back(box);
    }
    ASSERT_EQ(windows.size(), 2u) << r.output;
    const auto& p = windows[0];
    const auto& q = windows[1];
    const bool apart =
        p[0] + p[2] <= q[0] || q[0] + q[2] <= p[0] || p[1] + p[3] <= q[1] || q[1] + q[3] <= p[1];
    EXPECT_TRUE(apart) << r.output;
    for (const std::string& shot : {a, b}) {
        const Picture picture(shot);
        ASSERT_EQ(picture.width(), 750) << shot;
        EXPECT_GT(picture.colours(), 500u) << shot;
        EXPECT_GT(ShareShowing(picture, PagePicture(10100), PagePicture(10200)), 0.6) << shot;
    }
}

}  // namespace
