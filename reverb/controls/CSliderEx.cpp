/*
 * Extends the kit's horizontal slider with double-click reporting, a hit test limited to the
 * handle and a text label that rides on the handle. Presses are first checked for a double-click
 * and otherwise passed to the kit's own drag. Geometry is worked out in the control's local
 * pixels, clamped to minTmp and maxTmp, and shifted to the parent's or the offscreen's origin as a
 * last step. The label variant replaces the kit's drawing, and its bounceValue can snap the value
 * to three steps.
 */
#include "reverb/controls/CSliderEx.h"

#include <algorithm>

namespace Kelmora::GUI {

CHorizontalSliderEx::CHorizontalSliderEx(const CRect& r, CControlListener* l, long t, long minPos,
                                         long maxPos, CBitmap* handle, CBitmap* background, const CPoint& o,
                                         long s, CDoubleClickListener* d, bool kitOffscreen)
    : CHorizontalSlider(r, l, t, minPos, maxPos, handle, background, o, s), doubleClickListener(d) {
    // Set after the kit's constructor and before attached, where the kit decides on an offscreen.
    useOffscreen = kitOffscreen;
}

CHorizontalSliderEx::~CHorizontalSliderEx() = default;

void CHorizontalSliderEx::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!doubleClickListener) {
        CHorizontalSlider::mouse(context, where, buttons);
        return;
    }
    if (!bMouseEnabled) return;
    // Resolved first because -1 has all bits set and would match the left button below.
    if (buttons == -1) buttons = context->getMouseButtons();
    CFrame* frame = getFrame();
    if (buttons & kLButton) {
        // A view that already has the focus is not tested for a double-click, so its press goes on
        // to the kit.
        if ((!frame || frame->getFocusView() != this) && isDoubleClick()) {
            doubleClickListener->OnDoubleClick(context, this, tag);
            return;
        }
    } else if (buttons & kRButton) {
        // A right press is reported like a double-click and does not start a drag.
        doubleClickListener->OnDoubleClick(context, this, tag);
        return;
    }
    CHorizontalSlider::mouse(context, where, buttons);
}

bool CHorizontalSliderEx::hitTest(const CPoint& where, long buttons) {
    // With handleHitTest on, a press beside the handle is not claimed by the slider.
    if (handleHitTest) return GetHandleRect().pointInside(where);
    return CHorizontalSlider::hitTest(where, buttons);
}

CRect& CHorizontalSliderEx::GetHandleRect(CRect& r) const {
    r.top = offsetHandle.v;
    r.bottom = r.top + heightOfSlider;
    // With a range of 180, an offset of -10 and a value of 0.5, the handle starts at 80 within the
    // control.
    r.left = offsetHandle.h + CCoord(float(rangeHandle) * value);
    if (r.left < minTmp) r.left = minTmp;
    r.right = r.left + widthOfSlider;
    // The right limit cuts the rectangle narrower instead of moving it left, so the hit area
    // shrinks there.
    if (r.right > maxTmp) r.right = maxTmp;
    // The clamps work on local pixels, so the move to the parent's coordinates has to follow them.
    r.offset(size.left, size.top);
    return r;
}

bool CHorizontalSliderEx::attached(CView* parent) {
    // Without the kit offscreen (useOffscreen false) the kit makes none.
    return CHorizontalSlider::attached(parent);
}

bool CHorizontalSliderEx::removed(CView* parent) {
    return CHorizontalSlider::removed(parent);
}

// ---------------------------------------------------------------------------------------------

CHorizontalLabelSlider::CHorizontalLabelSlider(const CRect& r, CControlListener* l, long t, long minPos,
                                               long maxPos, CBitmap* handle, CBitmap* background,
                                               const CPoint& o, long s, CDoubleClickListener* d,
                                               bool kitOffscreen, long x1, long y1, long x2, long y2)
    : CHorizontalSliderEx(r, l, t, minPos, maxPos, handle, background, o, s, d, kitOffscreen),
      labelX1(x1),
      labelY1(y1),
      labelX2(x2),
      labelY2(y2) {}

CHorizontalLabelSlider::~CHorizontalLabelSlider() = default;

