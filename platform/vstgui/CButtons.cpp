/*
 * Turns a control's value into a vertical position in its background picture, and mouse presses
 * back into a value. The draw methods pick the part of the picture to show, hand it to drawPicture
 * and then clear the dirty mark, which records the value as drawn. The two clickable controls
 * change the value in mouse and then tell the listener, if there is one.
 */
#include "platform/vstgui/CButtons.h"

#include <cstring>

COnOffButton::COnOffButton(const CRect& r, CControlListener* l, long t, CBitmap* background, long s)
    : CControl(r, l, t, background), style(s) {}

void COnOffButton::draw(CDrawContext* context) {
    // The lower half is the on picture: a background 40 pixels high is drawn from row 20 when the
    // value is not 0.
    const CCoord off = (value != 0.f && pBackground) ? pBackground->getHeight() / 2 : 0;
    drawPicture(pBackground, context, size, CPoint(0, off));
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint&, long buttons) {
    if (!bMouseEnabled) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (listener && (buttons & kModifierMask)) {
        // A non-zero answer means the listener has taken the press, so the value stays as it was.
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    value = long(value) ? 0.f : 1.f;
    if (listener && style == kPostListenerUpdate) {
        // The button shows its new state before the listener hears of it.
        setDirty(true);
        doIdleStuff();
    }
    beginEdit();
    if (listener) listener->valueChanged(context, this);
    endEdit();
}

bool COnOffButton::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "COnOffButton") == 0) || CControl::isTypeOf(name);
}

CMovieButton::CMovieButton(const CRect& r, CControlListener* l, long t, CCoord height, CBitmap* background,
                           const CPoint& o)
    : CControl(r, l, t, background), offset(o), heightOfOneImage(height) {}

void CMovieButton::draw(CDrawContext* context) {
    bounceValue();
    const CPoint where(0, value > 0.5f ? heightOfOneImage : 0);
    drawPicture(pBackground, context, size, where);
    buttonState = value;
    setDirty(false);
}

void CMovieButton::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!bMouseEnabled) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (checkDefaultValue(context, buttons)) return;

    // A system push button: the state flips while the pointer is over the button and the press
    // counts where it is released.
    const float entryState = value;
    const float flipped = entryState > 0.5f ? 0.f : 1.f;
    if (context->getMouseButtons()) {
        beginEdit();
        do {
            const bool inside = where.h >= size.left && where.v >= size.top && where.h <= size.right &&
                                where.v <= size.bottom;
            // Computed from the state at the press, not from the last pass. Pressed at 0, the
            // value is 1 inside, 0 after dragging out and 1 again on return.
            value = inside ? flipped : entryState;
            if (isDirty() && listener) listener->valueChanged(context, this);
            getMouseLocation(context, where);
            doIdleStuff();
        } while (context->getMouseButtons() == buttons);
        endEdit();
    } else {
        // The button is already up, so there is nothing to follow and the press counts as one
        // flip.
        value = flipped;
        if (listener) listener->valueChanged(context, this);
    }
    buttonState = value;
}

bool CMovieButton::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CMovieButton") == 0) || CControl::isTypeOf(name);
}

CMovieBitmap::CMovieBitmap(const CRect& r, CControlListener* l, long t, long frames, CCoord height,
                           CBitmap* background, const CPoint& o)
    : CControl(r, l, t, background),
      offset(o),
      subPixmaps(frames < 1 ? 1 : frames),
      heightOfOneImage(height) {}

void CMovieBitmap::draw(CDrawContext* context) {
    CPoint where(offset.h, offset.v);
    bounceValue();
    // Rounds to the nearest picture: with 5 pictures of 20 pixels, 0.5 gives 0.5 * 4 + 0.5 = 2.5,
    // cut to 2, so drawing starts 40 pixels down.
    if (value > 0.f) where.v += heightOfOneImage * CCoord(value * float(subPixmaps - 1) + 0.5f);
    drawPicture(pBackground, context, size, where);
    setDirty(false);
}

bool CMovieBitmap::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CMovieBitmap") == 0) || CControl::isTypeOf(name);
}
