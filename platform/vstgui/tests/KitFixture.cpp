/*
 * Paints the test pictures with Cairo when first asked, encodes each as PNG bytes in memory and
 * hands the kit a table of ids, pointers and sizes, so no picture files are needed. Each picture
 * goes through one helper that owns its surface and context and leaves only the bytes. A
 * googletest environment clears Cairo's static data after the tests have run.
 */
#include "KitFixture.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <vector>

namespace kittest {

namespace {

// Cairo may deliver one PNG in several chunks, so each call appends and the order of calls is the
// order of the bytes.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> drawPng(int w, int h, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> png;
    cairo_surface_write_to_png_stream(s, collect, &png);
    cairo_surface_destroy(s);
    return png;
}

void fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

}  // namespace

void registerTestPictures() {
    // Static because the table's entries point into these vectors, whose bytes thus outlive the
    // call. A filled map also makes later calls return early.
    static std::map<long, std::vector<uint8_t>> pictures;
    if (!pictures.empty()) return;
    pictures[kPanel] = drawPng(300, 200, [](cairo_t* cr) { fill(cr, 0, 0, 300, 200, 0.5, 0.5, 0.5); });
    pictures[kHandle] = drawPng(20, 10, [](cairo_t* cr) { fill(cr, 0, 0, 20, 10, 1, 0, 0); });
    pictures[kTwoState] = drawPng(20, 20, [](cairo_t* cr) {
        fill(cr, 0, 0, 20, 10, 0, 0, 1);
        fill(cr, 0, 10, 20, 10, 0, 1, 0);
    });
    pictures[kFilmStrip] = drawPng(30, 150, [](cairo_t* cr) {
        // Frame i starts at y = 30 * i; frame 2 covers y 60 to 90 in grey 0.5, about 128 of 255.
        for (int i = 0; i < 5; ++i) fill(cr, 0, i * 30, 30, 30, i * 0.25, i * 0.25, i * 0.25);
    });
    pictures[kDot] = drawPng(6, 6, [](cairo_t* cr) { fill(cr, 1, 1, 4, 4, 1, 1, 1); });
    std::vector<PictureResource> table;
    for (const auto& [id, png] : pictures) table.push_back({id, png.data(), png.size()});
    registerPictures(table.data(), table.size());
}

}  // namespace kittest

namespace {

// Cairo and fontconfig keep process-wide font caches; freeing them at the end keeps leak
// checkers quiet about memory that is not ours.
class FontCacheCleanup : public ::testing::Environment {
public:
    void TearDown() override { cairo_debug_reset_static_data(); }
};

// Initialised before main, so the environment is known before the tests start; googletest takes
// ownership and deletes it.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FontCacheCleanup);

}  // namespace