void CHorizontalLabelSlider::SetLabel(const std::string& text) {
    // Text beyond kMaxLabelLength characters is cut; shorter or empty text is stored whole.
    label = text.substr(0, kMaxLabelLength);
}

void CHorizontalLabelSlider::SetLabelFont(long font) {
    // An unchanged font returns early, which spares a redraw when callers set it repeatedly. The
    // other label setters do the same.
    if (font == labelFont) return;
    labelFont = font;
    setDirty(true);
}

void CHorizontalLabelSlider::SetLabelFontStyle(long style) {
    if (style == labelFontStyle) return;
    labelFontStyle = style;
    setDirty(true);
}

void CHorizontalLabelSlider::SetLabelColour(const CColor& colour) {
    if (colour == labelColour) return;
    labelColour = colour;
    setDirty(true);
}

void CHorizontalLabelSlider::SetLabelFontSize(long fontSize) {
    if (fontSize == labelFontSize) return;
    labelFontSize = fontSize;
    setDirty(true);
}

void CHorizontalLabelSlider::bounceValue() {
    if (!snap) {
        CHorizontalSliderEx::bounceValue();
        return;
    }
    const double v = value;
    // Snaps to 0, 0.5 or 1, with a boundary going to the upper step: 0.2 gives 0, 0.25 gives 0.5
    // and 0.75 gives 1. The slider's own range is not consulted here.
    value = v < 0.25 ? 0.f : v < 0.75 ? 0.5f : 1.f;
}

CRect CHorizontalLabelSlider::GetLabelRect() const {
    // The drawn handle follows the style's direction; the label rides on it.
    const float f = positionValue();
    const CCoord left = std::max(minTmp, offsetHandle.h + CCoord(f * float(rangeHandle)));
    const CCoord top = offsetHandle.v;
    // The label corners may be given in either order. With the handle at 40 and x values of 30 and
    // 5, the label spans 45 to 70.
    CRect r(left + std::min(labelX1, labelX2), top + std::min(labelY1, labelY2),
            left + std::max(labelX1, labelX2), top + std::max(labelY1, labelY2));
    r.offset(size.left, size.top);
    return r;
}

void CHorizontalLabelSlider::draw(CDrawContext* context) {
    CDrawContext* target = pOScreen ? static_cast<CDrawContext*>(pOScreen) : context;
    if (pOScreen && bTransparencyEnabled) {
        CRect area(size);
        pOScreen->copyTo(context, area);
    }
    // The kit's offscreen starts at the control's own corner, while a direct draw needs the
    // control's place in the parent.
    const CPoint shift = pOScreen ? CPoint(0, 0) : CPoint(size.left, size.top);
    CRect area(0, 0, widthControl, heightControl);
    area.offset(shift.h, shift.v);
    drawPicture(pBackground, target, area, offset);

    const float f = positionValue();
    CRect handleRect;
    // Same clamped left edge as in GetLabelRect, so the label's drawn place and its reported one
    // agree.
    handleRect.left = std::max(minTmp, offsetHandle.h + CCoord(f * float(rangeHandle)));
    handleRect.right = std::min(maxTmp, handleRect.left + widthOfSlider);
    handleRect.top = offsetHandle.v;
    handleRect.bottom = handleRect.top + heightOfSlider;
    handleRect.offset(shift.h, shift.v);
    if (pHandle) {
        if (bDrawTransparentEnabled)
            pHandle->drawTransparent(target, handleRect);
        else
            pHandle->draw(target, handleRect);
    }

    // Built from the handle's left and top, which already include the shift, so no further offset
    // is due.
    const CRect labelRect(
        handleRect.left + std::min(labelX1, labelX2), handleRect.top + std::min(labelY1, labelY2),
        handleRect.left + std::max(labelX1, labelX2), handleRect.top + std::max(labelY1, labelY2));
    // The label is always drawn in the kit's font 4; the stored font number is kept for callers.
    target->setFont(kNormalFontSmall, labelFontSize, labelFontStyle);
    target->setFontColor(labelColour);
    target->drawString(label.c_str(), labelRect, false, kCenterText);

    // Copied out after the label, so handle and text appear on screen together.
    if (pOScreen) pOScreen->copyFrom(context, size);
    setDirty(false);
}

}  // namespace Kelmora::GUI
