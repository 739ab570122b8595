/*
 * Draws the pictures of the GUI tests in code and registers them under their ids, once per
 * process. The static map keeps the encoded bytes until the program ends, and its being filled is
 * the sign that registration has been done.
 */
#include "GuiFixture.h"

#include "tools/testsupport/TestPictures.h"

#include <map>
#include <vector>

namespace gpftest {

using testsupport::DrawPng;
using testsupport::Fill;
using testsupport::Flat;

void registerGuiPictures() {
    static std::map<long, std::vector<uint8_t>> pictures;
    if (!pictures.empty()) return;
    pictures[kBackground] = DrawPng(200, 100, Flat(0.5));
    pictures[kBackground2] = DrawPng(240, 120, Flat(0.25));
    pictures[kStrip] = DrawPng(20, 80, [](cairo_t* cr) {
        // From the top frame down, i / 3 gives the greys 0, 0.33, 0.67 and 1.
        for (int i = 0; i < 4; ++i) Fill(cr, 0, i * 20, 20, 20, i / 3.0, i / 3.0, i / 3.0);
    });
    pictures[kTwoState] = DrawPng(20, 20, [](cairo_t* cr) {
        Fill(cr, 0, 0, 20, 10, 0, 0, 1);
        Fill(cr, 0, 10, 20, 10, 0, 1, 0);
    });
    pictures[kHandle] = DrawPng(10, 6, [](cairo_t* cr) { Fill(cr, 0, 0, 10, 6, 1, 0, 0); });
    pictures[kTextBack] = DrawPng(60, 16, Flat(1.0));
    pictures[kMeterLit] = DrawPng(100, 6, [](cairo_t* cr) { Fill(cr, 0, 0, 100, 6, 0, 1, 0); });
    pictures[kMeterDark] = DrawPng(100, 6, Flat(0.0));
    testsupport::RegisterPngs(pictures);
}

}  // namespace gpftest
