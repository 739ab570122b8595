#include "GuiFixture.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <vector>

namespace gpftest {

namespace {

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

std::function<void(cairo_t*)> flat(double grey) {
    return [grey](cairo_t* cr) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_paint(cr);
    };
}

void fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

}  // namespace

void registerGuiPictures() {
    static std::map<long, std::vector<uint8_t>> pictures;
    if (!pictures.empty()) return;
    pictures[kBackground] = drawPng(200, 100, flat(0.5));
    pictures[kBackground2] = drawPng(240, 120, flat(0.25));
    pictures[kStrip] = drawPng(20, 80, [](cairo_t* cr) {
        for (int i = 0; i < 4; ++i) fill(cr, 0, i * 20, 20, 20, i / 3.0, i / 3.0, i / 3.0);
    });
    pictures[kTwoState] = drawPng(20, 20, [](cairo_t* cr) {
        fill(cr, 0, 0, 20, 10, 0, 0, 1);
        fill(cr, 0, 10, 20, 10, 0, 1, 0);
    });
    pictures[kHandle] = drawPng(10, 6, [](cairo_t* cr) { fill(cr, 0, 0, 10, 6, 1, 0, 0); });
    pictures[kTextBack] = drawPng(60, 16, flat(1.0));
    pictures[kMeterLit] = drawPng(100, 6, [](cairo_t* cr) { fill(cr, 0, 0, 100, 6, 0, 1, 0); });
    pictures[kMeterDark] = drawPng(100, 6, flat(0.0));
    std::vector<PictureResource> table;
    for (const auto& [id, png] : pictures) table.push_back({id, png.data(), png.size()});
    registerPictures(table.data(), table.size());
}

}  // namespace gpftest
