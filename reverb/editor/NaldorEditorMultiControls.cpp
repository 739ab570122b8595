// The crossover range slider and the cut fader: several parameters in one control.
#include "reverb/controls/CMouseWheel.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

// Builds two controls whose parts each stand for a separate parameter, and carries values between
// them and the effect. The build methods load limits, defaults and values as positions, the update
// methods move one part unless the mouse holds the control, and the dispatch methods write moved
// parts back. A position is not the parameter's own normalized value, so both directions go
// through the plain value in between.
constexpr float kCutMinimumHz = 15.0f;
// UpdateControls passes this range to frequencyScaling as the literals 15.0f and 20000.0f. Change
// both places together, or an update puts a handle somewhere other than where the build put it.
constexpr float kCutMaximumHz = 20000.0f;

}  // namespace

void NaldorEditor::BuildCrossoverSlider(CPreset* p, CBitmap* thumbA, CBitmap* thumbB) {
    using namespace reverb_layout;
    const CRect r(kCrossoverLeft, kCrossoverTop, kCrossoverRight, kCrossoverTop + thumbA->getHeight());
    auto* slider = new CHorizontalRangeSliderEx(
        r, this, kCrossoverSliderTag, kCrossLoMid, kCrossMidHi, kCrossoverLeft, kCrossoverRight, thumbA,
        bitmaps->mainBackground, CPoint(kCrossoverLeft, kCrossoverTop), 0.1f, 8, 1, thumbB, this);
    controls->crossoverSlider = slider;
    // Positions use the scale of kCrossDisp1 for the lower thumb and kCrossDisp2 for the upper
    // one. Limits, default and value must all share it, because DispatchCrossoverSlider writes the
    // position back as that display parameter.
    slider->SetTagMax(kCrossLoMid, p->ToNormalized(kCrossDisp1, p->GetMax(kCrossLoMid)));
    slider->SetTagMin(kCrossMidHi, p->ToNormalized(kCrossDisp2, p->GetMin(kCrossMidHi)));
    slider->SetTagMin(kCrossLoMid, p->ToNormalized(kCrossDisp1, p->GetMin(kCrossLoMid)));
    slider->SetTagMax(kCrossMidHi, p->ToNormalized(kCrossDisp2, p->GetMax(kCrossMidHi)));
    slider->SetTagDefault(kCrossLoMid, p->ToNormalized(kCrossDisp1, p->GetDefault(kCrossLoMid)));
    slider->SetTagDefault(kCrossMidHi, p->ToNormalized(kCrossDisp2, p->GetDefault(kCrossMidHi)));
    slider->SetTagValue(kCrossLoMid, p->ToNormalized(kCrossDisp1, p->GetValue(kCrossLoMid)));
    slider->SetTagValue(kCrossMidHi, p->ToNormalized(kCrossDisp2, p->GetValue(kCrossMidHi)));
    slider->SetFreeClick(false);
}

void NaldorEditor::BuildCutFader(CPreset* p, CBitmap* handle) {
    const int32_t tags[2] = {kLoCut, kHiCut};
    CBitmap* const handles[2] = {handle, handle};
    using namespace reverb_layout;
    // The travel counts a handle's left edge, which goes from 403 to 403 + 289 = 692, so one
    // handle width is added to leave room for the handle at the far end.
    const CRect r(kCutFaderLeft, kCutFaderTop, kCutFaderLeft + kCutFaderTravel + handle->getWidth(),
                  kCutFaderTop + handle->getHeight());
    auto* fader =
        new CMultiHandleFader(r, this, this, kCutFaderTag, 2, tags, bitmaps->mainBackground, handles);
    controls->cutFader = fader;
    const auto pos = [this](const ParameterValue& hz) {
        return frequencyScaling.ToNormalized(hz.ToFloat(), kCutMinimumHz, kCutMaximumHz);
    };
    fader->SetTagValue(kHiCut, pos(p->GetValue(kHiCut)));
    fader->SetTagValue(kLoCut, pos(p->GetValue(kLoCut)));
    fader->SetTagDefault(kLoCut, pos(p->GetDefault(kLoCut)));
    fader->SetTagDefault(kHiCut, pos(p->GetDefault(kHiCut)));
    fader->SetTagMin(kHiCut, pos(p->GetMin(kHiCut)));
    fader->SetTagMax(kHiCut, pos(p->GetMax(kHiCut)));
    fader->SetTagMin(kLoCut, pos(p->GetMin(kLoCut)));
    fader->SetTagMax(kLoCut, pos(p->GetMax(kLoCut)));
}

