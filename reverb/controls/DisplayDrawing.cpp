/*
 * Turns computed positions into whole pixels and strokes crisp one-pixel lines through pixel
 * centres.
 */
#include "reverb/controls/DisplayDrawing.h"

#include <cmath>

namespace Kelmora::GUI {

CCoord PixelOf(double x) {
    if (!std::isfinite(x)) return 0;
    // The cast cuts towards zero, so -1.2 becomes -2 + 0.5 = -1.5 and then -1.
    return CCoord(std::floor(x) + 0.5);
}

void AddPixelLine(CGraphicsPath& path, double x1, double y1, double x2, double y2) {
    path.addLine(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5);
}

void FillAndOutlineRect(CDrawContext* context, CCoord x, CCoord y, CCoord width, CCoord height,
                        const CColor& fill, const CColor& outline) {
    if (width < 0 || height < 0) return;
    // The fill goes first so that the outline covers its left and top edges; a width of 10 spans
    // 11 columns with the outline.
    context->fillGraphicsRect(CRect(x, y, x + width, y + height), fill);
    CGraphicsPath path;
    AddPixelLine(path, double(x), double(y), double(x + width), double(y));
    AddPixelLine(path, double(x + width), double(y), double(x + width), double(y + height));
    AddPixelLine(path, double(x + width), double(y + height), double(x), double(y + height));
    AddPixelLine(path, double(x), double(y + height), double(x), double(y));
    path.closeFigure();
    context->drawPath(path, outline, 1.0);
}

}  // namespace Kelmora::GUI
