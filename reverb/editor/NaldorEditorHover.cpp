// Hover help: the info display explains the control under the pointer, the cursor follows the
// graphic displays' handles and the link lights while the pointer is over it.
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/HoverHints.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {

// The deep search goes down through the page containers, so it finds the control itself and not
// the page around it. The type check must come before the cast, because a container or another
// plain view may be hit; those give null, as does an empty spot.
CControl* NaldorEditor::FindControlAt(const CPoint& where) {
    if (frame == nullptr) return nullptr;
    CView* view = frame->getViewAt(where, true);
    return view != nullptr && view->isTypeOf("CControl") ? static_cast<CControl*>(view) : nullptr;
}

void NaldorEditor::UpdateHoverHint() {
    if (frame == nullptr) return;
    Controls& c = *controls;
    CView* focus = frame->getFocusView();
    if (!frame->isPointerOverWindow() && focus == nullptr) {
        ClearInfo();
        return;
    }
    CPoint where;
    frame->getCurrentLocation(where);
    // A pointer that has not moved ends the work here, so the display is not cleared and rewritten
    // on repeated calls.
    if (where == lastHoverPoint) return;
    lastHoverPoint = where;

    CControl* control = nullptr;
    CCursorType cursor = kCursorDefault;
    // A focused view replaces the control under the pointer, so the hint stays with it wherever
    // the mouse goes. If it is not a CControl, the display keeps its present text.
    if (focus != nullptr) {
        if (!focus->isTypeOf("CControl")) return;
        control = static_cast<CControl*>(focus);
    } else {
        control = FindControlAt(where);
        if (control == nullptr || IsInfoDisplay(control)) {
            ClearInfo();
            frame->setCursor(kCursorDefault);
            if (c.webLink != nullptr) c.webLink->SetMouseOver(false);
            return;
        }
        if (control == c.frequencyDisplay) {
            const bool ratio = c.frequencyDisplay->HitsRatioLine(where.h, where.v);
            const bool crossover = c.frequencyDisplay->HitsCrossoverLine(where.h, where.v);
            // The crossover line wins when both lines are hit; with neither hit, the cursor shows
            // movement in both directions.
            cursor = crossover ? kCursorHSize : ratio ? kCursorVSize : kCursorSizeAll;
        } else if (control == c.reverbDisplay) {
            cursor = kCursorVSize;
        } else if (control == c.webLink) {
            c.webLink->SetMouseOver(true);
        }
    }

    WriteHint(control, where);
    if (focus == nullptr) frame->setCursor(cursor);
}

void NaldorEditor::WriteHint(CControl* control, const CPoint& where) {
    Naldor_vst* fx = Effect();
    if (fx == nullptr || !HasInfoDisplay()) return;
    long tag = control->getTag();
    if (tag == kCrossoverSliderTag && !HasCrossoverSlider()) return;
    if (tag == kFrequencyDisplayTag && controls->frequencyDisplay == nullptr) return;
    if (tag == kReverbDisplayTag && controls->reverbDisplay == nullptr) return;
    // FaderHandleAt gets the address of tag, so the hint lookup uses whatever tag it leaves there.
    if (tag == kCutFaderTag && !FaderHandleAt(where, &tag)) return;
    HintLines lines;
    {
        // The block ends the reader's life before the display is written; lines outlives it.
        Naldor_vst::PresetReader preset(*fx);
        lines = HintForTag(*preset, tag);
    }
    ClearInfo();
    for (int i = 0; i < 6; ++i) {
        if (!lines[i].empty()) SetInfoLine(i, lines[i]);
    }
}

}  // namespace Naldor_Reverb
