// vsthost's editor window under a virtual X server: the plug-in's editor opens in the host's window
// at the size it asks for, and the host photographs it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "tools/testplugin/TestGain.h"
#include "tools/testsupport/TempFolder.h"
#include "tools/testsupport/Command.h"

namespace vsthost {
namespace {

using testsupport::quote;
using testsupport::run;

// Pixels lie row by row with no padding. A picture that could not be read stays 0 x 0, and at()
// checks no bounds, so tests assert the size first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    // With a width of 200, (199, 99) is index 99 * 200 + 199 = 19999.
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture readPng(const std::string& path) {
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo still returns a surface, one that carries the error status, so the destroy
    // below is right on both paths.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Rows are stepped by the stride in bytes, as cairo may pad them. The mask drops the top
        // byte, which holds alpha or nothing, so colours compare as plain RGB.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
    }
    cairo_surface_destroy(surface);
    return picture;
}

// Runs vsthost under its own virtual X server. Parallel test processes start their search for a free
// server number at different places, so that two of them do not race for the same one.
testsupport::CommandResult runUnderXvfb(const std::string& args) {
    // Gives 200 to 699: process 12345 starts at 200 + 345 = 545. From there -a moves on if the
    // number is taken.
    const std::string server = std::to_string(200 + getpid() % 500);
    // The arguments go in as they are, so callers quote their own paths.
    return run("xvfb-run -a -n " + server + " -s '-screen 0 1280x1024x24' " + quote(VSTHOST_PATH) + " " +
               args);
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test's body,
// before any other work.
#define SKIP_WITHOUT_XVFB()                     \
    if (run("command -v xvfb-run").status != 0) \
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)"

TEST(VsthostEditor, OpensTheEditorAndPhotographsIt) {
    SKIP_WITHOUT_XVFB();
    testsupport::TempFolder dir{"vsthost-test"};
    const std::string shot = dir.file("testgain.png");
    const auto r =
        runUnderXvfb("editor " + quote(TESTPLUGIN_PATH) + " --seconds 0.2 --screenshot " + quote(shot));
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture picture = readPng(shot);
    // These two stop the test when the screenshot is missing or too small, before at() indexes
    // into it.
    ASSERT_EQ(picture.width, testplugin::kEditorWidth);
    ASSERT_EQ(picture.height, testplugin::kEditorHeight);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{199, 99}, std::pair{100, 50}})
        EXPECT_EQ(picture.at(x, y), testplugin::kEditorColour) << x << "," << y;
}

// The empty DISPLAY applies to this one command only, so the test also holds on a desktop and
// needs no Xvfb.
TEST(VsthostEditor, RefusesWithoutADisplay) {
    const auto r =
        run("DISPLAY= " + quote(VSTHOST_PATH) + " editor " + quote(TESTPLUGIN_PATH) + " --seconds 0.1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no X display"), std::string::npos) << r.output;
}

TEST(VsthostEditor, ShowsAThirdPartyEditor) {
    SKIP_WITHOUT_XVFB();
    const char kRoom[] = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
    if (!std::filesystem::exists(kRoom))
        GTEST_SKIP() << kRoom << " is not installed (Debian package dragonfly-reverb-vst)";
    testsupport::TempFolder dir{"vsthost-test"};
    const std::string shot = dir.file("room.png");
    const auto r =
        runUnderXvfb("editor " + std::string(kRoom) + " --seconds 0.5 --screenshot " + quote(shot));
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture picture = readPng(shot);
    // The picture has the size the editor asks for.
    const auto info = run(quote(VSTHOST_PATH) + " info " + std::string(kRoom));
    const size_t at = info.output.find("editor: ");
    ASSERT_NE(at, std::string::npos) << info.output;
    int width = 0, height = 0;
    // Both numbers must parse: "editor: 600 x 400" gives 2, a line without a size gives less.
    ASSERT_EQ(std::sscanf(info.output.c_str() + at, "editor: %d x %d", &width, &height), 2) << info.output;
    EXPECT_GT(width, 400);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    // The set keeps distinct colours, so a window left blank would count one, however large it is.
    std::set<uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    EXPECT_GT(colours.size(), 50u) << "the editor should have drawn something";
}

}  // namespace
}  // namespace vsthost
