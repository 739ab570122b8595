/*
 * Shows a parameter's value as text over a picture and lets the user change it by dragging up or
 * down. A press in mouse opens an edit and starts the drag, update follows the pointer on later
 * passes, and the release closes the edit. The drag is linear unless SetDragCurve has been called,
 * which brings in a curve whose two numbers are shared by the whole process. GPFVersionTextControl
 * replaces the value with a fixed text that can be hidden, and the two create functions load the
 * picture, work out the rectangle and register the control with the editor.
 */
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFControlStyle.h"
#include "eq/gpf/gui/GPFDrawContext.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFStandardControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace GenericPluginFramework {

namespace {
// The power curve is process-wide: the last SetDragCurve sets it for every control using it.
float curveRange = 100.f;
float curvePower = 1.f;
}  // namespace

GPFTextControl::GPFTextControl(const CRect& r, long t, CBitmap* background, const CColor& color, long align,
                               long f, long fl, long label)
    : CControl(r, nullptr, t),
      picture(background),
      alignment(align),
      fontColor(color),
      font(f),
      flags(fl),
      showLabel(label) {
    setListener(this);
    // Holds a reference for as long as the control lives; the destructor gives it back with
    // forget.
    if (picture) picture->remember();
}

GPFTextControl::~GPFTextControl() {
    if (picture) picture->forget();
}

void GPFTextControl::SetTextRect(long left, long top, long right, long bottom) {
    textRect[0] = left;
    textRect[1] = top;
    textRect[2] = right;
    textRect[3] = bottom;
}

// Direction 0 turns a linear 0..1 position into drag units from 0 to the range, and direction 1
// turns drag units back. With range 100 and power 1, 0.5 becomes 100 * log2(1.5), about 58.5, and
// 58.5 comes back as 0.5. A power of 0 would divide by zero, so both directions answer 0 for it.
float GPFTextControl::PowerCurve(float x, int32_t direction) {
    const float p = curvePower;
    const float r = curveRange;
    const float span = std::exp2(p) - 1.f;
    if (direction == 0) return p != 0.f ? r * std::log2(1.f + x * span) / p : 0.f;
    if (direction == 1) return span != 0.f ? (std::exp2(x * p / r) - 1.f) / span : 0.f;
    return 0.f;
}

// Setting dragCallback is what moves this control from the linear drag to the curved one, in
// DragStartValue as well as in update.
void GPFTextControl::SetDragCurve(float range, float power) {
    curveRange = range;
    curvePower = power;
    dragCallback = &GPFTextControl::PowerCurve;
}

// The buffer must hold kGPFTextSize characters: the label is appended into whatever room the value
// text has left, and is cut if it does not fit.
void GPFTextControl::MakeText(char* text) {
    GetDisplay(text);
    if (showLabel) {
        if (GPFParameterBase* parameter = GetParameter()) {
            char label[kGPFTextSize] = {};
            parameter->GetLabel(label);
            const size_t used = std::strlen(text);
            std::snprintf(text + used, kGPFTextSize - used, "%s", label);
        }
    }
}

void GPFTextControl::draw(CDrawContext* context) {
    if (!picture || !context) {
        // With nothing to draw on or with, the dirty mark is still cleared, so the control does
        // not keep asking for a redraw.
        setDirty(false);
        return;
    }
    // With kCutBackground the picture is read from the control's own position, so the piece drawn
    // matches a picture laid out in the same coordinates; otherwise it is read from its top left
    // corner.
    const CPoint from = (flags & kCutBackground) ? CPoint(size.left, size.top) : CPoint(0, 0);
    picture->draw(context, size, from);
    char text[kGPFTextSize] = {};
    MakeText(text);
    GPFDrawContext adapter(context);
    adapter.SetFont(font, fontSize);
    adapter.SetFontColor(fontColor);
    adapter.DrawString(text, size, !(flags & kNoOpaque), alignment);
    setDirty(false);
}

// The result is in the unit that update adds the pointer's movement to: drag units with a curve, a
// normalized value without one. With the default curve, a parameter at 5 in a range of 0 to 10
// starts at about 58.5.
float GPFTextControl::DragStartValue() {
    GPFParameterBase* parameter = GetParameter();
    if (!parameter) return value;
    if (!dragCallback) return parameter->GetNormalized();
    const float span = parameter->GetMax() - parameter->GetMin();
    // A parameter whose minimum equals its maximum has no span to divide by and starts at 0.
    const float linear = span != 0.f ? (parameter->GetValue() - parameter->GetMin()) / span : 0.f;
    return dragCallback(linear, 0);
}

void GPFTextControl::mouse(CDrawContext* context, CPoint& where, long) {
    if (OnMouseDown(context, where) != 0) return;
    // A second press during a drag must not open another edit, because the release closes just
    // one.
    if (!drag.running) {
        BeginEdit();
        drag.Start(where, DragStartValue(), context && (context->getMouseButtons() & kAlt));
    }
    setDirty(true);
}

