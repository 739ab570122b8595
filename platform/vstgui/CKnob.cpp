/*
 * Turns pointer drags, wheel notches and keys into a control value, and shows that value as a
 * handle at an angle or as one picture of a strip. valueToPoint and valueFromPoint map between
 * value and position relative to the knob's top-left corner, so callers convert from and to outer
 * coordinates themselves. mouse runs its own loop until the left button is up, between beginEdit
 * and endEdit. CAnimKnob inherits that dragging and replaces the drawing.
 */
#include "platform/vstgui/CKnob.h"

#include "platform/vstgui/CFrame.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float k2Pi = 2.f * kPi;
}  // namespace

CKnob::CKnob(const CRect& r, CControlListener* l, long t, CBitmap* background, CBitmap* handle,
             const CPoint& o)
    : CControl(r, l, t, background), pHandle(handle), offset(o) {
    // The knob keeps its own reference to the handle, and the destructor gives it back.
    if (pHandle) pHandle->remember();
    radius = float(r.width()) / 2.f;
    // Value 0 at the lower left, value 1 at the lower right, three quarters of a turn clockwise.
    startAngle = 5.f * kPi / 4.f;
    // Angles grow counterclockwise, so a negative range turns clockwise: 225 degrees minus 270
    // ends at -45, and the middle value lies at 90, straight up.
    rangeAngle = -3.f * kPi / 2.f;
    compute();
}

CKnob::~CKnob() {
    if (pHandle) pHandle->forget();
}

void CKnob::setStartAngle(float radians) {
    startAngle = radians;
    compute();
}

void CKnob::setRangeAngle(float radians) {
    // Zero is replaced by one radian because valueFromPoint divides by the size of the range.
    rangeAngle = radians == 0.f ? 1.f : radians;
    compute();
}

void CKnob::compute() {
    setDirty();
}

void CKnob::setHandleBitmap(CBitmap* bitmap) {
    // The new bitmap is remembered before the old one is forgotten, so setting the same bitmap
    // again cannot drop its last reference.
    if (bitmap) bitmap->remember();
    if (pHandle) pHandle->forget();
    pHandle = bitmap;
    setDirty();
}

void CKnob::valueToPoint(CPoint& point) const {
    const float span = vmax - vmin;
    // With vmin equal to vmax the value counts as the start of the range, which avoids a division
    // by zero.
    const float normalized = span != 0.f ? (value - vmin) / span : 0.f;
    const float alpha = startAngle + normalized * rangeAngle;
    point.h = CCoord(radius + std::cos(alpha) * (radius - float(inset)) + 0.5f);
    // The sine is subtracted because v grows downwards, and 0.5 makes the cast round to the
    // nearest pixel. With radius 20, inset 3 and the default angles, the middle value gives (20,
    // 3).
    point.v = CCoord(radius - std::sin(alpha) * (radius - float(inset)) + 0.5f);
}

float CKnob::valueFromPoint(CPoint& point) const {
    // Angle of the point, measured from the start in the direction of the range.
    float alpha = std::atan2(radius - float(point.v), float(point.h) - radius);
    const float direction = rangeAngle < 0.f ? -1.f : 1.f;
    // Straight up with the default angles: (90 - 225) * -1 is 135 degrees of travel, and 135 of
    // 270 gives 0.5.
    float travel = (alpha - startAngle) * direction;
    travel = std::fmod(travel, k2Pi);
    // fmod keeps the sign of its first operand, so a negative rest is lifted by one turn to lie
    // within 0 to a full turn.
    if (travel < 0.f) travel += k2Pi;
    const float range = std::fabs(rangeAngle);
    float normalized;
    // The default range leaves a gap of 90 degrees: a travel of 300 is 30 past the end and gives
    // 1, while 330 is 60 past it and gives 0.
    if (travel <= range) {
        normalized = travel / range;
    } else {
        // In the gap between the ends: the nearer end.
        normalized = (travel - range) < (k2Pi - range) / 2.f ? 1.f : 0.f;
    }
    return vmin + normalized * (vmax - vmin);
}

void CKnob::draw(CDrawContext* context) {
    drawPicture(pBackground, context, size, offset);
    drawHandle(context);
    setDirty(false);
}

void CKnob::drawHandle(CDrawContext* context) {
    drawHandleAt(context, CPoint(size.left, size.top));
}

