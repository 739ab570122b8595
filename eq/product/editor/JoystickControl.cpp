/*
 * Turns pointer positions into two parameter values and draws the knob from those values.
 * MouseControl opens an edit gesture for both parameters and jumps to the pointer; update then
 * follows the mouse and closes the gesture when the left button is up. KnobFor limits the
 * position, and MoveTo converts it to values and reports them. DrawControl applies the inverse
 * mapping, so the two must change together.
 */
#include "eq/product/editor/JoystickControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "eq/gpf/gui/GPFPictureCache.h"
#include "platform/vstgui/CFrame.h"

namespace GenericPluginFramework {

namespace {
// Limits for the knob's top-left corner, not its middle; kHigh - kLow = 28 steps span the values 0
// to 1, which ties kStep to them.
constexpr long kRadius = 15, kLow = 7, kHigh = 35;
constexpr float kStep = 0.035714287f;  // 1 / 28
}  // namespace

// The temporary tag array lives until the base constructor returns, so no pointer to it may be
// kept.
JoystickControl::JoystickControl(const CRect& size, long xTag, long yTag, CBitmap* background, CBitmap* knob)
    : GPFMultiControl(size, std::array<long, 2>{xTag, yTag}.data(), 2, background),
      background(background),
      knob(knob) {}

void JoystickControl::DrawControl(CDrawContext* context) {
    const bool both = GetItemParameter(0) && GetItemParameter(1);
    // The knob rests in the centre unless both parameters exist.
    const float x = both ? std::clamp(GetValueAt(0), 0.0f, 1.0f) : 0.5f;
    const float y = both ? std::clamp(GetValueAt(1), 0.0f, 1.0f) : 0.5f;
    // Adding 0.5 before floor rounds to the nearest pixel: x = 0.5 gives 21. The vertical axis is
    // flipped, so y = 1 gives 7, the top.
    const long cx = static_cast<long>(std::floor(x * 28.0f + 7.0f + 0.5f));
    const long cy = static_cast<long>(std::floor(35.0f - y * 28.0f + 0.5f));
    if (background) background->draw(context, size);
    if (knob) {
        const CRect r(size.left + cx, size.top + cy, size.left + cx + knob->getWidth(),
                      size.top + cy + knob->getHeight());
        knob->drawTransparent(context, r);
    }
}

CPoint JoystickControl::KnobFor(CPoint p) {
    const long centre = 26;  // half of 52
    long dx = p.h - centre, dy = p.v - centre;
    // A pointer outside the circle is pulled back along its own direction. For p = (46, 46), dx =
    // dy = 20 shrinks to 11, so the corner is 26 + 11 - 5 = 32 on both axes. The length is at
    // least 15 here, so the division is never by zero.
    if (dx * dx + dy * dy >= kRadius * kRadius) {
        const double length = std::sqrt(double(dx * dx + dy * dy));
        dx = static_cast<long>(std::lround(dx * kRadius / length));
        dy = static_cast<long>(std::lround(dy * kRadius / length));
    }
    const long half = 11 / 2;
    return CPoint(std::clamp(centre + dx - half, kLow, kHigh), std::clamp(centre + dy - half, kLow, kHigh));
}

void JoystickControl::MoveTo(CDrawContext* context, const CPoint& where) {
    const CPoint k = KnobFor(CPoint(where.h - size.left, where.v - size.top));
    SetValueAt(0, static_cast<float>(k.h - kLow) * kStep);
    NotifyItem(context, 0);
    // Negative step because pixels grow downwards: row 35 gives 0 and row 7 gives 1.
    SetValueAt(1, static_cast<float>(k.v - kHigh) * -kStep);
    NotifyItem(context, 1);
    last = where;
    setDirty(true);
}

void JoystickControl::MouseControl(CDrawContext* context, CPoint& where) {
    if (dragging || context == nullptr) return;
    if (context->getMouseButtons() & kShift) return;
    if (!GetItemParameter(0) || !GetItemParameter(1)) return;
    if (CFrame* frame = getFrame()) {
        // Both gestures open before the first value is sent, and update ends both, so the host
        // sees each change inside an edit.
        frame->beginEdit(GetTag(0));
        frame->beginEdit(GetTag(1));
    }
    dragging = true;
    MoveTo(context, where);
    setDirty(true);
}

void JoystickControl::update(CDrawContext* context) {
    if (!dragging || context == nullptr) {
        GPFMultiControl::update(context);
        return;
    }
    // Reporting a value may lead back into update; the guard stops a nested call from moving the
    // knob or ending the gesture twice.
    if (guard) return;
    guard = true;
    // On release the last reported position stands; the pointer is not read again.
    if (!(context->getMouseButtons() & kLButton)) {
        dragging = false;
        if (CFrame* frame = getFrame()) {
            frame->endEdit(GetTag(0));
            frame->endEdit(GetTag(1));
        }
    } else {
        CPoint where;
        context->getMouseLocation(where);
        // A resting pointer sends no repeated values to the host.
        if (where != last) MoveTo(context, where);
    }
    GPFMultiControl::update(context);
    if (dragging) setDirty(true);  // the frame keeps calling update while the button is down
    guard = false;
}

JoystickControl* CreateJoystickControl(GPFVstEditor* editor, long x, long y, long xTag, long yTag) {
    CBitmap* background = GPFGetPicture(5100);
    CBitmap* knob = GPFGetPicture(5101);
    if (editor == nullptr || background == nullptr || knob == nullptr) return nullptr;
    const CRect r(x, y, x + background->getWidth(), y + background->getHeight());
    auto* joystick = new (std::nothrow) JoystickControl(r, xTag, yTag, background, knob);
    if (joystick == nullptr) return nullptr;
    const bool registered = joystick->Register(editor) == 1;
    joystick->forget();  // the frame holds it now, or nobody does and it goes
    // After a failed registration the forget above dropped the last reference, so the pointer must
    // not be returned.
    return registered ? joystick : nullptr;
}

}  // namespace GenericPluginFramework
