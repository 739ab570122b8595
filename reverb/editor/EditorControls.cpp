/*
 * Finds the editor's controls by parameter index or by tag, and gives the order in which each page
 * holds them. ValueTextTagOf turns an index into a tag and ValueText turns that tag into a
 * control, so the table and the array they use must both follow tag order. The lookups read the
 * current member pointers, so a control that is not built comes back as null, just like an unknown
 * index.
 */
#include "reverb/editor/EditorControls.h"

#include "reverb/programs/ParameterIndex.h"

namespace Naldor_Reverb {

using namespace Kelmora;

// Position i belongs to tag kDryTextTag + i. The tags fix the size, so a new tag without an entry
// here would still compile and leave a 0 at the end.
const int kValueTextParameters[kCrossMidHiTextTag - kDryTextTag + 1] = {
    kDryLevel, kWetLevel, kLoCut,      kHiCut,   kLoRatio,    kMidRatio,  kHiRatio,
    kEchoInt,  kEchoSize, kModulation, kQuality, kCrossLoMid, kCrossMidHi};

// Searches the table by parameter: kHiCut stands at position 3, so its tag is kDryTextTag + 3.
long ValueTextTagOf(long index) {
    for (long i = 0; i <= kCrossMidHiTextTag - kDryTextTag; ++i) {
        if (kValueTextParameters[i] == index) return kDryTextTag + i;
    }
    return 0;
}

// This is not the order of ForEachMember: the Quality button, for one, comes near the end here.
// Moving an entry changes what is drawn over what.
std::vector<CControl*> NaldorEditor::Controls::MainPageOrder() const {
    return {decaySlider,
            predelaySlider,
            attackSlider,
            spreadSlider,
            roomSizeSlider,
            roomWidthSlider,
            diffusionSlider,
            densitySlider,
            inputMeter,
            outputMeter,
            dryKnob,
            wetKnob,
            hiCutKnob,
            loCutKnob,
            echoIntKnob,
            echoSizeKnob,
            modulationKnob,
            loRatioKnob,
            midRatioKnob,
            hiRatioKnob,
            roomTypeMenu,
            roomTypePrevButton,
            roomTypeNextButton,
            presetPrevButton,
            presetNextButton,
            presetMenu,
            quickSaveButton,
            roomTypePicture,
            bitDepthButton,
            dryText,
            wetText,
            loCutText,
            hiCutText,
            loRatioText,
            midRatioText,
            hiRatioText,
            echoIntText,
            echoSizeText,
            modulationText,
            qualityText,
            crossLoMidText,
            crossMidHiText,
            presetNameField,
            infoDisplay,
            reverbDisplay,
            crossoverSlider,
            frequencyDisplay,
            qualityButton,
            FaderControl(),
            mainPageButton,
            optionsPageButton};
}

// The two page buttons close this list as they do the main page's, so the same controls serve both
// pages.
std::vector<CControl*> NaldorEditor::Controls::OptionsPageOrder() const {
    return {versionLabel,       userPathButton,       userPathLabel,      flipShiftButton,
            wheelEnableButton,  meterEnableButton,    circularKnobButton, linearKnobButton,
            ignoreDryWetButton, ignoreBitDepthButton, sdkLabel,           webLink,
            mainPageButton,     optionsPageButton};
}

CHorizontalLabelSlider* NaldorEditor::Controls::SliderFor(long index) const {
    switch (index) {
        case kDecay:
            return decaySlider;
        case kRoomSize:
            return roomSizeSlider;
        case kDiffusion:
            return diffusionSlider;
        case kDensity:
            return densitySlider;
        case kAttack:
            return attackSlider;
        case kSpread:
            return spreadSlider;
        case kPredelay:
            return predelaySlider;
        case kRoomWidth:
            return roomWidthSlider;
        default:
            return nullptr;
    }
}

// Returns the common base because the ratio knobs are CAnimKnobEx and the others CKnobEx. Its
// cases do not overlap those of SliderFor.
CControl* NaldorEditor::Controls::KnobFor(long index) const {
    switch (index) {
        case kDryLevel:
            return dryKnob;
        case kWetLevel:
            return wetKnob;
        case kHiRatio:
            return hiRatioKnob;
        case kMidRatio:
            return midRatioKnob;
        case kLoRatio:
            return loRatioKnob;
        case kModulation:
            return modulationKnob;
        case kEchoInt:
            return echoIntKnob;
        case kEchoSize:
            return echoSizeKnob;
        case kLoCut:
            return loCutKnob;
        case kHiCut:
            return hiCutKnob;
        default:
            return nullptr;
    }
}

CTextEditEx* NaldorEditor::Controls::ValueText(long tag) const {
    CTextEditEx* const texts[] = {dryText,      wetText,        loCutText,     hiCutText,    loRatioText,
                                  midRatioText, hiRatioText,    echoIntText,   echoSizeText, modulationText,
                                  qualityText,  crossLoMidText, crossMidHiText};
    // The range is tested before the subtraction is used as a subscript; kDryTextTag + 2 gives
    // loCutText.
    return tag >= kDryTextTag && tag <= kCrossMidHiTextTag ? texts[tag - kDryTextTag] : nullptr;
}

CControl* NaldorEditor::GetControl(long tag) const {
    CControl* found = nullptr;
    // The visit cannot stop early, so the null test on found keeps the first match in release
    // order.
    controls->ForEachMember([&](auto* member) {
        CControl* control = member;
        if (found == nullptr && control != nullptr && control->getTag() == tag) found = control;
    });
    return found;
}

}  // namespace Naldor_Reverb