void CKnob::drawHandleAt(CDrawContext* context, const CPoint& topLeft) {
    CPoint where;
    valueToPoint(where);
    if (pHandle) {
        const CCoord w = pHandle->getWidth();
        const CCoord h = pHandle->getHeight();
        // The right and bottom edges are counted from the left and top, so an odd size loses no
        // pixel to the halving: width 7 runs from -3 to +4 around the point.
        CRect handleRect(where.h - w / 2, where.v - h / 2, where.h - w / 2 + w, where.v - h / 2 + h);
        handleRect.offset(topLeft.h, topLeft.v);
        pHandle->drawTransparent(context, handleRect);
        return;
    }
    // Without a bitmap the handle is two lines from the value's point to the centre, the shadow
    // shifted one pixel left and the light one shifted one pixel up.
    const CPoint centre(size.width() / 2, size.height() / 2);
    context->setDrawMode(kAntialias);
    context->setLineWidth(1);
    context->setFrameColor(colorShadowHandle);
    context->moveTo(CPoint(where.h - 1, where.v) + topLeft);
    context->lineTo(CPoint(centre.h - 1, centre.v) + topLeft);
    context->setFrameColor(colorHandle);
    context->moveTo(CPoint(where.h, where.v - 1) + topLeft);
    context->lineTo(CPoint(centre.h, centre.v - 1) + topLeft);
    context->setDrawMode(kCopyMode);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!bMouseEnabled) return;
    // -1 means the caller passed no button state, so the context is asked.
    if (buttons == -1) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    // The listener gets clicks with modifiers first; a nonzero answer ends the handling before an
    // edit has begun.
    if (listener && (buttons & kModifierMask)) {
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    if (checkDefaultValue(context, buttons)) return;

    CFrame* frame = getFrame();
    const long knobMode = frame ? frame->getKnobMode() : long(kCircularMode);
    // Alt swaps circular and linear dragging, also while the drag goes on.
    bool linear = (knobMode == kLinearMode) != bool(buttons & kAlt);
    long lastAlt = buttons & kAlt;
    const float halfRange = (vmax - vmin) * 0.5f;

    CPoint anchor = where;      // linear: pointer at the start of this stretch
    float anchorValue = value;  // linear: value at the start of this stretch
    long anchorShift = buttons & kShift;
    CPoint local(where.h - size.left, where.v - size.top);
    float reference = valueFromPoint(local);  // circular: last accepted value
    // Circular: the knob follows the pointer's angle once the pointer moves; a click changes nothing.
    const CPoint pressedAt = where;
    bool moved = false;

    beginEdit();
    for (;;) {
        // The state is read anew on each pass, so releasing the button ends the loop and modifier
        // changes take effect during the drag.
        const long state = context->getMouseButtons();
        if (!(state & kLButton)) break;
        // Both modes restart from the present pointer and value. Otherwise the mode switched to
        // would measure from an outdated start and the value would jump.
        if ((state & kAlt) != lastAlt) {
            linear = !linear;
            lastAlt = state & kAlt;
            anchor = where;
            anchorValue = value;
            anchorShift = state & kShift;
            local = CPoint(where.h - size.left, where.v - size.top);
            reference = valueFromPoint(local);
        }
        if (linear) {
            // Restarts the stretch so that the new scale applies only to movement from here on,
            // not to pixels already travelled.
            if ((state & kShift) != anchorShift) {
                anchor = where;
                anchorValue = value;
                anchorShift = state & kShift;
            }
            // 200 pixels up or right cover the whole range; Shift makes it zoomFactor times finer.
            float range = 200.f;
            if (state & kShift) range *= zoomFactor;
            const float diff = float((anchor.v - where.v) + (where.h - anchor.h));
            // Measured from the anchor rather than from the previous pass, so rounding does not
            // add up. On a 0 to 1 scale 50 pixels up add 0.25, or about 0.17 with Shift and a
            // zoomFactor of 1.5.
            value = anchorValue + diff * (vmax - vmin) / range;
            bounceValue();
        } else if (moved || where != pressedAt) {
            moved = true;
            local = CPoint(where.h - size.left, where.v - size.top);
            const float v = valueFromPoint(local);
            // A leap of more than half the range means the pointer crossed the gap, so the value
            // sticks to the end it came from. With reference 0.9 on a 0 to 1 scale, 0.1 gives
            // vmax; reference stays 0.9, so the knob follows again once the pointer is back at,
            // say, 0.6.
            if (reference - v > halfRange)
                value = vmax;
            else if (v - reference > halfRange)
                value = vmin;
            else
                value = reference = v;
        }
        if (isDirty() && listener) listener->valueChanged(context, this);
        getMouseLocation(context, where);
        doIdleStuff();
    }
    endEdit();
}

bool CKnob::onWheel(CDrawContext* context, const CPoint&, float distance) {
    return wheelStep(context, distance);
}

bool CKnob::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CKnob") == 0) || CControl::isTypeOf(name);
}

// ---------------------------------------------------------------------------------------------

CAnimKnob::CAnimKnob(const CRect& r, CControlListener* l, long t, long frames, CCoord frameHeight,
                     CBitmap* background, const CPoint& o)
    : CKnob(r, l, t, background, nullptr, o),
      subPixmaps(frames < 1 ? 1 : frames),
      heightOfOneImage(frameHeight) {}

CAnimKnob::CAnimKnob(const CRect& r, CControlListener* l, long t, CBitmap* background, const CPoint& o)
    : CKnob(r, l, t, background, nullptr, o), heightOfOneImage(r.height()) {
    // The height is tested before it is used as a divisor. A strip 640 high on a knob 40 high
    // holds 16 pictures.
    if (background && heightOfOneImage > 0)
        subPixmaps = std::max<long>(1, background->getHeight() / heightOfOneImage);
}

CCoord CAnimKnob::frameOffsetForValue(float value, long frames, CCoord frameHeight) {
    // Written as a negated comparison so that NaN also ends up at the first picture.
    if (!(value >= 0.f) || frames < 1 || frameHeight <= 0) return 0;
    const CCoord span = frameHeight * (frames - 1);
    // With 5 pictures of height 40, span is 160: a value of 0.6 gives about 96, the first multiple
    // above it is 120, and the result is 80.
    CCoord y = CCoord(value * float(span));
    // Down to a whole picture; a value of 1 gives the last one.
    for (CCoord r = 0; r <= span; r += frameHeight) {
        if (y < r) return std::max<CCoord>(r - frameHeight, 0);
    }
    // Reached when y is at least span; values above 1 are held at the last picture.
    return std::min(y, span) - (std::min(y, span) % frameHeight);
}

void CAnimKnob::draw(CDrawContext* context) {
    // A value below the scale shows the first picture whichever way the strip runs.
    const float shown = !(value >= 0.f) ? value : bInverseBitmap ? 1.f - value : value;
    const CPoint where(0, frameOffsetForValue(shown, subPixmaps, heightOfOneImage));
    drawPicture(pBackground, context, size, where);
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CAnimKnob") == 0) || CKnob::isTypeOf(name);
}

long CKnob::onKeyDown(VstKeyCode& keyCode) {
    return keyStep(keyCode);
}
