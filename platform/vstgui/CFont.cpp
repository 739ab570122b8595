#include "platform/vstgui/CFont.h"

namespace {

// Sizes in pixels of the kit's standard fonts: system, very big, big, normal, small, smaller,
// very small, symbol.
const CStandardFont kStandardFonts[kNumStandardFonts] = {
    {"Arial", "Liberation Sans", 12}, {"Arial", "Liberation Sans", 18}, {"Arial", "Liberation Sans", 14},
    {"Arial", "Liberation Sans", 12}, {"Arial", "Liberation Sans", 11}, {"Arial", "Liberation Sans", 10},
    {"Arial", "Liberation Sans", 9},  {"Symbol", "Symbol", 13},
};

}  // namespace

const CStandardFont& standardFont(long fontId) {
    if (fontId < 0 || fontId >= kNumStandardFonts) return kStandardFonts[kNormalFont];
    return kStandardFonts[fontId];
}
