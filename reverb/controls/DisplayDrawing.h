// What the two displays share: the pixel rule for positions derived from values, and strokes
// placed the way the system's vector graphics places them (a 1-pixel line at an integer
// coordinate covers that pixel row or column).
#pragma once

#include "platform/vstgui/vstgui.h"

namespace Kelmora::GUI {

// The integer part of floor(x) + 0.5, which is floor(x) for non-negative x; non-finite gives 0.
CCoord PixelOf(double x);

// A stroke path through pixel centres: (x, y) given in whole pixels.
void AddPixelLine(CGraphicsPath& path, double x1, double y1, double x2, double y2);

// Fill and outline of the rectangle (x, y, width, height); the outline covers columns x and
// x + width and rows y and y + height, the fill the pixels inside.
void FillAndOutlineRect(CDrawContext* context, CCoord x, CCoord y, CCoord width, CCoord height,
                        const CColor& fill, const CColor& outline);

}  // namespace Kelmora::GUI
