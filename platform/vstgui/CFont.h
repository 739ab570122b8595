// Fonts of the kit are chosen by number from a table of standard fonts. "Arial" is drawn with
// the metric-compatible Liberation Sans.
#pragma once

enum CFont {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumStandardFonts
};

// Text face bits.
enum CTxtFace { kNormalFace = 0, kBoldFace = 1, kItalicFace = 2, kUnderlineFace = 4 };

// Horizontal text alignment.
enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

struct CStandardFont {
    const char* name;    // the family name the plug-ins ask for
    const char* family;  // the installed family that draws it
    long size;           // character height in pixels
};

// The standard font of a number; numbers outside the table give the normal font.
const CStandardFont& standardFont(long fontId);
