// Text as the kit draws it: names come from files and hosts, so they may be in an 8-bit code
// page rather than UTF-8 and may hold characters (CJK, symbols) that the kit's fonts lack.
// Cairo's own text calls draw nothing for text they refuse -- anything but well-formed UTF-8, and
// noncharacters (U+FFFE, U+FDD0..) too -- and put the context into an error state that blanks
// everything drawn after; a missing character they draw as a box. These helpers hand Cairo only
// text it takes and draw each character with the first installed font, in fontconfig's order for
// the requested family, that has it.
#pragma once

#include <cairo.h>

#include <string>

namespace kittext {

// The font the text asks for: the family and style of the face the caller selected.
struct FontRequest {
    const char* family = "Liberation Sans";
    cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
};

// The text as it is drawn: platform::os::CleanUtf8 (well-formed UTF-8 passes, a last character cut
// short goes, anything else is read as Windows-1252), with every noncharacter as U+FFFD. The raw
// bytes stay with the caller (file paths need them).
std::string cleanUtf8(const std::string& bytes);

// Selects the requested face and size on cr (the face the text's own characters are drawn in).
void selectFont(cairo_t* cr, const FontRequest& font, double size);

// Extents of `text` (any bytes; cleaned first) as showText draws it with the face and size that
// selectFont chose: x_advance is the sum over the runs, the ink box covers them all.
cairo_text_extents_t textExtents(cairo_t* cr, const FontRequest& font, const std::string& text);

// Draws `text` (any bytes; cleaned first) at the current point, as cairo_show_text does, and leaves
// the requested face selected.
void showText(cairo_t* cr, const FontRequest& font, const std::string& text);

}  // namespace kittext
