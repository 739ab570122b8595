// The crossover range slider and the cut fader: several parameters in one control.
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {

void NaldorEditor::BuildCrossoverSlider(CPreset*, CBitmap*, CBitmap*) {}

void NaldorEditor::BuildCutFader(CPreset*, CBitmap*) {}

void NaldorEditor::UpdateCrossoverSlider(int, float) {}

void NaldorEditor::UpdateCutFader(int, float) {}

void NaldorEditor::DispatchCrossoverSlider() {}

void NaldorEditor::DispatchCutFader() {}

bool NaldorEditor::HasCrossoverSlider() const {
    return false;
}

bool NaldorEditor::IsCrossoverSlider(CView*) const {
    return false;
}

bool NaldorEditor::FaderHandleAt(const CPoint&, long*) {
    return false;
}

void NaldorEditor::SetWheelRouterEnabled(bool) {}

}  // namespace Naldor_Reverb
