#pragma once
// Tags of the editor's own controls; tags 0..24 are parameter indexes (every label shares 161).

namespace Naldor_Reverb {

enum EditorTag : long {
    kOptionsPageTag = 142,
    kMainPageTag = 143,
    kCrossoverSliderTag = 145,
    kFrequencyDisplayTag = 146,
    kReverbDisplayTag = 147,
    kCutFaderTag = 148,
    kRoomTypePrevTag = 149,
    kRoomTypeNextTag = 150,
    kPresetPrevTag = 151,
    kPresetNextTag = 152,
    kRoomTypePictureTag = 153,
    kPresetNameTag = 154,
    kOutputMeterTag = 155,
    kInputMeterTag = 156,
    kPresetMenuTag = 157,
    kQuickSaveTag = 158,
    kInfoDisplayTag = 159,
    kLabelTag = 161,
    // The value texts under the knobs, in the order of the layout table's value texts.
    kDryTextTag = 162,
    kWetTextTag = 163,
    kLoCutTextTag = 164,
    kHiCutTextTag = 165,
    kLoRatioTextTag = 166,
    kMidRatioTextTag = 167,
    kHiRatioTextTag = 168,
    kEchoIntTextTag = 169,
    kEchoSizeTextTag = 170,
    kModulationTextTag = 171,
    kQualityTextTag = 172,
    kCrossLoMidTextTag = 173,
    kCrossMidHiTextTag = 174,
    kUserPathTag = 175,
    kWheelEnableTag = 176,
    kMeterEnableTag = 177,
    kCircularKnobTag = 178,
    kLinearKnobTag = 179,
    kFlipShiftTag = 180,
    kIgnoreDryWetTag = 181,
    kIgnoreBitDepthTag = 182,
    kWebLinkTag = 183,
};

}  // namespace Naldor_Reverb
