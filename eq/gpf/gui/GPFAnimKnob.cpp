/*
 * Turns mouse presses on picture-strip controls into parameter changes: a knob that follows the
 * pointer's angle, a button that steps through whole values, and a button that opens a menu.
 * OnMouseDown may take a click first; otherwise a plain value is worked out from the parameter's
 * range, set normalized with setValue and reported with valueChanged. BeginEdit and EndEdit
 * bracket a drag or press as one gesture. The create functions size a control from its picture and
 * register it with the editor.
 */
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFControlStyle.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFStandardControls.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace GenericPluginFramework {

GPFAnimKnob::GPFAnimKnob(const CRect& r, long t, long frames, CCoord frameHeight, CBitmap* strip,
                         const CPoint& o, float start, float end, long fl)
    : CAnimKnob(r, nullptr, t, frames, frameHeight, strip, o), knobFlags(fl) {
    // The base is given no listener; the knob names itself, so changes reported by the kit's own
    // mouse handling arrive at this object's valueChanged.
    setListener(this);
    SetAngles(start, end);
}

// A start at or above the end is allowed: the range then runs through the point where angles wrap
// from 360 to 0, which mouse unrolls.
void GPFAnimKnob::SetAngles(float start, float end) {
    startAngle = std::clamp(start, 0.f, 360.f);
    endAngle = std::clamp(end, 0.f, 360.f);
}

long GPFAnimKnob::SetFlag(long mask, bool on) {
    if (on)
        knobFlags |= mask;
    else
        knobFlags &= ~mask;
    return TestFlags(mask);
}

void GPFAnimKnob::SetKnobArea(long left, long top, long right, long bottom) {
    knobArea = CRect(left, top, right, bottom);
}

int32_t GPFAnimKnob::SetPicture(int32_t index, CBitmap* picture) {
    if (index != 1) return CommonCode::Refused;
    setBackground(picture);
    return 0;
}

void GPFAnimKnob::setValue(float v) {
    CAnimKnob::setValue(v);
    // The hook comes after the kit's setValue, so AreaChanged runs with the new value in place.
    if (knobFlags & kAreaHook) AreaChanged(size.left, size.top, size.right, size.bottom);
}

void GPFAnimKnob::DrawFrame(CDrawContext* context) {
    if (pBackground && subPixmaps > 0) {
        const float shown = (knobFlags & kReverseStrip) ? 1.f - value : value;
        // With 64 frames a value of 0.25 gives 15.75 and so frame 16; reversed, 0.75 gives 47.25
        // and frame 47. The clamp keeps a value outside 0 to 1 within the strip.
        const long index = std::clamp(long(std::lround(float(subPixmaps - 1) * shown)), 0L, subPixmaps - 1);
        const CCoord frameHeight = pBackground->getHeight() / subPixmaps;
        const CPoint from(offset.h, offset.v + index * frameHeight);
        if (knobFlags & kTransparent)
            pBackground->drawTransparent(context, size, from);
        else
            pBackground->draw(context, size, from);
    }
    setDirty(false);
}

// knobArea is relative to the control: (5, 5, 25, 25) in a control at (100, 40) gives (105, 45,
// 125, 65). An empty area means the whole control.
CRect GPFAnimKnob::SensitiveArea() const {
    if (knobArea.width() > 0 && knobArea.height() > 0) {
        CRect area(knobArea);
        area.offset(size.left, size.top);
        return area;
    }
    return size;
}

void GPFAnimKnob::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (OnMouseDown(context, where) != 0) return;
    if (!context) return;
    if (context->getMouseButtons() & kShift) return;
    GPFParameterBase* parameter = GetParameter();
    if (!parameter) {
        CAnimKnob::mouse(context, where, buttons);
        return;
    }
    const CRect area = SensitiveArea();
    // The range is read once before the loop, so the parameter is not touched again after idle
    // work has run.
    const float minimum = parameter->GetMin();
    const float maximum = parameter->GetMax();
    BeginEdit();
    // A position no pointer has, so the first pass always sets a value and a click without
    // movement counts.
    CPoint last(-100000, -100000);
    CPoint position(where);
    for (;;) {
        if (position != last) {
            last = position;
            // GPFAngleToValue is given only the position, so the area has to be set up before it
            // is called.
            GPFSetAngleRange(area, 0, 359, -180, false);
            float a = float(GPFAngleToValue(position));
            const float s = startAngle;
            const float e = endAngle;
            float low = s;
            float high = e;
            if (!(s < e)) {
                // The range passes straight down: angles past the bottom count one turn on.
                if (a < s && a <= e) a += 360.f;
                // The gap outside the range is split in the middle. With start 300 and end 60 the
                // unrolled range is 300 to 420: 30 becomes 390, 100 lies nearer the end and
                // becomes 420, and 200 is raised to 300 by the clamp below.
                if (a > e && a < e + (s - e) / 2.f) a = e + 360.f;
                high = e + 360.f;
            }
            a = std::clamp(a, low, high);
            const float span = high - low;
            // Rounds to whole plain values: angles 45 to 315 over a range of 0 to 100 give 50 at
            // 180. Start 360 with end 0 leaves no span, and the minimum is taken.
            float plain =
                span > 0.f ? std::floor(minimum + (a - low) / span * (maximum - minimum) + 0.5f) : minimum;
            // Rounding can pass a limit that is not whole, such as 10.6 becoming 11. The limits
            // are sorted because std::clamp needs them in order, even when the minimum is the
            // larger.
            plain = std::clamp(plain, std::min(minimum, maximum), std::max(minimum, maximum));
            const float range = maximum - minimum;
            setValue(range != 0.f ? (plain - minimum) / range : 0.f);
            // Only a value that marked the control dirty is reported. The mark is set again
            // afterwards, so a redraw follows whatever valueChanged did with it.
            if (isDirty()) {
                valueChanged(context, this);
                setDirty(true);
            }
        }
        if (!(context->getMouseButtons() & kLButton)) break;
        doIdleStuff();
        // Idle work can take the control off its frame. The loop then ends without asking for the
        // pointer, and EndEdit still closes the gesture.
        if (!getFrame()) break;
        getMouseLocation(context, position);
    }
    EndEdit();
}

