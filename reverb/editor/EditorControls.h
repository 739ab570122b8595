#pragma once
// The editor's controls and bitmaps while its window is open, one reference each.
#include <vector>

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CFreqDisplay.h"
#include "reverb/controls/CHorizontalRangeSliderEx.h"
#include "reverb/controls/CInfoDisplay.h"
#include "reverb/controls/CKnobEx.h"
#include "reverb/controls/CLabel.h"
#include "reverb/controls/CMultiHandleFader.h"
#include "reverb/controls/CReverbDisplay.h"
#include "reverb/controls/CSliderEx.h"
#include "reverb/controls/CTextFields.h"
#include "reverb/controls/CVuMeterAnim.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/presets/CPresetOptionMenu.h"
#include "reverb/editor/ReverbLayout.h"

namespace Naldor_Reverb {

using namespace Kelmora::GUI;

// The parameter each value text shows, in tag order from kDryTextTag.
extern const int kValueTextParameters[kCrossMidHiTextTag - kDryTextTag + 1];
// The tag of the value text that shows a parameter index, or 0.
long ValueTextTagOf(long index);

// A place of the layout table as the kit's rectangle.
inline CRect RectOf(const reverb_layout::Box& b) {
    return CRect(b.left, b.top, b.right, b.bottom);
}

struct NaldorEditor::Controls {
    // Main page, member order.
    CHorizontalLabelSlider* decaySlider = nullptr;
    CHorizontalLabelSlider* predelaySlider = nullptr;
    CHorizontalLabelSlider* attackSlider = nullptr;
    CHorizontalLabelSlider* spreadSlider = nullptr;
    CHorizontalLabelSlider* roomSizeSlider = nullptr;
    CHorizontalLabelSlider* roomWidthSlider = nullptr;
    CHorizontalLabelSlider* diffusionSlider = nullptr;
    CHorizontalLabelSlider* densitySlider = nullptr;
    CVuMeterAnim* inputMeter = nullptr;
    CVuMeterAnim* outputMeter = nullptr;
    CKnobEx* dryKnob = nullptr;
    CKnobEx* wetKnob = nullptr;
    CKnobEx* hiCutKnob = nullptr;
    CKnobEx* loCutKnob = nullptr;
    CKnobEx* echoIntKnob = nullptr;
    CKnobEx* echoSizeKnob = nullptr;
    CKnobEx* modulationKnob = nullptr;
    CMovieButton* qualityButton = nullptr;
    CAnimKnobEx* loRatioKnob = nullptr;
    CAnimKnobEx* midRatioKnob = nullptr;
    CAnimKnobEx* hiRatioKnob = nullptr;
    COptionMenu* roomTypeMenu = nullptr;
    CMouseUpButton* roomTypePrevButton = nullptr;
    CMouseUpButton* roomTypeNextButton = nullptr;
    CMouseUpButton* presetPrevButton = nullptr;
    CMouseUpButton* presetNextButton = nullptr;
    CPresetOptionMenu* presetMenu = nullptr;
    CMouseUpButton* quickSaveButton = nullptr;
    CMovieBitmap* roomTypePicture = nullptr;
    CMouseUpButton* bitDepthButton = nullptr;
    // Value texts kDryTextTag..kCrossMidHiTextTag, in tag order.
    CTextEditEx* dryText = nullptr;
    CTextEditEx* wetText = nullptr;
    CTextEditEx* loCutText = nullptr;
    CTextEditEx* hiCutText = nullptr;
    CTextEditEx* loRatioText = nullptr;
    CTextEditEx* midRatioText = nullptr;
    CTextEditEx* hiRatioText = nullptr;
    CTextEditEx* echoIntText = nullptr;
    CTextEditEx* echoSizeText = nullptr;
    CTextEditEx* modulationText = nullptr;
    CTextEditEx* qualityText = nullptr;
    CTextEditEx* crossLoMidText = nullptr;
    CTextEditEx* crossMidHiText = nullptr;
    CInfoDisplay* infoDisplay = nullptr;
    CTextEdit2* presetNameField = nullptr;
    CReverbDisplay* reverbDisplay = nullptr;
    CFreqDisplay* frequencyDisplay = nullptr;
    CMultiHandleFader* cutFader = nullptr;
    CHorizontalRangeSliderEx* crossoverSlider = nullptr;
    // Options page.
    CLabel* versionLabel = nullptr;
    CMouseUpButton* userPathButton = nullptr;
    CLabel* userPathLabel = nullptr;
    COnOffButtonEx* flipShiftButton = nullptr;
    COnOffButtonEx* wheelEnableButton = nullptr;
    COnOffButtonEx* meterEnableButton = nullptr;
    COnOffButtonEx* linearKnobButton = nullptr;
    COnOffButtonEx* circularKnobButton = nullptr;
    COnOffButtonEx* ignoreDryWetButton = nullptr;
    COnOffButtonEx* ignoreBitDepthButton = nullptr;
    CLabel* sdkLabel = nullptr;
    CURLControl* webLink = nullptr;
    // Both pages.
    CMouseUpButton* mainPageButton = nullptr;
    CMouseUpButton* optionsPageButton = nullptr;

