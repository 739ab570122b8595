/*
 * Shows a parameter as text for a limited time after a change, then leaves just the background.
 * There is no timer of its own: update must keep being called, and it compares the clock with the
 * deadline. The showing flag decides what draw paints and whether mouse passes clicks on.
 */
#include "eq/product/editor/TimeoutTextCtrl.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFPictureCache.h"

namespace GenericPluginFramework {

TimeoutTextCtrl::TimeoutTextCtrl(const CRect& size, long tag, CBitmap* background, const CColor& fontColor,
                                 long alignment, long font, long flags, unsigned long timeoutMs)
    : GPFTextControl(size, tag, background, fontColor, alignment, font, flags, 0), timeout(timeoutMs) {}

void TimeoutTextCtrl::update(CDrawContext* context) {
    // A dirty mark counts as a change even if the value is the same, and each change restarts the
    // full time: with a timeout of 1500, changes at 10000 and 11000 hide the text at 12500.
    if (value != drawnValue || isDirty()) {
        showing = true;
        deadline = GetTime() + timeout;
        // Recorded at once, so the next update does not take the same value for a new change.
        drawnValue = value;
        setDirty(true);
    } else if (showing && GetTime() >= deadline) {
        // Drawn here and now: a dirty mark would read as a new change.
        showing = false;
        draw(context);
    }
    GPFTextControl::update(context);
}

void TimeoutTextCtrl::draw(CDrawContext* context) {
    if (showing) return GPFTextControl::draw(context);
    if (picture && context) {
        // With kCutBackground the picture is read at the control's own position, as a backdrop
        // sharing its coordinates; otherwise it is read from its top-left corner.
        const CPoint from = (flags & kCutBackground) ? CPoint(size.left, size.top) : CPoint(0, 0);
        picture->draw(context, size, from);
    }
    drawnValue = value;
    setDirty(false);
}

void TimeoutTextCtrl::mouse(CDrawContext* context, CPoint& where, long buttons) {
    // Hidden text takes no clicks, so it cannot be edited unseen.
    if (showing) GPFTextControl::mouse(context, where, buttons);
}

void TimeoutTextCtrl::MakeText(char* text) {
    GPFParameterBase* parameter = GetParameter();
    if (parameter == nullptr) return GPFTextControl::MakeText(text);
    char name[kGPFTextSize] = {}, shown[kGPFTextSize] = {}, label[kGPFTextSize] = {};
    parameter->GetName(name);
    parameter->GetDisplay(shown);
    parameter->GetLabel(label);
    // Name and value are joined without a space, so any gap must come from those strings. Longer
    // text is cut to kGPFTextSize, which the caller's buffer must hold.
    std::snprintf(text, kGPFTextSize, "%s%s %s", name, shown, label);
}

TimeoutTextCtrl* CreateTimeoutTextCtrl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                       long height, long backgroundId, const CColor& fontColor,
                                       long alignment, long font, long flags, unsigned long timeoutMs) {
    CBitmap* picture = GPFGetPicture(backgroundId, true);
    if (!picture || !editor) return nullptr;
    // The width and height arguments count just for a cut background; otherwise the picture sets
    // the size.
    const CRect r = (flags & GPFTextControl::kCutBackground)
                        ? CRect(x, y, x + width, y + height)
                        : CRect(x, y, x + picture->getWidth(), y + picture->getHeight());
    auto* control =
        new (std::nothrow) TimeoutTextCtrl(r, tag, picture, fontColor, alignment, font, flags, timeoutMs);
    if (!control) return nullptr;
    control->SetTextRect(r.left, r.top, r.right, r.bottom);
    return GPFRegisterControl(editor, control);
}

}  // namespace GenericPluginFramework
