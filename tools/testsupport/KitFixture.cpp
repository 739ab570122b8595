/*
 * Draws a handful of plain pictures as PNG bytes, keeps them in a static map and registers them
 * with the kit under the test ids. The map stays alive for the process because the kit goes on
 * pointing into its buffers.
 */
#include "tools/testsupport/KitFixture.h"

#include "tools/testsupport/TestPictures.h"

#include <cairo.h>

#include <map>
#include <vector>

namespace kittest {

using testsupport::DrawPng;
using testsupport::Fill;

void registerTestPictures() {
    static std::map<long, std::vector<uint8_t>> pictures;
    // KitTest::SetUp calls this again for each test; a filled map means the pictures are
    // registered, and drawing them anew would replace buffers still in use.
    if (!pictures.empty()) return;
    pictures[kPanel] = DrawPng(300, 200, [](cairo_t* cr) { Fill(cr, 0, 0, 300, 200, 0.5, 0.5, 0.5); });
    pictures[kHandle] = DrawPng(20, 10, [](cairo_t* cr) { Fill(cr, 0, 0, 20, 10, 1, 0, 0); });
    pictures[kTwoState] = DrawPng(20, 20, [](cairo_t* cr) {
        Fill(cr, 0, 0, 20, 10, 0, 0, 1);
        Fill(cr, 0, 10, 20, 10, 0, 1, 0);
    });
    pictures[kFilmStrip] = DrawPng(30, 150, [](cairo_t* cr) {
        // Picture i starts at y = 30 * i with grey 0.25 * i, so the strip runs from black at the
        // top to white at y = 120.
        for (int i = 0; i < 5; ++i) Fill(cr, 0, i * 30, 30, 30, i * 0.25, i * 0.25, i * 0.25);
    });
    pictures[kDot] = DrawPng(6, 6, [](cairo_t* cr) { Fill(cr, 1, 1, 4, 4, 1, 1, 1); });
    testsupport::RegisterPngs(pictures);
}

}  // namespace kittest
