/*
 * Holds the value logic shared by controls: dirty state, clamping, edit gestures and input steps.
 * Input changes the value, and the listener is told if isDirty finds it different from the value
 * last drawn; setDirty(false) after drawing makes the current value the new reference. beginEdit
 * and endEdit enclose a gesture and must be paired, since both report the tag to the frame.
 */
#include "platform/vstgui/CControl.h"

#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

CControl::CControl(const CRect& r, CControlListener* l, long t, CBitmap* background)
    : CView(r), listener(l), tag(t) {
    if (background) setBackground(background);
    // The first draw must happen whatever the value is.
    CControl::setDirty(true);
}

CControl::~CControl() = default;

bool CControl::isDirty() const {
    return oldValue != value || CView::isDirty();
}

void CControl::setDirty(bool val) {
    // When marking, oldValue is given a number that cannot equal value: -1, or 0 if the value
    // itself is -1.
    CView::setDirty(val);
    if (val)
        oldValue = (value != -1.f) ? -1.f : 0.f;
    else
        oldValue = value;
}

void CControl::bounceValue() {
    if (value > vmax)
        value = vmax;
    else if (value < vmin)
        value = vmin;
}

bool CControl::checkDefaultValue(CDrawContext* context, long button) {
    // The whole mask must match, so Control and left button with Shift added is not a reset.
    if (button != (kControl | kLButton)) return false;
    value = getDefaultValue();
    if (isDirty() && listener) listener->valueChanged(context, this);
    return true;
}

void CControl::beginEdit() {
    if (CFrame* frame = getFrame()) {
        frame->setFocusView(this);
        frame->beginEdit(tag);
    }
}

void CControl::endEdit() {
    if (CFrame* frame = getFrame()) {
        frame->endEdit(tag);
        // A view that has taken the focus in the meantime keeps it.
        if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    }
}

bool CControl::isDoubleClick() {
    CFrame* frame = getFrame();
    if (!frame || !frame->getPlatform()) return false;
    const CPress& press = frame->getLastPress();
    const unsigned long limit = std::max(250ul, frame->getPlatform()->getDoubleClickTime());
    const bool result = isDoubleClickPair(firstPress, press, limit);
    // The second press of a pair does not start another pair.
    firstPress = result ? CPress{} : press;
    return result;
}

void CControl::doIdleStuff() {
    if (CFrame* frame = getFrame()) frame->doIdleStuff();
}

void CControl::copyBackOffset() {
    backOffset = CPoint(size.left, size.top);
}

bool CControl::wheelStep(CDrawContext* context, float distance) {
    if (!bMouseEnabled) return false;
    const bool fine = context && (context->getMouseButtons() & kShift);
    // With wheelInc 0.1, a distance of 2 adds 0.2, or 0.02 with Shift.
    value += (fine ? 0.1f : 1.f) * distance * wheelInc;
    bounceValue();
    if (isDirty() && listener) listener->valueChanged(context, this);
    return true;
}

long CControl::keyStep(const VstKeyCode& keyCode) {
    float direction = 0.f;
    switch (keyCode.virt) {
        case VKEY_UP:
        case VKEY_RIGHT:
            direction = 1.f;
            break;
        case VKEY_DOWN:
        case VKEY_LEFT:
            direction = -1.f;
            break;
        default:
            return -1;
    }
    value += direction * wheelInc * ((keyCode.modifier & MODIFIER_SHIFT) ? 0.1f : 1.f);
    bounceValue();
    if (isDirty() && listener) {
        beginEdit();
        // A key press brings no context, so one is made on the frame's backing surface.
        CDrawContext context(getFrame(), nullptr);
        listener->valueChanged(&context, this);
        endEdit();
    }
    return 1;
}

bool CControl::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CControl") == 0) || CView::isTypeOf(name);
}
