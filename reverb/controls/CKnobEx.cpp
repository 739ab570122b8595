#include "reverb/controls/CKnobEx.h"

#include "reverb/controls/ControlSupport.h"

namespace Kelmora::GUI {

namespace {

// Moving the pointer up by this many pixels adds 1.0 in linear mode, whatever the range.
constexpr float kLinearPixelsPerUnit = 200.f;

// The press handling both knobs share. A modifier click is not bracketed as an edit of the
// knob's own parameter: what the listener changes (a mute switch) makes its own gesture, and a
// Shift drag that follows is one gesture, not two.
void knobMouse(CKnob& knob, CDoubleClickListener* doubleClick, CDrawContext* context, CPoint& where,
               long buttons) {
    if (!knob.getMouseEnabled()) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    CFrame* frame = knob.getFrame();

    if (doubleClick) {
        if (buttons & kLButton) {
            if ((!frame || frame->getFocusView() != &knob) && knob.isDoubleClick()) {
                doubleClick->OnDoubleClick(context, &knob, knob.getTag());
                return;
            }
        } else if (buttons & kRButton) {
            doubleClick->OnDoubleClick(context, &knob, knob.getTag());
            return;
        }
    }

    CControlListener* listener = knob.getListener();
    if (listener && (buttons & kModifierMask)) {
        if (listener->controlModifierClicked(context, &knob, buttons) != 0) return;
    }

    if (buttons == (kControl | kLButton)) {
        knob.setValue(knob.getDefaultValue());
        if (knob.isDirty() && listener) listener->valueChanged(context, &knob);
        return;
    }

    const float halfRange = (knob.getMax() - knob.getMin()) * 0.5f;
    const long knobMode = frame ? frame->getKnobMode() : long(kCircularMode);
    const bool alt = (buttons & kAlt) != 0;
    bool linear = (buttons & kLButton) && ((knobMode == kLinearMode) != alt);
    long lastAlt = buttons & kAlt;

    const CPoint topLeft(knob.getViewSize().left, knob.getViewSize().top);
    CPoint local = where - topLeft;
    float reference = knob.valueFromPoint(local);
    CCoord lastY = where.v;
    // Circular: the knob follows the pointer's angle once the pointer moves; a click changes nothing.
    const CPoint pressedAt = where;
    bool moved = false;

    knob.beginEdit();
    for (;;) {
        const long state = context->getMouseButtons();
        if (!(state & kLButton)) break;
        if ((state & kAlt) != lastAlt) {
            linear = !linear;
            lastAlt = state & kAlt;
        }
        if (linear) {
            float step = float(where.v - lastY) / -kLinearPixelsPerUnit;
            if (state & kShift) step /= knob.getZoomFactor();
            reference = knob.getValue();
            knob.setValue(knob.getValue() + step);
            knob.bounceValue();
        } else if (moved || where != pressedAt) {
            moved = true;
            local = where - topLeft;
            const float v = knob.valueFromPoint(local);
            // The pointer cannot jump across the gap between the two ends of the scale.
            if (reference - v > halfRange)
                knob.setValue(knob.getMax());
            else if (v - reference > halfRange)
                knob.setValue(knob.getMin());
            else
                knob.setValue(reference = v);
        }
        if (knob.isDirty() && listener) listener->valueChanged(context, &knob);
        lastY = where.v;
        knob.getMouseLocation(context, where);
        knob.doIdleStuff();
    }
    knob.endEdit();
}

// Where a knob draws: its offscreen at (0, 0), or the screen at its rectangle. With the
// offscreen and transparency on, the offscreen first takes what the screen shows under it.
CDrawContext* beginDraw(CView& view, COffscreenContext* offscreen, CDrawContext* context, CRect& area) {
    area = view.getViewSize();
    if (!offscreen) return context;
    if (view.getTransparency()) offscreen->copyTo(context, area);
    area = CRect(0, 0, view.getWidth(), view.getHeight());
    return offscreen;
}

void endDraw(CView& view, COffscreenContext* offscreen, CDrawContext* context) {
    if (offscreen) offscreen->copyFrom(context, view.getViewSize());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CKnobEx::CKnobEx(const CRect& r, CControlListener* l, long t, CBitmap* background, CBitmap* handle,
                 const CPoint& o, CDoubleClickListener* d)
    : CKnob(r, l, t, background, handle, o), doubleClickListener(d) {}

CKnobEx::~CKnobEx() {
    ReleaseOffscreen(offscreen);
}

void CKnobEx::mouse(CDrawContext* context, CPoint& where, long buttons) {
    knobMouse(*this, doubleClickListener, context, where, buttons);
}

void CKnobEx::draw(CDrawContext* context) {
    CRect area;
    CDrawContext* target = beginDraw(*this, offscreen, context, area);
    drawPicture(pBackground, target, area, offset);
    drawHandleAt(target, CPoint(area.left, area.top));
    endDraw(*this, offscreen, context);
    setDirty(false);
}

bool CKnobEx::attached(CView* parent) {
    CKnob::attached(parent);
    RemakeOffscreen(offscreen, *this);
    return true;
}

bool CKnobEx::removed(CView* parent) {
    ReleaseOffscreen(offscreen);
    CKnob::removed(parent);
    return true;
}

// ---------------------------------------------------------------------------------------------

CAnimKnobEx::CAnimKnobEx(const CRect& r, CControlListener* l, long t, long frameCount, CCoord frameHeight,
                         CBitmap* filmStrip, const CPoint& o, CBitmap* background, CDoubleClickListener* d)
    : CAnimKnob(r, l, t, frameCount, frameHeight, background, o), doubleClickListener(d) {
    zoomFactor = 10.f;
    // The film strip lives in the handle slot; the background is drawn from the knob's own place.
    if (filmStrip) {
        filmStrip->remember();
        pHandle = filmStrip;
    }
    offset = CPoint(r.left, r.top);
    // The kit counts pictures from at least one; keep the number the caller gave.
    subPixmaps = frameCount;
}

CAnimKnobEx::~CAnimKnobEx() {
    ReleaseOffscreen(offscreen);
}

void CAnimKnobEx::mouse(CDrawContext* context, CPoint& where, long buttons) {
    knobMouse(*this, doubleClickListener, context, where, buttons);
}

void CAnimKnobEx::draw(CDrawContext* context) {
    CRect area;
    CDrawContext* target = beginDraw(*this, offscreen, context, area);
    drawPicture(pBackground, target, area, offset);
    const float shown = value < 0.f ? value : bInverseBitmap ? 1.f - value : value;
    drawPicture(pHandle, target, area, CPoint(0, FilmStripOffset(shown, subPixmaps, heightOfOneImage)));
    endDraw(*this, offscreen, context);
    setDirty(false);
}

bool CAnimKnobEx::attached(CView* parent) {
    CAnimKnob::attached(parent);
    RemakeOffscreen(offscreen, *this);
    return true;
}

bool CAnimKnobEx::removed(CView* parent) {
    ReleaseOffscreen(offscreen);
    CAnimKnob::removed(parent);
    return true;
}

}  // namespace Kelmora::GUI
