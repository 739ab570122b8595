// Where the reverb editor puts its controls, in window pixels. The editor builds its controls from
// this table and the art generator draws the wells, grooves and frames of the backgrounds around
// the same places, so a control and the picture behind it cannot drift apart. Plain numbers only:
// the editor and the generator each turn them into their own rectangles.
#pragma once

namespace reverb_layout {

// A rectangle as the kit gives it: left and top inside, right and bottom just outside.
struct Box {
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

// ---- Main page -------------------------------------------------------------------------------

// The labelled sliders along the level ring, top to bottom: decay, predelay, attack, spread,
// room size, room width, diffusion, density.
struct SliderRow {
    int left, top, right;
};
constexpr SliderRow kSliders[8] = {{168, 47, 336}, {148, 72, 316}, {126, 102, 294}, {110, 133, 278},
                                   {86, 186, 254}, {78, 216, 246}, {73, 249, 241},  {70, 280, 238}};
constexpr int kSliderHeight = 20;

// The level meters fill the ring: input on its left half, output on its right half.
constexpr Box kInputMeter{31, 29, 77, 122};
constexpr Box kOutputMeter{77, 29, 123, 122};

// Knobs: Dry and Wet on their own plates, the small ones on the background.
constexpr Box kDryKnob{29, 353, 83, 407};
constexpr Box kWetKnob{88, 353, 142, 407};
constexpr Box kLoCutKnob{174, 363, 208, 397};
constexpr Box kHiCutKnob{233, 363, 267, 397};
constexpr Box kEchoIntKnob{477, 363, 511, 397};
constexpr Box kEchoSizeKnob{536, 363, 570, 397};
constexpr Box kModulationKnob{613, 363, 647, 397};
constexpr Box kQualityButton{667, 357, 715, 404};
// The band-ratio knobs: low, mid, high.
constexpr Box kRatioKnobs[3] = {{311, 392, 341, 422}, {359, 392, 389, 422}, {404, 392, 434, 422}};

// The value texts under the knobs: dry, wet, low cut, high cut, the three ratios, echo intensity,
// echo size, modulation, quality, then the two crossovers above the ratio knobs.
constexpr Box kValueTexts[13] = {{34, 417, 79, 428},   {93, 417, 138, 428},  {169, 417, 214, 428},
                                 {228, 417, 273, 428}, {310, 427, 344, 438}, {357, 427, 391, 438},
                                 {404, 427, 438, 438}, {472, 417, 517, 428}, {531, 417, 576, 428},
                                 {609, 417, 654, 428}, {668, 417, 713, 428}, {303, 347, 348, 358},
                                 {392, 347, 437, 358}};

// Room type: the picture window, and below it the selector strip of previous, menu, next.
constexpr Box kRoomTypePicture{318, 88, 387, 151};
constexpr Box kRoomTypePrev{289, 153, 306, 168};
constexpr Box kRoomTypeMenu{308, 153, 372, 168};
constexpr Box kRoomTypeNext{373, 153, 386, 168};

constexpr Box kInfoDisplay{275, 196, 385, 286};
constexpr Box kReverbDisplay{403, 55, 692, 154};
constexpr Box kFrequencyDisplay{403, 189, 692, 282};

// The crossover range slider: its thumbs travel between left and right.
constexpr int kCrossoverLeft = 295, kCrossoverTop = 361, kCrossoverRight = 450;
// The cut fader under the frequency display: a handle's left edge travels this far from left.
constexpr int kCutFaderLeft = 403, kCutFaderTop = 283, kCutFaderTravel = 289;

// The top bar: the preset strip (buttons take their size from their pictures) and the page
// buttons, which both pages show.
constexpr int kPresetPrevLeft = 259, kPresetPrevTop = 4;
constexpr int kQuickSaveLeft = 279, kQuickSaveTop = 6;
constexpr Box kPresetName{298, 6, 487, 20};
constexpr Box kPresetMenu{488, 6, 508, 21};
constexpr int kPresetNextLeft = 508, kPresetNextTop = 4;
constexpr Box kBitDepthButton{540, 5, 560, 21};
constexpr Box kMainPageButton{605, 5, 660, 21};
constexpr Box kOptionsPageButton{667, 5, 722, 21};

// ---- Options page ----------------------------------------------------------------------------

constexpr Box kVersionLabel{263, 111, 563, 126};
constexpr Box kWebLink{262, 112, 409, 125};
constexpr Box kLinearKnobButton{247, 203, 260, 216};
constexpr Box kCircularKnobButton{247, 232, 260, 245};
constexpr Box kWheelEnableBox{411, 198, 430, 216};
constexpr Box kFlipShiftBox{411, 228, 430, 246};
constexpr Box kMeterEnableBox{562, 213, 581, 231};
constexpr Box kIgnoreDryWetBox{245, 294, 264, 312};
constexpr Box kIgnoreBitDepthBox{411, 294, 430, 312};
constexpr Box kUserPathLabel{169, 351, 554, 366};
constexpr Box kUserPathButton{557, 347, 585, 371};
constexpr Box kSdkLabel{556, 446, 756, 460};

// ---- The parameter popup ---------------------------------------------------------------------

constexpr Box kPopupMenu{24, 17, 39, 32};
constexpr Box kPopupName{40, 15, 140, 30};
constexpr Box kPopupValue{150, 15, 250, 30};
constexpr Box kPopupUnit{255, 15, 295, 30};
// The fine-adjust wheels: coarse, medium, fine.
constexpr Box kPopupWheels[3] = {{131, 46, 251, 70}, {131, 78, 251, 102}, {131, 112, 251, 136}};
constexpr Box kPopupMaximum{23, 44, 117, 76};
constexpr Box kPopupDefault{23, 76, 117, 108};
constexpr Box kPopupMinimum{23, 108, 117, 140};

}  // namespace reverb_layout
