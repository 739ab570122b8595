/*
 * Maps a control value to the place of a handle bitmap, and a pointer position back to a value,
 * along one axis. getHandleRect gives the rectangle that draw paints and mouse tests for a grab;
 * valueFromPosition is the way back during a drag. Both count from the view's corner plus
 * offsetHandle, so a change to one needs the same change in the other. attached and removed make
 * and drop the offscreen that draw composes in, and mouse keeps control in its own loop until the
 * left button is up.
 */
#include "platform/vstgui/CSlider.h"

#include "platform/vstgui/CFrame.h"

#include <cstring>

CSlider::CSlider(const CRect& r, CControlListener* l, long t, long iMinPos, long iMaxPos, CBitmap* handle,
                 CBitmap* background, const CPoint& o, long s)
    : CControl(r, l, t, background), offset(o), pHandle(handle), style(s) {
    // The slider holds its own reference to the bitmap until setHandle or the destructor drops it.
    // Without a handle both sizes keep their default of 1.
    if (pHandle) {
        pHandle->remember();
        widthOfSlider = pHandle->getWidth();
        heightOfSlider = pHandle->getHeight();
    }
    widthControl = r.width();
    heightControl = r.height();
    // The positions come in the coordinates of r, but minPos is kept relative to the view's
    // corner: r.left 20, iMinPos 20 and iMaxPos 120 give minPos 0 and rangeHandle 100.
    if (style & kHorizontal) {
        minPos = iMinPos - r.left;
        rangeHandle = iMaxPos - iMinPos;
    } else {
        minPos = iMinPos - r.top;
        rangeHandle = iMaxPos - iMinPos;
    }
    setOffsetHandle(CPoint(0, 0));
}

CSlider::~CSlider() {
    if (pOScreen) pOScreen->forget();
    if (pHandle) pHandle->forget();
}

// Sets the limits getHandleRect clamps to. maxTmp bounds the far edge, so the handle's size is
// part of it: minPos 0, rangeHandle 100 and a 10 pixel handle give 0 to 110. It must run again
// when that size changes, as in setHandle.
void CSlider::setOffsetHandle(const CPoint& val) {
    offsetHandle = val;
    if (style & kHorizontal) {
        minTmp = offsetHandle.h + minPos;
        maxTmp = minTmp + rangeHandle + widthOfSlider;
    } else {
        minTmp = offsetHandle.v + minPos;
        maxTmp = minTmp + rangeHandle + heightOfSlider;
    }
}

void CSlider::setHandle(CBitmap* handle) {
    // Taking the new reference first keeps the bitmap alive when it is the one already set.
    if (handle) handle->remember();
    if (pHandle) pHandle->forget();
    pHandle = handle;
    widthOfSlider = pHandle ? pHandle->getWidth() : 1;
    heightOfSlider = pHandle ? pHandle->getHeight() : 1;
    setOffsetHandle(offsetHandle);
    setDirty();
}

bool CSlider::attached(CView* parent) {
    // A container may call attached twice without removed in between, so an earlier offscreen is
    // dropped first. The parent frame must be set before this call; without it draw paints
    // straight into its context.
    if (pOScreen) pOScreen->forget();
    pOScreen = nullptr;
    if (useOffscreen && pParentFrame && widthControl > 0 && heightControl > 0)
        pOScreen = new COffscreenContext(pParentFrame, widthControl, heightControl, kBlackCColor);
    return CControl::attached(parent);
}

bool CSlider::removed(CView* parent) {
    if (pOScreen) pOScreen->forget();
    pOScreen = nullptr;
    return CControl::removed(parent);
}

float CSlider::positionValue() const {
    return (style & (kLeft | kTop)) ? value : 1.f - value;
}

// With kLeft, rangeHandle 100, a 10 pixel handle and no offset, value 0.25 gives 25 to 35 within
// the view; the last step then adds the view's corner.
CRect CSlider::getHandleRect() const {
    const float f = positionValue();
    CRect r;
    if (style & kHorizontal) {
        r.top = offsetHandle.v;
        r.bottom = r.top + heightOfSlider;
        r.left = offsetHandle.h + CCoord(f * float(rangeHandle));
        if (r.left < minTmp) r.left = minTmp;
        r.right = r.left + widthOfSlider;
        if (r.right > maxTmp) r.right = maxTmp;
    } else {
        r.left = offsetHandle.h;
        r.right = r.left + widthOfSlider;
        r.top = offsetHandle.v + CCoord(f * float(rangeHandle));
        if (r.top < minTmp) r.top = minTmp;
        r.bottom = r.top + heightOfSlider;
        if (r.bottom > maxTmp) r.bottom = maxTmp;
    }
    r.offset(size.left, size.top);
    return r;
}