    // The order the pages hold their controls in (their drawing order); null for controls
    // not built, which the pages ignore.
    std::vector<CControl*> MainPageOrder() const;
    std::vector<CControl*> OptionsPageOrder() const;
    // Calls visit(member) for every member (a reference to the typed pointer) in release
    // order: main page (the Quality button after the ratio knobs), options page, page buttons.
    template <class Visit>
    void ForEachMember(Visit&& visit);
    // The slider of a parameter index (3..9, 15), or null.
    CHorizontalLabelSlider* SliderFor(long index) const;
    // The knob of a parameter index (0, 1, 10..12, 16..20), or null.
    CControl* KnobFor(long index) const;
    // The value text with this tag (kDryTextTag..kCrossMidHiTextTag), or null.
    CTextEditEx* ValueText(long tag) const;
    // The fader as the kit control the pages hold.
    CControl* FaderControl() const { return cutFader; }
};

template <class Visit>
void NaldorEditor::Controls::ForEachMember(Visit&& visit) {
    visit(decaySlider), visit(predelaySlider), visit(attackSlider), visit(spreadSlider);
    visit(roomSizeSlider), visit(roomWidthSlider), visit(diffusionSlider), visit(densitySlider);
    visit(inputMeter), visit(outputMeter), visit(dryKnob), visit(wetKnob), visit(hiCutKnob);
    visit(loCutKnob), visit(echoIntKnob), visit(echoSizeKnob), visit(modulationKnob);
    visit(loRatioKnob), visit(midRatioKnob), visit(hiRatioKnob), visit(qualityButton);
    visit(roomTypeMenu), visit(roomTypePrevButton), visit(roomTypeNextButton);
    visit(presetPrevButton), visit(presetNextButton), visit(presetMenu), visit(quickSaveButton);
    visit(roomTypePicture), visit(bitDepthButton);
    visit(dryText), visit(wetText), visit(loCutText), visit(hiCutText), visit(loRatioText);
    visit(midRatioText), visit(hiRatioText), visit(echoIntText), visit(echoSizeText);
    visit(modulationText), visit(qualityText), visit(crossLoMidText), visit(crossMidHiText);
    visit(infoDisplay), visit(presetNameField), visit(reverbDisplay), visit(frequencyDisplay);
    visit(cutFader), visit(crossoverSlider);
    visit(versionLabel), visit(userPathButton), visit(userPathLabel), visit(flipShiftButton);
    visit(wheelEnableButton), visit(meterEnableButton), visit(linearKnobButton);
    visit(circularKnobButton), visit(ignoreDryWetButton), visit(ignoreBitDepthButton);
    visit(sdkLabel), visit(webLink), visit(mainPageButton), visit(optionsPageButton);
}

// The bitmap set: one reference each from LoadBitmaps until close.
struct NaldorEditor::Bitmaps {
    CBitmap* mainBackground = nullptr;
    CBitmap* optionsBackground = nullptr;
    CBitmap* mainButtonBitmap = nullptr;
    CBitmap* mainButtonLitBitmap = nullptr;
    CBitmap* optionsButtonBitmap = nullptr;
    CBitmap* optionsButtonLitBitmap = nullptr;
    CBitmap* presetButtonBitmap = nullptr;
    CBitmap* presetButtonLitBitmap = nullptr;
    CBitmap* quickSaveModifiedBitmap = nullptr;
    CBitmap* quickSaveCleanBitmap = nullptr;
    CBitmap* bitDepth32Bitmap = nullptr;
    CBitmap* bitDepth64Bitmap = nullptr;
    CBitmap* dryKnobBitmap = nullptr;
    CBitmap* dryKnobMutedBitmap = nullptr;
    CBitmap* wetKnobBitmap = nullptr;
    CBitmap* wetKnobMutedBitmap = nullptr;

    CBitmap** All[16] = {
        &mainBackground,          &optionsBackground,      &mainButtonBitmap,   &mainButtonLitBitmap,
        &optionsButtonBitmap,     &optionsButtonLitBitmap, &presetButtonBitmap, &presetButtonLitBitmap,
        &quickSaveModifiedBitmap, &quickSaveCleanBitmap,   &bitDepth32Bitmap,   &bitDepth64Bitmap,
        &dryKnobBitmap,           &dryKnobMutedBitmap,     &wetKnobBitmap,      &wetKnobMutedBitmap};
};

}  // namespace Naldor_Reverb
