/*
 * Fills the popup menus, keeps their checks and grey states current and turns a chosen item into a
 * parameter change. The Add functions hang listeners on the items, each carrying its target as a
 * number. OnSelect reads the current program and sets the item's flag, while OnCommand writes the
 * parameter and passes it to SendOn. Both reach the program through the control they are handed,
 * so no program pointer is kept here. The factories at the end build the button and the click area
 * and register them with the editor.
 */
#include "eq/product/editor/TrevkaEQMenus.h"

#include "eq/product/editor/BandControls.h"

#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFVstEditor.h"

#include <new>
#include "eq/product/TrevkaEQPSettings.h"
#include "eq/product/TrevkaEQParameters.h"

namespace GenericPluginFramework {

namespace {
constexpr long kDisabled = 2;

// Follows control, editor and effect in turn and gives null as soon as one is absent, so callers
// need a single null test.
GPFVstPreset* ProgramOf(GPFControl* control) {
    GPFVstEditor* editor = control ? control->GetEditor() : nullptr;
    GPFAudioEffectX* effect = editor ? editor->GetFrameworkEffect() : nullptr;
    return effect ? effect->GetCurrentPreset() : nullptr;
}

void SetEnabled(GPFPopupMenuItem* item, bool on) {
    if (item) item->SetFlag(kDisabled, !on);
}
}  // namespace

// Items 0 to 7 copy a value, 8 to 15 the whole band. With code 250, 250 / 112 gives band 2, 26 /
// 16 gives kind 1 and 250 % 16 gives item 10, which is 2 + 8, the band onto itself, so the answer
// is false. Without a program or a type parameter the notch rule is skipped and the item stays
// enabled.
bool BandCopyItemEnabled(long code, GPFVstPreset* program) {
    const auto [b, k, n] = DecodeBandCopy(code);
    if ((k == kKindWidth && n == kCopyValueToAll) || n == b || n == b + kCopyBandToBand) return false;
    if ((k == kKindGainL || k == kKindGainR) && n <= kCopyValueToAll && program != nullptr &&
        program->GetParameter(BandParameter(b, kKindType)) != nullptr)
        return program->GetValueRounded(BandParameter(b, kKindType)) != kTypeNotch;
    return true;
}

long BandCopyListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFVstPreset* program = ProgramOf(control);
    SetEnabled(GetItem(), BandCopyItemEnabled(extra, program));
    // A notch has no gain to copy: a gain slider's whole value submenu rests with its items.
    const auto [b, k, n] = DecodeBandCopy(extra);
    // Item 0 below is the value submenu because AddCopyMenu adds it first. A control that is not a
    // RemoteVSlider leaves the cast null and skips this step.
    auto* slider = dynamic_cast<RemoteVSlider*>(control);
    if (slider && (k == kKindGainL || k == kKindGainR) && n <= kCopyValueToAll && program != nullptr &&
        program->GetParameter(BandParameter(b, kKindType)) != nullptr)
        SetEnabled(slider->GetCopyMenu()->GetItem(0),
                   program->GetValueRounded(BandParameter(b, kKindType)) != kTypeNotch);
    return 0;
}

long BandCopyListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(kParamBandCopy) == nullptr) return 1;
    // Codes run from 0 to 783, so a float holds them exactly.
    program->SetValue(kParamBandCopy, static_cast<float>(extra));
    return SendOn(control, context, kParamBandCopy);
}

long ChoiceButtonListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(value) == nullptr || GetItem() == nullptr) return 1;
    // Items of one menu share the parameter and differ in extra, so the check moves to the one
    // matching the rounded value.
    GetItem()->SetFlag(GPFPopupMenuItem::kChecked, program->GetValueRounded(value) == extra);
    return 0;
}

long ChoiceButtonListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(value) == nullptr) return 1;
    // Read before SetValue overwrites it, since SendOn is given the old value as well.
    const float before = program->GetParameter(value)->GetVstValue();
    program->SetValue(value, static_cast<float>(extra));
    return SendOn(control, context, value, before);
}

long RomButtonListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(64) == nullptr) return 1;
    program->SetValue(64, 0.0f);
    return SendOn(control, context, 64);
}

long PeakHoldListener::OnSelect(GPFControl* control, CDrawContext*) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(63) == nullptr || GetItem() == nullptr) return 1;
    const bool on = program->GetNormalized(63) >= 0.5f;
    // Position 0.5 counts as on; the two items test opposite conditions, so exactly one of them is
    // checked.
    GetItem()->SetFlag(GPFPopupMenuItem::kChecked, extra ? on : !on);
    return 0;
}

long PeakHoldListener::OnCommand(GPFControl* control, CDrawContext* context) {
    GPFVstPreset* program = ProgramOf(control);
    if (program == nullptr || program->GetParameter(63) == nullptr) return 1;
    program->SetNormalized(63, extra ? 1.0f : 0.0f);
    return SendOn(control, context, 63);
}

void AddCopyMenu(GPFPopupButtonItem* menu, long band, long kind) {
    static const char* const kNumbers[7] = {"1", "2", "3", "4", "5", "6", "7"};
    GPFPopupButtonItem* values = nullptr;
    menu->AddSubMenu("Copy Value to Control of Band...", &values);
    if (values != nullptr) {
        if (kind == kKindWidth) {
            values->SetFlags(kDisabled);
        } else {
            // The band's own number gets an item too, so position n stays band n; OnSelect greys
            // it out.
            for (long n = 0; n < 7; ++n)
                values->AddListenerItem(kNumbers[n], new BandCopyListener(BandCopyCode(band, kind, n)));
        }
    }
    menu->AddListenerItem("Copy Value to all Bands",
                          new BandCopyListener(BandCopyCode(band, kind, kCopyValueToAll)));
    GPFPopupButtonItem* bands = nullptr;
    menu->AddSubMenu("Copy this Band to Band...", &bands);
    if (bands != nullptr)
        for (long n = 0; n < 7; ++n)
            bands->AddListenerItem(kNumbers[n],
                                   new BandCopyListener(BandCopyCode(band, kind, kCopyBandToBand + n)));
    menu->AddListenerItem("Copy this Band to all Bands",
                          new BandCopyListener(BandCopyCode(band, kind, kCopyBandToAll)));
}

void AddTypeMenu(GPFPopupButtonItem* menu, long band) {
    static const char* const kTypes[4] = {"Parametric", "Low Shelf", "High Shelf", "Notch"};
    // The array position is the value OnCommand later writes, so the names have to stand in the
    // order of the type values.
    for (long t = 0; t < 4; ++t)
        menu->AddListenerItem(kTypes[t], new ChoiceButtonListener(BandParameter(band, kKindType), t));
}

void AddMeterMenu(GPFPopupButtonItem* menu) {
    menu->AddListenerItem("Reset Peak Hold", new RomButtonListener());
    menu->AddSeparatorItem();
    menu->AddListenerItem("Activate Peak Hold", new PeakHoldListener(true));
    menu->AddListenerItem("Deactivate Peak Hold", new PeakHoldListener(false));
}

FilterTypeButton* CreateFilterTypeButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                         long states) {
    CBitmap* picture = GPFGetPicture(pictureId, true);
    if (!picture || !editor) return nullptr;
    // Keeps the division below away from zero; a picture 80 high with 4 states gives a button 20
    // high.
    if (states < 1) states = 1;
    const CCoord stateHeight = picture->getHeight() / states;
    const CRect r(x, y, x + picture->getWidth(), y + stateHeight);
    auto* button =
        new (std::nothrow) FilterTypeButton(r, tag, states, stateHeight, picture, CPoint(0, 0), 0, CRect());
    if (button) button->SetDoubleClickEnabled(0);
    return GPFRegisterControl(editor, button);
}

PopupArea* CreatePopupArea(GPFVstEditor* editor, const CRect& area, long tag) {
    if (!editor) return nullptr;
    return GPFRegisterControl(editor, new (std::nothrow) PopupArea(area, tag));
}

}  // namespace GenericPluginFramework