void CSlider::draw(CDrawContext* context) {
    CDrawContext* target = pOScreen ? static_cast<CDrawContext*>(pOScreen) : context;
    if (pOScreen && bTransparencyEnabled) {
        CRect area(size);
        pOScreen->copyTo(context, area);
    }
    CRect rect(0, 0, widthControl, heightControl);
    // The offscreen starts at the view's corner, so only direct drawing needs this shift. The
    // handle rectangle already contains it and has it taken off for the offscreen.
    if (!pOScreen) rect.offset(size.left, size.top);
    drawPicture(pBackground, target, rect, offset);
    CRect handleRect = getHandleRect();
    if (pOScreen) handleRect.offset(-size.left, -size.top);
    if (pHandle) {
        if (bDrawTransparentEnabled)
            pHandle->drawTransparent(target, handleRect);
        else
            pHandle->draw(target, handleRect);
    }
    if (pOScreen) pOScreen->copyFrom(context, size, CPoint(0, 0));
    setDirty(false);
}

// With delta 20 and rangeHandle 100, a pointer at 60 gives 0.4, or 0.6 with kRight. The result may
// lie outside 0 to 1, and a zero range returns the present value rather than dividing by it.
float CSlider::valueFromPosition(const CPoint& where, CCoord delta) const {
    if (rangeHandle == 0) return value;
    float v = (style & kHorizontal) ? float(where.h - delta) / float(rangeHandle)
                                    : float(where.v - delta) / float(rangeHandle);
    if (style & (kRight | kBottom)) v = 1.f - v;
    return v;
}

void CSlider::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!bMouseEnabled) return;
    // -1 has all its bits set and would pass each mask test below, so the real state must replace
    // it first.
    if (buttons == -1) buttons = context->getMouseButtons();
    if (listener && (buttons & kModifierMask)) {
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    if (checkDefaultValue(context, buttons)) return;
    if (!(buttons & kLButton)) return;

    // delta: the pointer coordinate that puts the handle's left (top) edge at position 0.
    CCoord delta = (style & kHorizontal) ? size.left + offsetHandle.h : size.top + offsetHandle.v;
    // On the handle the value moves by what the pointer moved, so the grab offset is kept
    // exactly: a click without movement leaves the value as it was, also between two pixel
    // steps. A free click puts the handle's centre under the pointer.
    const bool grabbed = !bFreeClick;
    if (grabbed) {
        if (!getHandleRect().pointInside(where)) return;
    } else {
        // For a 10 pixel handle this adds 4: with the view at 20 and rangeHandle 100, a click at
        // 74 gives 0.5, which puts the handle at 70 to 80.
        delta += (style & kHorizontal) ? widthOfSlider / 2 - 1 : heightOfSlider / 2 - 1;
    }
    const float valueAtPress = value;
    const float pressPosition = valueFromPosition(where, delta);
    // In a grab delta cancels out and the movement alone counts: value 0.5 pressed at 0.48 and
    // dragged to 0.58 becomes 0.6.
    const auto positionOf = [&](const CPoint& at) {
        const float p = valueFromPosition(at, delta);
        return grabbed ? valueAtPress + (p - pressPosition) : p;
    };

    // Fine mode: with Shift the handle moves zoomFactor times less than the pointer.
    long lastShift = buttons & kShift;
    float anchorValue = value;
    float anchorPosition = positionOf(where);
    beginEdit();
    for (;;) {
        const long state = context->getMouseButtons();
        if (!(state & kLButton)) break;
        const float position = positionOf(where);
        // New anchors at each change of Shift let fine mode start from the value reached so far.
        // With zoomFactor 10, moving from 0.5 to 0.7 then adds 0.02.
        if ((state & kShift) != lastShift) {
            lastShift = state & kShift;
            anchorValue = value;
            anchorPosition = position;
        }
        if (state & kShift)
            value = anchorValue + (position - anchorPosition) / zoomFactor;
        else
            value = position;
        bounceValue();
        if (isDirty() && listener) listener->valueChanged(context, this);
        getMouseLocation(context, where);
        doIdleStuff();
    }
    // The break above is the loop's one exit, so each beginEdit gets its endEdit.
    endEdit();
}

bool CSlider::onWheel(CDrawContext* context, const CPoint&, float distance) {
    return wheelStep(context, distance);
}

bool CSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CSlider") == 0) || CControl::isTypeOf(name);
}

CHorizontalSlider::CHorizontalSlider(const CRect& r, CControlListener* l, long t, long iMinPos, long iMaxPos,
                                     CBitmap* handle, CBitmap* background, const CPoint& o, long s)
    : CSlider(r, l, t, iMinPos, iMaxPos, handle, background, o, s | kHorizontal) {}

bool CHorizontalSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CHorizontalSlider") == 0) || CSlider::isTypeOf(name);
}

// CSlider tests kHorizontal alone to choose the axis, so s must not contain that bit here;
// kVertical does not override it.
CVerticalSlider::CVerticalSlider(const CRect& r, CControlListener* l, long t, long iMinPos, long iMaxPos,
                                 CBitmap* handle, CBitmap* background, const CPoint& o, long s)
    : CSlider(r, l, t, iMinPos, iMaxPos, handle, background, o, s | kVertical) {}

bool CVerticalSlider::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CVerticalSlider") == 0) || CSlider::isTypeOf(name);
}

long CSlider::onKeyDown(VstKeyCode& keyCode) {
    return keyStep(keyCode);
}
