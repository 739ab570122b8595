/*
 * Draws and tracks the buttons, each of which picks its picture by moving the source point inside
 * one background bitmap. The toggle flips its value as soon as the press arrives, then waits for
 * the buttons to come up. The push button and the link share one tracking loop, which writes their
 * pressed flag by reference so that draw can show it during the press. The listener is called
 * between beginEdit and endEdit in both cases.
 */
#include "reverb/controls/CButtonsEx.h"

#include <cstdio>
#include <cstring>

namespace Kelmora::GUI {

namespace {

// A push that counts on release: the loop runs while the left button alone is held, the
// pressed state follows the pointer (all four edges inside), and a release inside reports once.
void pushButtonMouse(CControl& button, bool& pressed, CDrawContext* context, CPoint& where, long buttons) {
    if (!button.getMouseEnabled() || !(buttons & kLButton)) return;
    pressed = false;
    // Equality, not a mask test: a second button or a modifier key ends the loop just as letting
    // go does.
    while (context->getMouseButtons() == kLButton) {
        button.getMouseLocation(context, where);
        const bool inside = where.isInside(button.getViewSize());
        if (inside != pressed) {
            pressed = inside;
            button.setDirty(true);
        }
        button.doIdleStuff();
    }
    button.setDirty(true);
    if (button.getListener() && pressed) {
        button.beginEdit();
        // Cleared before the listener runs, so isPressed already answers false inside the
        // callback.
        pressed = false;
        button.getListener()->valueChanged(context, &button);
        button.endEdit();
    }
    pressed = false;
}

}  // namespace

COnOffButtonEx::COnOffButtonEx(const CRect& r, CControlListener* l, long t, CBitmap* background)
    : CControl(r, l, t, background) {}

COnOffButtonEx::~COnOffButtonEx() = default;

void COnOffButtonEx::draw(CDrawContext* context) {
    // The on picture is the lower half: in a bitmap 40 pixels high it starts at 20.
    const CCoord y = (value != 0.f && pBackground) ? pBackground->getHeight() / 2 : 0;
    drawPicture(pBackground, context, size, CPoint(0, y));
    setDirty(false);
}

void COnOffButtonEx::mouse(CDrawContext* context, CPoint&, long buttons) {
    if (!bMouseEnabled) return;
    // -1 is the default argument and means that the current state has to be asked for.
    if (buttons == -1) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (listener && (buttons & kModifierMask)) {
        // A non-zero answer means the listener has dealt with the click, and the value stays as it
        // is.
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    value = long(value) != 0 ? 0.f : 1.f;
    if (listener) {
        beginEdit();
        listener->valueChanged(context, this);
        endEdit();
    }
    // The rest of the press is swallowed.
    while (context->getMouseButtons() & kButtonMask) doIdleStuff();
}

bool COnOffButtonEx::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "COnOffButtonEx") == 0) || CControl::isTypeOf(name);
}

// ---------------------------------------------------------------------------------------------

CMouseUpButton::CMouseUpButton(const CRect& r, CControlListener* l, long t, long pressedOff,
                               CBitmap* background, const CPoint& o)
    : CControl(r, l, t, background), offset(o), pressedOffset(pressedOff) {}

CMouseUpButton::~CMouseUpButton() = default;

void CMouseUpButton::draw(CDrawContext* context) {
    bounceValue();
    // With offset.v 0 and pressedOffset 20 the pressed picture is read from row 20.
    drawPicture(pBackground, context, size, CPoint(offset.h, offset.v + (pressed ? pressedOffset : 0)));
    setDirty(false);
}

void CMouseUpButton::mouse(CDrawContext* context, CPoint& where, long buttons) {
    pushButtonMouse(*this, pressed, context, where, buttons);
}

// ---------------------------------------------------------------------------------------------

CLabelButton::CLabelButton(const CRect& r, CControlListener* l, long t, long pressedOff, CBitmap* background,
                           const CRect& labelArea, const CPoint& o)
    : CMouseUpButton(r, l, t, pressedOff, background, o), labelRect(labelArea) {
    // Drawing uses the same coordinates as the button's own rectangle, so a label area at (2, 3)
    // in a button at (100, 50) becomes (102, 53).
    labelRect.offset(r.left, r.top);
}

void CLabelButton::SetLabel(const char* text) {
    // Longer text is cut to 63 bytes plus the terminator, and null gives an empty label.
    std::snprintf(label, sizeof label, "%s", text ? text : "");
    setDirty(true);
}

void CLabelButton::draw(CDrawContext* context) {
    CMouseUpButton::draw(context);
    context->setFont(kNormalFontVerySmall, 9, 0);
    context->setFontColor(kWhiteCColor);
    context->drawString(label, labelRect, false, kCenterText);
}

// ---------------------------------------------------------------------------------------------

CURLControl::CURLControl(const CRect& r, CControlListener* l, long t, long pressedOff, CBitmap* background,
                         const CPoint& o)
    : CControl(r, l, t, background), offset(o), pressedOffset(pressedOff) {}

CURLControl::~CURLControl() = default;

void CURLControl::draw(CDrawContext* context) {
    bounceValue();
    const bool lit = pressed || mouseOver;
    drawPicture(pBackground, context, size, CPoint(offset.h, offset.v + (lit ? pressedOffset : 0)));
    setDirty(false);
}

void CURLControl::mouse(CDrawContext* context, CPoint& where, long buttons) {
    pushButtonMouse(*this, pressed, context, where, buttons);
}

void CURLControl::SetMouseOver(bool over) {
    // Repeated calls with the same state cause no redraw.
    if (over == mouseOver) return;
    mouseOver = over;
    setDirty(true);
}

}  // namespace Kelmora::GUI