// ---------------------------------------------------------------------------------------------

GPFMultiStateButton::GPFMultiStateButton(const CRect& r, long t, long states, CCoord stateHeight,
                                         CBitmap* strip, const CPoint& o, long x, const CRect& area)
    : GPFAnimKnob(r, t, states, stateHeight, strip, o, 0.f, 360.f, 0), clickArea(area), extra(x) {}

GPFMultiStateButton::~GPFMultiStateButton() {
    if (pressedPicture) pressedPicture->forget();
}

void GPFMultiStateButton::SetPressedPicture(CBitmap* picture) {
    // The new picture is remembered before the old one is forgotten, so setting the same picture
    // again cannot drop its last reference.
    if (picture) picture->remember();
    if (pressedPicture) pressedPicture->forget();
    pressedPicture = picture;
}

// The click area is relative to the control. An empty one, or one wider or higher than the
// control, is replaced by the whole control.
CRect GPFMultiStateButton::ClickArea() const {
    if (clickArea.width() > 0 && clickArea.height() > 0 && clickArea.width() <= size.width() &&
        clickArea.height() <= size.height()) {
        CRect area(clickArea);
        area.offset(size.left, size.top);
        return area;
    }
    return size;
}

void GPFMultiStateButton::mouse(CDrawContext* context, CPoint& where, long buttons) {
    CBitmap* normal = pBackground;
    // This reference keeps the normal picture alive while the pressed one takes its place. Restore
    // gives it back on every way out, the early returns included.
    if (normal) normal->remember();
    struct Restore {
        GPFMultiStateButton* self;
        CBitmap* picture;
        ~Restore() {
            if (self->pBackground != picture) self->setBackground(picture);
            if (picture) picture->forget();
        }
    } restore{this, normal};

    if (OnMouseDown(context, where) != 0 || !context) return;
    const CRect area = ClickArea();
    GPFParameterBase* parameter = GetParameter();
    if (!parameter) {
        // The kit's knob directly: GPFAnimKnob::mouse would ask OnMouseDown a second time.
        CAnimKnob::mouse(context, where, buttons);  // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    const long minimum = parameter->GetMinRounded();
    const long maximum = parameter->GetMaxRounded();
    const long current = parameter->GetValueRounded();
    // Steps up and wraps: in a range of 0 to 3, 2 gives 3 and 3 gives 0. It is fixed before the
    // loop, so changes made while the button is held do not alter the outcome.
    long nextValue = current + 1 > maximum ? minimum : current + 1;
    nextValue = std::clamp(nextValue, std::min(minimum, maximum), std::max(minimum, maximum));

    if (pressedPicture) setBackground(pressedPicture);
    bool inside = area.pointInside(where);
    bool began = false;
    if (context->getMouseButtons() & kLButton) {
        BeginEdit();
        began = true;
        setDirty(true);
        CPoint position(where);
        for (;;) {
            const bool nowInside = area.pointInside(position);
            if (nowInside != inside) {
                inside = nowInside;
                // Dragging out shows the normal picture and dragging back the pressed one; letting
                // go outside leaves the value alone unless kNoWait is set.
                if (pressedPicture) setBackground(inside ? pressedPicture : normal);
                setDirty(true);
            }
            doIdleStuff();
            if (!getFrame()) break;
            if (knobFlags & kNoWait) break;
            if (!(context->getMouseButtons() & kLButton)) break;
            getMouseLocation(context, position);
        }
    }
    // The normal strip must be back before the value is set and reported, so that a redraw from
    // there shows the new state's frame.
    if (pBackground != normal) setBackground(normal);
    if (inside || (knobFlags & kNoWait)) {
        const float span = float(maximum - minimum);
        setValue(span != 0.f ? float(nextValue - minimum) / span : 0.f);
        setDirty(true);
        valueChanged(context, this);
    }
    if (began) EndEdit();
}

// ---------------------------------------------------------------------------------------------

GPFPopupButton::GPFPopupButton(const CRect& r, long t, long states, CCoord stateHeight, CBitmap* strip,
                               long x)
    : GPFMultiStateButton(r, t, states, stateHeight, strip, CPoint(0, 0), x, CRect()) {
    // The menu opens on the press, so the button must not wait for the release.
    knobFlags |= kNoWait;
}

long GPFPopupButton::ShowMenu(CDrawContext* context, const CPoint& where) {
    return menu.Popup(context, where, this);
}

void GPFPopupButton::mouse(CDrawContext* context, CPoint& where, long buttons) {
    GPFMultiStateButton::mouse(context, where, buttons);
    GPFParameterBase* parameter = GetParameter();
    // The step above has to have reached at least 1 for the menu to open; a click that OnMouseDown
    // took while the value was 0 ends here.
    if (!parameter || parameter->GetValueRounded() < 1) return;
    // No gesture of the button's own index around the menu: a choice is a gesture of the
    // parameter it changes, which the command makes itself.
    ShowMenu(context, where);
    // The same program may have gone with a menu command that replaced it: look it up again.
    if ((parameter = GetParameter())) {
        // Back to 0, so that the next press steps to 1 and opens the menu again. The control
        // follows without a valueChanged call.
        parameter->SetValue(0.f);
        setValue(parameter->GetNormalized());
    }
    setDirty(true);
}

// ---------------------------------------------------------------------------------------------

GPFAnimKnob* GPFCreateAnimKnob(GPFVstEditor* editor, long x, long y, long tag, long pictureId, long frames,
                               float startAngle, float endAngle, long offsetX, long offsetY, long flags) {
    CBitmap* picture = GPFGetPicture(pictureId, true);
    if (!picture || !editor) return nullptr;
    // At least one frame, since the height is divided by the count. A picture 40 wide and 640 high
    // with 16 frames makes a 40 by 40 control.
    if (frames < 1) frames = 1;
    const CCoord frameHeight = picture->getHeight() / frames;
    const CRect r(x, y, x + picture->getWidth(), y + frameHeight);
    auto* knob = new (std::nothrow) GPFAnimKnob(r, tag, frames, frameHeight, picture,
                                                CPoint(offsetX, offsetY), startAngle, endAngle, flags);
    return GPFRegisterControl(editor, knob);
}

GPFMultiStateButton* GPFCreateMultiStateButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                               long states, long extra, long areaLeft, long areaTop,
                                               long areaRight, long areaBottom, long offsetX, long offsetY) {
    CBitmap* picture = GPFGetPicture(pictureId, true);
    if (!picture || !editor) return nullptr;
    if (states < 1) states = 1;
    const CCoord stateHeight = picture->getHeight() / states;
    const CRect r(x, y, x + picture->getWidth(), y + stateHeight);
    auto* button =
        new (std::nothrow) GPFMultiStateButton(r, tag, states, stateHeight, picture, CPoint(offsetX, offsetY),
                                               extra, CRect(areaLeft, areaTop, areaRight, areaBottom));
    if (button) button->SetDoubleClickEnabled(0);
    return GPFRegisterControl(editor, button);
}

GPFPopupButton* GPFCreatePopupButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                     long states, long extra) {
    // A count of 0 creates no button, while a negative count is taken as 1 below.
    if (states == 0) return nullptr;
    CBitmap* picture = GPFGetPicture(pictureId, true);
    if (!picture || !editor) return nullptr;
    if (states < 1) states = 1;
    const CCoord stateHeight = picture->getHeight() / states;
    const CRect r(x, y, x + picture->getWidth(), y + stateHeight);
    auto* button = new (std::nothrow) GPFPopupButton(r, tag, states, stateHeight, picture, extra);
    if (button) button->SetDoubleClickEnabled(0);
    return GPFRegisterControl(editor, button);
}

}  // namespace GenericPluginFramework
