// The value texts under the knobs, the program-name field and the info display.
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

const CColor kBlack{0, 0, 0, 255};
const CColor kWhite{255, 255, 255, 255};
const CColor kValueBack{219, 213, 204, 255};
const CColor kNameBack{70, 63, 56, 255};
constexpr long kArialFont = 4;
constexpr std::size_t kMaxProgramName = 512;

}  // namespace

void NaldorEditor::BuildValueTexts(CPreset* p) {
    Controls& c = *controls;
    struct Place {
        CTextEditEx** member;
        long tag;
        int index;
        CRect rect;
    };
    const Place places[] = {
        {&c.dryText, 162, kDryLevel, CRect(34, 417, 79, 428)},
        {&c.wetText, 163, kWetLevel, CRect(93, 417, 138, 428)},
        {&c.loCutText, 164, kLoCut, CRect(169, 417, 214, 428)},
        {&c.hiCutText, 165, kHiCut, CRect(228, 417, 273, 428)},
        {&c.loRatioText, 166, kLoRatio, CRect(310, 427, 344, 438)},
        {&c.midRatioText, 167, kMidRatio, CRect(357, 427, 391, 438)},
        {&c.hiRatioText, 168, kHiRatio, CRect(404, 427, 438, 438)},
        {&c.echoIntText, 169, kEchoInt, CRect(472, 417, 517, 428)},
        {&c.echoSizeText, 170, kEchoSize, CRect(531, 417, 576, 428)},
        {&c.modulationText, 171, kModulation, CRect(609, 417, 654, 428)},
        {&c.qualityText, 172, kQuality, CRect(668, 417, 713, 428)},
        {&c.crossLoMidText, 173, kCrossLoMid, CRect(303, 347, 348, 358)},
        {&c.crossMidHiText, 174, kCrossMidHi, CRect(392, 347, 437, 358)},
    };
    for (const Place& place : places) {
        auto* text = new CTextEditEx(place.rect, this, place.tag, "", nullptr, 0);
        *place.member = text;
        text->setMouseEnabled(false);
        text->setFontColor(kBlack);
        text->setBackColor(kValueBack);
        text->setBackOffset(CPoint(place.rect.left, place.rect.top));
        text->setBackground(bitmaps->mainBackground);
        text->setFont(kArialFont);
        text->setHoriAlign(1);
        const bool muted = (place.index == kDryLevel && !p->GetValue(kDryLevelEnable).ToBool()) ||
                           (place.index == kWetLevel && !p->GetValue(kWetLevelEnable).ToBool());
        text->setText(muted ? "muted" : p->GetDisplayTextWithUnit(place.index, "").c_str());
    }
}

void NaldorEditor::BuildPresetNameField() {
    Controls& c = *controls;
    c.presetNameField = new CTextEdit2(CRect(298, 6, 487, 20), this, kPresetNameTag, "", nullptr, 0);
    c.presetNameField->setMouseEnabled(true);
    c.presetNameField->setFontColor(kWhite);
    c.presetNameField->setBackColor(kNameBack);
    c.presetNameField->setBackOffset(CPoint(298, 6));
    c.presetNameField->setBackground(bitmaps->mainBackground);
    c.presetNameField->setHoriAlign(1);
    char name[kVstMaxProgNameLen + 1] = {};
    if (Naldor_vst* fx = Effect()) fx->getProgramName(name);
    c.presetNameField->SetText(std::string(name));
}

void NaldorEditor::BuildInfoDisplay() {
    const CInfoDisplay::Settings settings{6, 25, 2, 11, kBlack, kArialFont, 0};
    auto* display = new CInfoDisplay(&settings, CRect(275, 196, 385, 286), nullptr, kInfoDisplayTag,
                                     bitmaps->mainBackground);
    controls->infoDisplay = display;
    display->setBackOffset(CPoint(275, 196));
    display->setMouseEnabled(false);
    display->ClearLines();
}

void NaldorEditor::UpdateValueText(long textTag, int index, CPreset* p) {
    if (CTextEditEx* text = controls->ValueText(textTag)) {
        text->setText(p->GetDisplayTextWithUnit(index, "").c_str());
    }
}

void NaldorEditor::UpdateMuteText(long textTag, int index, bool on, CPreset* p) {
    if (on) {
        UpdateValueText(textTag, index, p);
    } else if (CTextEditEx* text = controls->ValueText(textTag)) {
        text->setText("muted");
    }
}

void NaldorEditor::UpdatePresetName(const std::string& name) {
    if (CTextEdit2* field = controls->presetNameField) {
        field->SetText(name);
        field->setDirty(true);
    }
}

void NaldorEditor::DispatchRename() {
    CTextEdit2* field = controls->presetNameField;
    if (field == nullptr) return;
    std::string name = field->GetText().substr(0, kMaxProgramName);
    field->SetText(name);
    browser.ClearCurrentPresetPath();
    SetPresetModified(true);
    if (Naldor_vst* fx = Effect()) fx->EditorCommand(kCommandRenamePreset, &name, sizeof(void*));
}

bool NaldorEditor::HasInfoDisplay() const {
    return controls->infoDisplay != nullptr;
}

bool NaldorEditor::IsInfoDisplay(CControl* control) const {
    return control != nullptr && control == controls->infoDisplay;
}

void NaldorEditor::ClearInfo() {
    if (controls->infoDisplay != nullptr) controls->infoDisplay->ClearLines();
}

void NaldorEditor::SetInfoLine(int line, const std::string& text) {
    if (controls->infoDisplay != nullptr) controls->infoDisplay->SetLine(line, text, 1);
}

void NaldorEditor::ShowWelcome(const char* const (&lines)[6]) {
    for (int i = 0; i < 6; ++i) SetInfoLine(i, lines[i]);
}

}  // namespace Naldor_Reverb
