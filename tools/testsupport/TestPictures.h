// Pictures drawn with Cairo for the GUI tests: flat fills and bands, registered with the kit under
// the ids a suite picks.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace testsupport {

using Paint = std::function<void(cairo_t*)>;

// A w x h ARGB picture painted by `paint`, as PNG bytes.
std::vector<uint8_t> DrawPng(int w, int h, const Paint& paint);
// Fills the rectangle with one colour (components 0..1).
void Fill(cairo_t* cr, double x, double y, double w, double h, double r, double g, double b);
// Paints the whole picture one grey.
Paint Flat(double grey);

// Registers the pictures with the kit; the kit keeps pointers into them, so they must live for the
// rest of the process (a suite keeps them in a static).
void RegisterPngs(const std::map<long, std::vector<uint8_t>>& pictures);

}  // namespace testsupport
