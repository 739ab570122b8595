// The value texts under the knobs, the program-name field and the info display.
#include "platform/os/utf8_text.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

// Builds the editor's text fields and keeps them in step with the program. A value text is filled
// when it is built and later through UpdateValueText or UpdateMuteText, which find it by its tag.
// A rename runs the other way: DispatchRename takes the name from the field and hands it to the
// effect. The info display starts empty and is filled line by line.
const CColor kBlack{0, 0, 0, 255};
const CColor kWhite{255, 255, 255, 255};
const CColor kValueBack{219, 213, 204, 255};
const CColor kNameBack{70, 63, 56, 255};
constexpr long kArialFont = 4;
constexpr std::size_t kMaxProgramName = 512;

}  // namespace

void NaldorEditor::BuildValueTexts(CPreset* p) {
    Controls& c = *controls;
    // Four lists run in step: these members, kValueTextParameters, the boxes in kValueTexts and
    // the tags from kDryTextTag up. Entry 2 is loCutText here and the box at 169, 417 there, so an
    // insertion must go to the same place in each.
    CTextEditEx** const members[] = {&c.dryText,       &c.wetText,        &c.loCutText,   &c.hiCutText,
                                     &c.loRatioText,   &c.midRatioText,   &c.hiRatioText, &c.echoIntText,
                                     &c.echoSizeText,  &c.modulationText, &c.qualityText, &c.crossLoMidText,
                                     &c.crossMidHiText};
    // The count comes from the tags: the last must lie exactly 12 above the first to match the 13
    // entries, and a larger gap would run past the end of members.
    for (int i = 0; i <= kCrossMidHiTextTag - kDryTextTag; ++i) {
        const int index = kValueTextParameters[i];
        const CRect place = RectOf(reverb_layout::kValueTexts[i]);
        auto* text = new CTextEditEx(place, this, kDryTextTag + i, "", nullptr, 0);
        *members[i] = text;
        text->setMouseEnabled(false);
        text->setFontColor(kBlack);
        text->setBackColor(kValueBack);
        // The offset equals the field's own position, so the field draws the part of the main
        // background that lies beneath it.
        text->setBackOffset(CPoint(place.left, place.top));
        text->setBackground(bitmaps->mainBackground);
        text->setFont(kArialFont);
        text->setHoriAlign(1);
        const bool muted = (index == kDryLevel && !p->GetValue(kDryLevelEnable).ToBool()) ||
                           (index == kWetLevel && !p->GetValue(kWetLevelEnable).ToBool());
        text->setText(muted ? "muted" : p->GetDisplayTextWithUnit(index, "").c_str());
    }
}

void NaldorEditor::BuildPresetNameField() {
    Controls& c = *controls;
    const CRect nameRect = RectOf(reverb_layout::kPresetName);
    c.presetNameField = new CTextEdit2(nameRect, this, kPresetNameTag, "", nullptr, 0);
    c.presetNameField->setMouseEnabled(true);
    c.presetNameField->setFontColor(kWhite);
    c.presetNameField->setBackColor(kNameBack);
    c.presetNameField->setBackOffset(CPoint(nameRect.left, nameRect.top));
    c.presetNameField->setBackground(bitmaps->mainBackground);
    c.presetNameField->setHoriAlign(1);
    // The extra zero byte terminates a name of full length, and the cleared buffer leaves the
    // field empty when there is no effect.
    char name[kVstMaxProgNameLen + 1] = {};
    if (Naldor_vst* fx = Effect()) fx->getProgramName(name);
    c.presetNameField->SetText(std::string(name));
}

void NaldorEditor::BuildInfoDisplay() {
    const CInfoDisplay::Settings settings{6, 25, 2, 11, kBlack, kArialFont, 0};
    const reverb_layout::Box& place = reverb_layout::kInfoDisplay;
    auto* display =
        new CInfoDisplay(&settings, RectOf(place), nullptr, kInfoDisplayTag, bitmaps->mainBackground);
    controls->infoDisplay = display;
    display->setBackOffset(CPoint(place.left, place.top));
    display->setMouseEnabled(false);
    display->ClearLines();
}

// This does not check the mute switches. For the dry and wet levels use UpdateMuteText, or the
// level would replace "muted" while it is switched off.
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
    std::string name = platform::os::KeptText(field->GetText(), kMaxProgramName);
    // The kept text goes back into the field, so that it shows the same name the effect receives.
    field->SetText(name);
    browser.ClearCurrentPresetPath();
    SetPresetModified(true);
    // The effect gets the address of a local string, valid only until this method returns. The
    // size is that of a pointer, not the length of the text.
    if (Naldor_vst* fx = Effect()) fx->EditorCommand(kCommandRenamePreset, &name, sizeof(void*));
}

bool NaldorEditor::HasInfoDisplay() const {
    return controls->infoDisplay != nullptr;
}

bool NaldorEditor::IsInfoDisplay(CControl* control) const {
    // Without the null test, a null control would match a display that has not been built.
    return control != nullptr && control == controls->infoDisplay;
}

void NaldorEditor::ClearInfo() {
    if (controls->infoDisplay != nullptr) controls->infoDisplay->ClearLines();
}

void NaldorEditor::SetInfoLine(int line, const std::string& text) {
    if (controls->infoDisplay != nullptr) controls->infoDisplay->SetLine(line, text, 1);
}

void NaldorEditor::ShowWelcome(const char* const (&lines)[6]) {
    // Each entry becomes a std::string before SetInfoLine tests for a display, so none may be null
    // even when there is no display.
    for (int i = 0; i < 6; ++i) SetInfoLine(i, lines[i]);
}

}  // namespace Naldor_Reverb