void NaldorEditor::UpdateCrossoverSlider(int index, float position) {
    CHorizontalRangeSliderEx* slider = controls->crossoverSlider;
    if (slider != nullptr && !IsBeingDragged(slider)) {
        slider->SetTagValue(index, position);
        slider->setDirty(true);
    }
}

// One held handle blocks updates to both: a low-cut change that arrives while the high-cut handle
// is dragged is dropped, not queued.
void NaldorEditor::UpdateCutFader(int index, float position) {
    CMultiHandleFader* fader = controls->cutFader;
    if (fader == nullptr) return;
    // Its handles are the controls the mouse drags.
    for (int32_t i = 0; i < fader->GetTagCount(); ++i) {
        if (IsBeingDragged(fader->GetHandleAt(i))) return;
    }
    if (!IsBeingDragged(fader)) {
        fader->SetTagValue(index, position);
        fader->setDirty(true);
    }
}

void NaldorEditor::DispatchCrossoverSlider() {
    CHorizontalRangeSliderEx* slider = controls->crossoverSlider;
    Naldor_vst* fx = Effect();
    if (slider == nullptr || fx == nullptr) return;
    // The positions go into the display parameters first, so that reading those back gives plain
    // crossover values, which can then be normalized on the scales of kCrossLoMid and kCrossMidHi.
    fx->SetParameterValue(kCrossDisp1, slider->GetTagValue(kCrossLoMid));
    fx->SetParameterValue(kCrossDisp2, slider->GetTagValue(kCrossMidHi));
    float low = 0.0f, high = 0.0f;
    {
        Naldor_vst::PresetReader preset(*fx);
        low = preset->ToNormalized(kCrossLoMid, preset->GetValue(kCrossDisp1));
        high = preset->ToNormalized(kCrossMidHi, preset->GetValue(kCrossDisp2));
    }
    // Both values come from one reading, and the reader's block ends before the first write, so
    // that write cannot affect the second value.
    WriteIfMoved(kCrossLoMid, low);
    WriteIfMoved(kCrossMidHi, high);
}

void NaldorEditor::DispatchCutFader() {
    CMultiHandleFader* fader = controls->cutFader;
    Naldor_vst* fx = Effect();
    if (fader == nullptr || fx == nullptr) return;
    const int32_t count = fader->GetTagCount();
    for (int32_t i = 0; i < count; ++i) {
        const float hz = frequencyScaling.FromNormalized(fader->GetValueAt(i), kCutMinimumHz, kCutMaximumHz);
        const int32_t tag = fader->GetTagAt(i);
        float n = 0.0f;
        {
            // The reader lives only for this conversion and is gone before WriteIfMoved runs, so
            // each handle gets a fresh one.
            Naldor_vst::PresetReader preset(*fx);
            n = preset->ToNormalized(tag, ParameterValue(hz));
        }
        WriteIfMoved(tag, n);
    }
}

bool NaldorEditor::HasCrossoverSlider() const {
    return controls->crossoverSlider != nullptr;
}

bool NaldorEditor::IsCrossoverSlider(CView* view) const {
    return view != nullptr && view == controls->crossoverSlider;
}

// The tag pointer must not be null. It is written only on a hit and keeps its old value otherwise.
bool NaldorEditor::FaderHandleAt(const CPoint& where, long* tag) {
    if (controls->cutFader == nullptr) return false;
    int32_t found = 0;
    if (!controls->cutFader->TagAtPoint(where, found)) return false;
    *tag = found;
    return true;
}

void NaldorEditor::SetWheelRouterEnabled(bool on) {
    CMouseWheel::SetEnabled(on);
}

}  // namespace Naldor_Reverb
