/*
 * Moves two normalised values along one track, shown either as two thumbs or, when there is no
 * second bitmap, as one picture stretched between them. GetThumbRects is the single source of the
 * layout: draw shifts its rectangles to the control's place, and the mouse handler tests the press
 * against them. A press then restores the defaults, opens the value editor through the
 * double-click listener or starts a drag loop. The thumbs are shared bitmaps, remembered when
 * taken and forgotten when replaced or at the end.
 */
#include "reverb/controls/CHorizontalRangeSliderEx.h"

#include <cmath>

namespace Kelmora::GUI {

CHorizontalRangeSliderEx::CHorizontalRangeSliderEx(const CRect& r, CControlListener* l, long t, int32_t a,
                                                   int32_t b, CCoord start, CCoord end, CBitmap* first,
                                                   CBitmap* background, const CPoint& backOffset, float gap,
                                                   long s, int32_t number, CBitmap* second,
                                                   CDoubleClickListener* d)
    : CMultiControlEx(r, l, t, 2, nullptr, background),
      backgroundOffset(backOffset),
      thumbA(first),
      thumbB(second),
      tagA(a),
      tagB(b),
      trackStart(start),
      trackEnd(end),
      style(s),
      storedNumber(number),
      minimumGap(gap),
      doubleClickListener(d) {
    SetTagAt(0, a);
    SetTagAt(1, b);
    if (thumbA) thumbA->remember();
    if (thumbB) thumbB->remember();
}

CHorizontalRangeSliderEx::~CHorizontalRangeSliderEx() {
    if (thumbA) thumbA->forget();
    if (thumbB) thumbB->forget();
}

void CHorizontalRangeSliderEx::SetThumbA(CBitmap* bitmap) {
    // Remember comes before forget, so passing the current bitmap again keeps it alive. Null is
    // allowed and removes the thumb.
    if (bitmap) bitmap->remember();
    if (thumbA) thumbA->forget();
    thumbA = bitmap;
}

void CHorizontalRangeSliderEx::SetThumbB(CBitmap* bitmap) {
    if (bitmap) bitmap->remember();
    if (thumbB) thumbB->forget();
    thumbB = bitmap;
}

void CHorizontalRangeSliderEx::GetThumbRects(CRect& a, CRect& b) const {
    const bool zeroLeft = (style & kValueZeroLeft) != 0;
    // With zero on the right both values are mirrored: 0.25 is laid out as 0.75.
    const float v0 = zeroLeft ? values[0] : 1.f - values[0];
    const float v1 = zeroLeft ? values[1] : 1.f - values[1];
    const CCoord wA = thumbA ? thumbA->getWidth() : 0;
    const CCoord wB = thumbB ? thumbB->getWidth() : 0;
    const CCoord h = size.height();
    const CCoord ox = thumbOffset.h;
    const CCoord oy = thumbOffset.v;
    b = CRect();
    if (thumbB) {
        // Both widths are taken off the track, which lets the thumbs touch but not overlap at
        // equal values. For a track from 0 to 200 and thumbs 10 wide the range is 180; values 0.25
        // and 0.75 give 45 and 135, so with zero on the left and no thumbOffset the first thumb
        // covers 45 to 55 and the second 145 to 155.
        const CCoord range =
            zeroLeft ? (trackEnd - wB) - (trackStart + wA) : (trackEnd - wA) - (trackStart + wB);
        const CCoord p0 = CCoord(v0 * float(range));
        const CCoord p1 = CCoord(v1 * float(range));
        // The right thumb's 0 lies where the left thumb's 0 ends (mirrored: the other way round).
        a = CRect(ox + p0 + (zeroLeft ? 0 : wB), oy, 0, oy + h);
        a.right = a.left + wA;
        b = CRect(ox + p1 + (zeroLeft ? wA : 0), oy, 0, oy + h);
        b.right = b.left + wB;
        return;
    }
    // One picture stretched between the two positions.
    const CCoord range = trackEnd - trackStart;
    CCoord p0 = CCoord(v0 * float(range));
    CCoord p1 = CCoord(v1 * float(range));
    // The picture is kept at least one pixel wide: positions 50 and 50 become 49 and 50, and at
    // the left end 0 and 0 become 0 and 1.
    if (zeroLeft && p1 <= p0) {
        if (p1 > 0) {
            p0 = p1 - 1;
        } else {
            p0 = 0;
            p1 = 1;
        }
    }
    if ((style & kSingleReversed) && p0 <= p1) {
        if (p0 > 0) {
            p1 = p0 - 1;
        } else {
            p0 = 1;
            p1 = 0;
        }
    }
    a = zeroLeft ? CRect(ox + p0, oy, ox + p1, oy + h) : CRect(ox + p1, oy, ox + p0, oy + h);
}

void CHorizontalRangeSliderEx::draw(CDrawContext* context) {
    drawPicture(pBackground, context, size, backgroundOffset);
    CRect a, b;
    GetThumbRects(a, b);
    a.offset(size.left, size.top);
    b.offset(size.left, size.top);
    for (auto [bitmap, rect] : {std::pair{thumbA, a}, std::pair{thumbB, b}}) {
        if (!bitmap) continue;
        if (drawTransparent)
            bitmap->drawTransparent(context, rect);
        else
            bitmap->draw(context, rect);
    }
    setDirty(false);
}

void CHorizontalRangeSliderEx::mouse(CDrawContext* context, CPoint& where, long) {
    if (!bMouseEnabled) return;
    long buttons = context->getMouseButtons();
    if ((buttons & kControl) && !(buttons & (kShift | kAlt | kApple))) {
        restoreDefaults();
        if (listener) listener->valueChanged(context, this);
        return;
    }

    const CCoord x = where.h - size.left;
    const CPoint local(x, where.v - size.top);
    CRect a, b;
    GetThumbRects(a, b);
    const bool inA = a.pointInside(local);
    const bool inB = thumbB && b.pointInside(local);
    // Between two thumbs only x counts and the height is ignored. With a single picture its whole
    // width is the range.
    const bool inRange = thumbB ? (a.right <= x && x <= b.left) : (a.left <= x && x <= a.right);
    if (!freeClick && !inA && !inB && !inRange) return;

    CFrame* frame = editFrame();
    if (doubleClickListener && !inRange) {
        const int32_t thumbTag = inA ? tagA : tagB;
        if (buttons & kLButton) {
            // The left button needs a double-click, and only while this control is not the focus
            // view; the right button opens the editor at the first press.
            if ((!frame || frame->getFocusView() != this) && isDoubleClick()) {
                doubleClickListener->OnDoubleClick(context, this, thumbTag);
                return;
            }
        } else if (buttons & kRButton) {
            doubleClickListener->OnDoubleClick(context, this, thumbTag);
            return;
        }
    }

    const float w = float(size.width());
    const float t = float(x) / w;
    const float d0 = std::fabs(t - values[0]);
    const float d1 = std::fabs(t - values[1]);
    // On a tie the side decides: with both values at 0.5, a press at 0.4 takes the first and one
    // at 0.6 the second, so coinciding thumbs can be pulled apart.
    const int dragged = d1 > d0 ? 0 : d1 < d0 ? 1 : (t < values[0] ? 0 : 1);
    const float partnerAtPress = values[size_t(1 - dragged)];
    dragTag = tags[size_t(dragged)];
    if (frame) {
        frame->setFocusView(this);
        frame->beginEdit(tags[0]);
        frame->beginEdit(tags[1]);
    }

    startReporting();
    float c0 = values[0];
    float c1 = values[1];
    CCoord previousX = where.h;
    while ((buttons = context->getMouseButtons()) & (kLButton | kRButton)) {
        float dx = float(where.h - previousX) / w;
        if (buttons & kShift) dx /= fineFactor;
        c0 += dx;
        c1 += dx;
        // Alt without Control holds both values still, although c0 and c1 go on following the
        // pointer.
        if (!HasAlt(buttons) || HasCtrlAndAlt(buttons))
            dragPair(0, 1, inRange, dragged, partnerAtPress, c0, c1, minimumGap);
        bounceAt(0);
        bounceAt(1);
        if (takeUnreported() && listener) listener->valueChanged(context, this);
        previousX = where.h;
        getMouseLocation(context, where);
        doIdleStuff();
    }

    if (frame) {
        frame->endEdit(tags[0]);
        frame->endEdit(tags[1]);
        frame->setFocusView(nullptr);
    }
    dragTag = -1;
}

}  // namespace Kelmora::GUI
