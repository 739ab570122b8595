// The value texts under the knobs, the program-name field and the info display.
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {

void NaldorEditor::BuildValueTexts(CPreset*) {}

void NaldorEditor::BuildPresetNameField() {}

void NaldorEditor::BuildInfoDisplay() {}

void NaldorEditor::UpdateValueText(long, int, CPreset*) {}

void NaldorEditor::UpdateMuteText(long, int, bool, CPreset*) {}

void NaldorEditor::UpdatePresetName(const std::string&) {}

void NaldorEditor::DispatchRename() {}

bool NaldorEditor::HasInfoDisplay() const {
    return false;
}

bool NaldorEditor::IsInfoDisplay(CControl*) const {
    return false;
}

void NaldorEditor::ClearInfo() {}

void NaldorEditor::SetInfoLine(int, const std::string&) {}

void NaldorEditor::ShowWelcome(const char* const (&)[6]) {}

}  // namespace Naldor_Reverb
