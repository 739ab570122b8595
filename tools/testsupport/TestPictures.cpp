/*
 * Paints pictures on in-memory Cairo surfaces, encodes them as PNG and passes them to the kit.
 * DrawPng supplies the surface and runs a paint function, for which Fill and Flat are the building
 * blocks. RegisterPngs lists the finished bytes by id.
 */
#include "tools/testsupport/TestPictures.h"

#include "platform/vstgui/vstgui.h"

namespace testsupport {

namespace {

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    // Cairo delivers the PNG in pieces, so each one is appended to the vector passed as the
    // closure.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::vector<uint8_t> DrawPng(int w, int h, const Paint& paint) {
    // A new surface is fully transparent, and whatever `paint` leaves untouched stays so in the
    // PNG.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> png;
    cairo_surface_write_to_png_stream(s, collect, &png);
    cairo_surface_destroy(s);
    return png;
}

void Fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

Paint Flat(double grey) {
    // The grey is captured by value because the returned function outlives this call.
    return [grey](cairo_t* cr) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_paint(cr);
    };
}

void RegisterPngs(const std::map<long, std::vector<uint8_t>>& pictures) {
    std::vector<PictureResource> table;
    // The entries point at the map's own bytes, so the caller must not change or drop those
    // vectors after registering.
    for (const auto& [id, png] : pictures) table.push_back({id, png.data(), png.size()});
    registerPictures(table.data(), table.size());
}

}  // namespace testsupport