void GPFTextControl::update(CDrawContext* context) {
    if (!drag.running) {
        CControl::update(context);
        return;
    }
    // Follow says what the pointer did since the last pass. kBusy leaves at once without EndPass;
    // the other outcomes all reach it at the bottom.
    switch (drag.Follow(context, true, [this] { return DragStartValue(); })) {
        case GPFDrag::kBusy:
            return;
        case GPFDrag::kReleased:
            EndEdit();
            draw(context);  // the release always shows the final value
            break;
        case GPFDrag::kMoved: {
            // Vertical coordinates grow downwards, so moving up gives a positive delta unless
            // dragInvert flips it.
            float delta = float(drag.start.v - drag.where.v);
            if (dragInvert) delta = -delta;
            if (drag.fine) delta *= 0.2f;
            // The curve gets start plus pixels and turns the sum into a value: 58.5 plus 10 pixels
            // gives about 0.61 with the default curve. Without a curve, dragRange is the number of
            // pixels for the whole span: with 100, a move of 25 adds 0.25, or 0.05 when fine.
            const float v = dragCallback ? dragCallback(drag.startValue + delta, 1)
                                         : std::clamp(drag.startValue + delta / dragRange, 0.f, 1.f);
            setValue(v);
            valueChanged(context, this);
            draw(context);
            break;
        }
        case GPFDrag::kStill:
            // The frame may have painted the background under a dirty control (the press marks it).
            if (isDirty()) draw(context);
            break;
    }
    drag.EndPass();
}

// ---------------------------------------------------------------------------------------------

GPFVersionTextControl::GPFVersionTextControl(const CRect& r, long t, CBitmap* background, const char* txt,
                                             const CColor& color, long align, long f, long fl)
    : GPFTextControl(r, t, background, color, align, f, fl, 0), text(txt ? txt : "") {}

void GPFVersionTextControl::draw(CDrawContext* context) {
    // While hidden not even the background is drawn, so whatever the frame painted there stays
    // visible.
    if (!picture || hideCount > 0 || !context) {
        setDirty(false);
        return;
    }
    const CPoint from = (flags & kCutBackground) ? CPoint(size.left, size.top) : CPoint(0, 0);
    picture->draw(context, size, from);
    GPFDrawContext adapter(context);
    adapter.SetFont(font, 0);
    adapter.SetFontColor(fontColor);
    adapter.DrawString(text.c_str(), size, !(flags & kNoOpaque), alignment);
    setDirty(false);
}

// Calls nest: after two calls of Hide the text returns with the second Show.
void GPFVersionTextControl::Hide() {
    ++hideCount;
    setDirty(true);
}

void GPFVersionTextControl::Show() {
    // The count stops at zero, so a surplus Show does not cancel a later Hide.
    if (hideCount > 0) --hideCount;
    setDirty(true);
}

void GPFVersionTextControl::SetText(const char* t) {
    text = t ? t : "";
    setDirty(true);
}

// ---------------------------------------------------------------------------------------------

namespace {
// The width and height passed in count with kCutBackground alone; otherwise the picture's own size
// decides. The picture is read without a test, so callers check it first.
CRect textControlRect(long x, long y, long width, long height, CBitmap* picture, long flags) {
    if (flags & GPFTextControl::kCutBackground) return CRect(x, y, x + width, y + height);
    return CRect(x, y, x + picture->getWidth(), y + picture->getHeight());
}
}  // namespace

GPFTextControl* GPFCreateTextControl(GPFVstEditor* editor, long x, long y, long tag, long width, long height,
                                     long backgroundId, const CColor& fontColor, long alignment, long font,
                                     long flags, long showLabel, GPFTextControlMaker make) {
    CBitmap* picture = GPFGetPicture(backgroundId, true);
    if (!picture || !editor) return nullptr;
    const CRect r = textControlRect(x, y, width, height, picture, flags);
    GPFTextControl* control = make ? make(r, tag, picture, fontColor, alignment, font, flags, showLabel)
                                   : new (std::nothrow) GPFTextControl(r, tag, picture, fontColor, alignment,
                                                                       font, flags, showLabel);
    if (!control) return nullptr;
    control->SetTextRect(r.left, r.top, r.right, r.bottom);
    // Registration answers with the pointer to go on with, which is tested for null before its
    // parameter is looked up.
    control = GPFRegisterControl(editor, control);
    // Makes one pixel worth about one whole step: a parameter from 0 to 127 gets a drag range of
    // 128.
    if (control && (flags & GPFTextControl::kIntegerDragRange)) {
        if (GPFParameterBase* parameter = control->GetParameter())
            control->SetDragRange(parameter->GetMax() - parameter->GetMin() + 1.f);
    }
    return control;
}

GPFVersionTextControl* GPFCreateVersionTextControl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                                   long height, long pictureId, const char* text,
                                                   const CColor& fontColor, long alignment, long font,
                                                   long flags) {
    CBitmap* picture = GPFGetPicture(pictureId, true);
    if (!picture || !editor) return nullptr;
    const CRect r = textControlRect(x, y, width, height, picture, flags);
    auto* control =
        new (std::nothrow) GPFVersionTextControl(r, tag, picture, text, fontColor, alignment, font, flags);
    if (!control) return nullptr;
    control->SetTextRect(r.left, r.top, r.right, r.bottom);
    return GPFRegisterControl(editor, control);
}

}  // namespace GenericPluginFramework
