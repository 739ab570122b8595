// What open builds inside the window: the preferences read at every opening, the bitmap set,
// every control of both pages with its tag, rectangle, pictures and start value, the two page
// containers, and the release of all of it.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <boost/filesystem/operations.hpp>
#include <boost/shared_ptr.hpp>

#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/shell/Naldor_vst.h"
#include "reverb/shell/VersionInfo.h"

using namespace Kelmora;
using Kelmora::Persistence::CPreference;

namespace Naldor_Reverb {
namespace {

namespace L = reverb_layout;

// The PNG resources of the bitmap set, in loading order, with the member each goes to.
enum : long {
    kMainButton = 10109,
    kMainButtonLit = 10110,
    kOptionsButton = 10111,
    kOptionsButtonLit = 10112,
    kPresetButton = 10107,
    kPresetButtonLit = 10108,
    kQuickSaveClean = 10117,
    kQuickSaveModified = 10116,
    kMainBackground = 10100,
    kOptionsBackground = 10200,
    kBitDepth32 = 10119,
    kBitDepth64 = 10120,
    kDryKnob = 10123,
    kDryKnobMuted = 10124,
    kWetKnob = 10121,
    kWetKnobMuted = 10122,
};

const CColor kBlack{0, 0, 0, 255};
const CColor kWhite{255, 255, 255, 255};
constexpr long kArialFont = 4;
constexpr long kSliderStyle = 8;

// The position in this table is the plain value of kRevType, since the menu is filled in this
// order and then set to that value: 3 selects "medium", 8 selects "slap back". Moving a name would
// label the wrong room type.
const char* const kRoomTypeNames[10] = {"smooth", "small", "large", "medium",    "strong",
                                        "fast",   "open",  "wide",  "slap back", "dense"};

// A bitmap the builder loads for itself: its reference ends with the holder.
using Picture = boost::shared_ptr<CBitmap>;
// CBitmap is reference counted, so the deleter calls forget instead of delete. A control that
// holds its own reference then keeps the bitmap alive after the builder's Picture has gone.
Picture Load(long id) {
    return Picture(new CBitmap(id), [](CBitmap* bitmap) { bitmap->forget(); });
}

float Plain(const CPreset* p, const ParameterValue& value) {
    return value.ToFloat();
}

}  // namespace

// Must run before BuildOptionControls, which shows flipShift, metersEnabled and the knob mode set
// here. Each number is given its default before Get, so a preference that Get leaves untouched
// means knob mode 2, meters on and shift not flipped.
void NaldorEditor::ReadOpenPreferences() {
    CPreference* preferences = CPreference::Instance();
    boost::filesystem::path user;
    boost::system::error_code error;
    // The error_code form of exists reports a file system error as false instead of throwing. A
    // stored folder that is gone therefore leaves both browser folders as they were.
    if (preferences->Get(Persistence::kUserPath, &user) && boost::filesystem::exists(user, error)) {
        browser.SetLoadFolder(user.generic_string());
        browser.SetSaveFolder(user.generic_string());
    }
    int knobMode = 2;
    preferences->Get(Persistence::kKnobMode, &knobMode);
    AEffGUIEditor::setKnobMode(knobMode);
    int meters = 1;
    preferences->Get(Persistence::kLevelMeterEnable, &meters);
    metersEnabled = meters != 0;
    int flip = 0;
    preferences->Get(Persistence::kFlipShift, &flip);
    flipShift = flip != 0;
}

// Fills the shared set with one reference per member. The members should be empty on entry,
// because each is overwritten without giving up what it held. Call this before BuildControls,
// which reads picture sizes and backgrounds from the set.
bool NaldorEditor::LoadBitmaps() {
    Bitmaps& b = *bitmaps;
    // The table holds the addresses of the members, so the loop can store into them directly.
    const std::pair<CBitmap**, long> order[] = {
        {&b.mainButtonBitmap, kMainButton},
        {&b.mainButtonLitBitmap, kMainButtonLit},
        {&b.optionsButtonBitmap, kOptionsButton},
        {&b.optionsButtonLitBitmap, kOptionsButtonLit},
        {&b.presetButtonBitmap, kPresetButton},
        {&b.presetButtonLitBitmap, kPresetButtonLit},
        {&b.quickSaveCleanBitmap, kQuickSaveClean},
        {&b.quickSaveModifiedBitmap, kQuickSaveModified},
        {&b.mainBackground, kMainBackground},
        {&b.optionsBackground, kOptionsBackground},
        {&b.bitDepth32Bitmap, kBitDepth32},
        {&b.bitDepth64Bitmap, kBitDepth64},
        {&b.dryKnobBitmap, kDryKnob},
        {&b.dryKnobMutedBitmap, kDryKnobMuted},
        {&b.wetKnobBitmap, kWetKnob},
        {&b.wetKnobMutedBitmap, kWetKnobMuted},
    };
    try {
        for (const auto& [member, id] : order) *member = new CBitmap(id);
        return true;
    } catch (const std::bad_alloc&) {
        // A failure part way leaves the earlier members loaded. ReleaseBitmaps skips null members,
        // so it can clear such a half-filled set and the caller gets either all the bitmaps or
        // none.
        ReleaseBitmaps();
        return false;
    }
}

// Gives up the editor's own reference only; a bitmap that a control still holds lives on. Members
// are set to null afterwards, so a second call does nothing.
void NaldorEditor::ReleaseBitmaps() {
    for (CBitmap** member : bitmaps->All) {
        if (*member != nullptr) (*member)->forget();
        *member = nullptr;
    }
}

// Returns a borrowed pointer: no reference is added, so the caller must not forget it, and it must
// not be used after ReleaseBitmaps unless the caller has taken a reference. An id that is not
// loaded gives null.
CBitmap* NaldorEditor::GetBitmap(long id) const {
    for (CBitmap** member : bitmaps->All) {
        if (*member != nullptr && (*member)->getResourceID() == id) return *member;
    }
    return nullptr;
}

// Creates the controls of both pages but adds them to no container; BuildPages does that
// afterwards. It returns false without building anything when there is no effect or no current
// preset, and false after a full clean-up when memory runs out.
bool NaldorEditor::BuildControls() {
    Naldor_vst* fx = Effect();
    if (fx == nullptr || fx->GetCurrentPreset() == nullptr) return false;
    try {
        // The reader stays alive through both builders, so the raw preset pointer handed on
        // remains under its cover. If an allocation throws, the reader is destroyed before the
        // catch block starts releasing controls.
        Naldor_vst::PresetReader preset(*fx);
        BuildMainControls(preset.get());
        BuildOptionControls();
        return true;
    } catch (const std::bad_alloc&) {
        ReleaseControls();
        return false;
    }
}

// Every control built here is stored in its member straight after it is created, before its
// settings are applied. ReleaseControls can then find it if a later allocation throws.
void NaldorEditor::BuildMainControls(CPreset* p) {
    Controls& c = *controls;
    Bitmaps& b = *bitmaps;
    // Two scales are in use. Sliders and knobs take normalized values through value and defaultOf,
    // while the menu and the ranges of the two graphic displays take plain values through plain.
    // Passing one where the other is expected compiles, as both are floats, but shows the wrong
    // position.
    const auto value = [p](int i) { return p->GetNormalized(i); };
    const auto defaultOf = [p](int i) { return p->ToNormalized(i, p->GetDefault(i)); };
    const auto plain = [p](int i) { return p->GetValue(i).ToFloat(); };
    const auto text = [p](int i) { return p->GetDisplayTextWithUnit(i, ""); };

    const Picture sliderHandle = Load(10101);
    const Picture ratioStrip = Load(10105);
    const Picture knobDot = Load(10106);
    const Picture inputStrip = Load(10113);
    const Picture outputStrip = Load(10114);
    const Picture thumbA = Load(10102);
    const Picture thumbB = Load(10103);
    const Picture qualityPicture = Load(10115);
    const Picture faderHandle = Load(10023);
    const Picture roomPrevious = Load(10024);
    const Picture roomNext = Load(10025);
    const Picture presetPrevious = Load(10026);
    const Picture presetNext = Load(10027);
    const Picture roomTypes = Load(10028);
    const Picture rolloffLabels = Load(10118);

    // Labelled sliders.
    const CCoord handleWidth = sliderHandle->getWidth();
    const CCoord handleHeight = sliderHandle->getHeight();
    // In the order of the layout table's sliders.
    const std::pair<CHorizontalLabelSlider**, int> sliders[8] = {
        {&c.decaySlider, kDecay},         {&c.predelaySlider, kPredelay}, {&c.attackSlider, kAttack},
        {&c.spreadSlider, kSpread},       {&c.roomSizeSlider, kRoomSize}, {&c.roomWidthSlider, kRoomWidth},
        {&c.diffusionSlider, kDiffusion}, {&c.densitySlider, kDensity},
    };
    // One index serves both tables, so sliders[i] must describe the same parameter as
    // L::kSliders[i]. Reordering only one of them would put a slider in another's row.
    for (int i = 0; i < 8; ++i) {
        const auto [member, tag] = sliders[i];
        const L::SliderRow& s = L::kSliders[i];
        const CRect r(s.left, s.top, s.right, s.top + L::kSliderHeight);
        // The handle's last position is its left edge, so its width is taken off the right end. In
        // a row from 100 to 300 with a handle 20 wide, the left edge travels from 100 to 280 and
        // the handle stops flush with the row.
        auto* slider = new CHorizontalLabelSlider(
            r, this, tag, long(s.left), long(s.right - handleWidth), sliderHandle.get(), b.mainBackground,
            CPoint(s.left, s.top), kSliderStyle, this, true, 0, 0, long(handleWidth), long(handleHeight - 2));
        *member = slider;
        slider->setValue(value(tag));
        slider->setFreeClick(false);
        slider->setDefaultValue(defaultOf(tag));
        slider->setWheelInc(0.001f);
        // This is the starting text only, formatted from the preset's value at the time of
        // building.
        slider->SetLabel(text(tag));
    }
    c.decaySlider->SetHandleHitTest(true);

    // Level meters.
    struct MeterPlace {
        CVuMeterAnim** member;
        long tag;
        const L::Box& place;
        CBitmap* strip;
    };
    const MeterPlace meters[] = {{&c.inputMeter, kInputMeterTag, L::kInputMeter, inputStrip.get()},
                                 {&c.outputMeter, kOutputMeterTag, L::kOutputMeter, outputStrip.get()}};
    for (const MeterPlace& m : meters) {
        auto* meter = new CVuMeterAnim(RectOf(m.place), m.strip, 93, 73);
        *m.member = meter;
        meter->setTag(m.tag);
        meter->setBackground(b.mainBackground);
        // The background is the picture of the whole page, so the offset picks out the part that
        // lies beneath the meter.
        meter->setBackOffset(CPoint(m.place.left, m.place.top));
        meter->SetRelease(20.0f);
        // Current and old value both start at zero, so the meter begins with no level to fall back
        // from.
        meter->setValue(0.0f);
        meter->setOldValue(0.0f);
        meter->SetMapping(&MeterLevelMapping);
    }

    // Rotary knobs; the Dry and Wet knobs show their own plate, muted or not.
    struct KnobPlace {
        CKnobEx** member;
        int tag;
        CRect rect;
        CBitmap* background;
        bool ownPlate;
        long inset;
    };
    // The enable parameters choose the plate by a strict comparison with 0.5: a value of 1 gives
    // the normal plate, while 0, or exactly 0.5, gives the muted one.
    const KnobPlace knobs[] = {
        {&c.dryKnob, kDryLevel, RectOf(L::kDryKnob),
         value(kDryLevelEnable) > 0.5f ? b.dryKnobBitmap : b.dryKnobMutedBitmap, true, 18},
        {&c.wetKnob, kWetLevel, RectOf(L::kWetKnob),
         value(kWetLevelEnable) > 0.5f ? b.wetKnobBitmap : b.wetKnobMutedBitmap, true, 18},
        {&c.hiCutKnob, kHiCut, RectOf(L::kHiCutKnob), b.mainBackground, false, 8},
        {&c.loCutKnob, kLoCut, RectOf(L::kLoCutKnob), b.mainBackground, false, 8},
        {&c.echoIntKnob, kEchoInt, RectOf(L::kEchoIntKnob), b.mainBackground, false, 8},
        {&c.echoSizeKnob, kEchoSize, RectOf(L::kEchoSizeKnob), b.mainBackground, false, 8},
        {&c.modulationKnob, kModulation, RectOf(L::kModulationKnob), b.mainBackground, false, 8},
    };
    for (const KnobPlace& k : knobs) {
        // A knob with its own plate draws that bitmap from its corner. The others cut their
        // background from the page picture, so a knob at (120, 80) needs the offset (120, 80) to
        // blend in with its surroundings.
        const CPoint offset = k.ownPlate ? CPoint(0, 0) : CPoint(k.rect.left, k.rect.top);
        auto* knob = new CKnobEx(k.rect, this, k.tag, k.background, knobDot.get(), offset, this);
        *k.member = knob;
        knob->setValue(value(k.tag));
        knob->setInsetValue(k.inset);
        knob->setDefaultValue(defaultOf(k.tag));
        knob->setWheelInc(0.001f);
        knob->setZoomFactor(10.0f);
    }

    // Quality button.
    c.qualityButton = new CMovieButton(RectOf(L::kQualityButton), this, kQuality, 47, qualityPicture.get(),
                                       CPoint(L::kQualityButton.left, L::kQualityButton.top));
    c.qualityButton->setValue(value(kQuality));
    c.qualityButton->setDefaultValue(defaultOf(kQuality));

    // Ratio knobs.
    struct RatioPlace {
        CAnimKnobEx** member;
        int tag;
        const L::Box& place;
    };
    const RatioPlace ratios[] = {{&c.loRatioKnob, kLoRatio, L::kRatioKnobs[0]},
                                 {&c.midRatioKnob, kMidRatio, L::kRatioKnobs[1]},
                                 {&c.hiRatioKnob, kHiRatio, L::kRatioKnobs[2]}};
    for (const RatioPlace& r : ratios) {
        auto* knob = new CAnimKnobEx(RectOf(r.place), this, r.tag, 61, 30, ratioStrip.get(), CPoint(0, 0),
                                     b.mainBackground, this);
        *r.member = knob;
        knob->setValue(value(r.tag));
        knob->setDefaultValue(defaultOf(r.tag));
        knob->setWheelInc(0.001f);
        knob->setZoomFactor(10.0f);
    }

    BuildValueTexts(p);

    // Room-type menu: draws nothing, the room-type picture shows the choice.
    c.roomTypeMenu =
        new COptionMenu(RectOf(L::kRoomTypeMenu), this, kRevType, b.mainBackground, nullptr, kNoDrawStyle);
    // The check style is added to the present style with OR, which keeps kNoDrawStyle. Setting it
    // alone would make the menu draw over the room-type picture.
    c.roomTypeMenu->setStyle(c.roomTypeMenu->getStyle() | kCheckStyle);
    for (const char* name : kRoomTypeNames) {
        // The buffer is zeroed and at most 63 characters are copied, so the entry is ended by a
        // zero whatever the length of the name.
        char entry[64] = {};
        std::strncpy(entry, name, sizeof entry - 1);
        // An index of -1 appends the entry, which keeps the menu in table order.
        c.roomTypeMenu->addEntry(entry, -1);
    }
    c.roomTypeMenu->setValue(plain(kRevType));

    BuildPresetNameField();

    // Push buttons.
    const auto button = [this](const CRect& r, long tag, CBitmap* picture, long pressed) {
        return new CMouseUpButton(r, this, tag, pressed, picture, CPoint(0, 0));
    };
    c.roomTypePrevButton = button(RectOf(L::kRoomTypePrev), kRoomTypePrevTag, roomPrevious.get(), 15);
    c.roomTypeNextButton = button(RectOf(L::kRoomTypeNext), kRoomTypeNextTag, roomNext.get(), 15);

    c.roomTypePicture = new CMovieBitmap(RectOf(L::kRoomTypePicture), this, kRoomTypePictureTag, 10, 63,
                                         roomTypes.get(), CPoint(0, 0));
    // The picture gets the normalized room type, unlike the menu above, which gets the plain one.
    // Both must come from kRevType so that they show the same choice.
    c.roomTypePicture->setValue(value(kRevType));

    c.bitDepthButton = button(RectOf(L::kBitDepthButton), kBitDepth, b.bitDepth32Bitmap, 16);
    c.bitDepthButton->setValue(p->GetValue(kBitDepth).ToBool() ? 1.0f : 0.0f);
    // The button is created with the 32-bit picture, which is replaced here if the parameter is
    // on, so that picture and button value agree from the start.
    c.bitDepthButton->setBackground(value(kBitDepth) > 0.5f ? b.bitDepth64Bitmap : b.bitDepth32Bitmap);

    BuildInfoDisplay();

    // Reverb display.
    const int32_t reverbTags[3] = {kDecay, kAttack, kPredelay};
    c.reverbDisplay = new CReverbDisplay(RectOf(L::kReverbDisplay), this, kReverbDisplayTag, 3, reverbTags,
                                         0.0f, 20.0f, b.mainBackground, &decayScaling);
    // The arguments are the current value, minimum, maximum and default, all on the plain scale;
    // the predelay call below follows the same order.
    c.reverbDisplay->SetDecayRange(plain(kDecay), Plain(p, p->GetMin(kDecay)), Plain(p, p->GetMax(kDecay)),
                                   Plain(p, p->GetDefault(kDecay)));
    c.reverbDisplay->SetPredelayRange(plain(kPredelay), Plain(p, p->GetMin(kPredelay)),
                                      Plain(p, p->GetMax(kPredelay)), Plain(p, p->GetDefault(kPredelay)));
    // Attack, echo, spread and density go in normalized, whereas decay, predelay and the band
    // ratios are plain.
    c.reverbDisplay->SetAttack(value(kAttack));
    c.reverbDisplay->SetEchoIntensity(value(kEchoInt));
    c.reverbDisplay->SetEchoSize(value(kEchoSize));
    c.reverbDisplay->SetSpread(value(kSpread));
    c.reverbDisplay->SetDensity(value(kDensity));
    c.reverbDisplay->SetBandRatios(plain(kLoRatio), plain(kMidRatio), plain(kHiRatio));
    if (Naldor_vst* fx = Effect()) {
        EarlyReflectionList list{};
        list.count = 0;
        // Only the low byte of the result says whether the command succeeded: 0x100 counts as
        // failure, 0x101 as success. After a failure the display is given no reflections, and
        // building goes on.
        if ((fx->EditorCommand(kCommandGetReflections, &list, sizeof list) & 0xFF) != 0) {
            c.reverbDisplay->SetReflections(list);
        }
    }

    BuildCrossoverSlider(p, thumbA.get(), thumbB.get());

    // Frequency display.
    const int32_t frequencyTags[5] = {kLoRatio, kMidRatio, kHiRatio, kCrossLoMid, kCrossMidHi};
    c.frequencyDisplay = new CFreqDisplay(RectOf(L::kFrequencyDisplay), this, kFrequencyDisplayTag, 5,
                                          frequencyTags, b.mainBackground, 2.0f, 15.0f, 20000.0f, 0.03f, 5.5f,
                                          0.1f, &frequencyScaling, &ratioScaling);
    if (Naldor_vst* fx = Effect()) {
        float cuts[2] = {0.0f, 0.0f};
        // The command gets the size of the whole array, two floats, and fills it in place. The
        // zeros are never shown, because the display is set only on success.
        if ((fx->EditorCommand(kCommandGetCutFrequencies, cuts, sizeof cuts) & 0xFF) != 0) {
            c.frequencyDisplay->SetCutFrequencies(cuts[0], cuts[1]);
        }
    }
    c.frequencyDisplay->SetLoCutOn(p->GetValue(kLoCutOnOff).ToBool());
    c.frequencyDisplay->SetHiCutOn(p->GetValue(kHiCutOnOff).ToBool());
    // Limits and defaults go in first, so the display already has its ranges when the current
    // crossovers and ratios arrive below.
    c.frequencyDisplay->SetCrossoverMaxs(Plain(p, p->GetMax(kCrossLoMid)), Plain(p, p->GetMax(kCrossMidHi)));
    c.frequencyDisplay->SetCrossoverMins(Plain(p, p->GetMin(kCrossLoMid)), Plain(p, p->GetMin(kCrossMidHi)));
    c.frequencyDisplay->SetCrossoverDefaults(Plain(p, p->GetDefault(kCrossLoMid)),
                                             Plain(p, p->GetDefault(kCrossMidHi)));
    c.frequencyDisplay->SetRatioMins(Plain(p, p->GetMin(kLoRatio)), Plain(p, p->GetMin(kMidRatio)),
                                     Plain(p, p->GetMin(kHiRatio)));
    c.frequencyDisplay->SetRatioMaxs(Plain(p, p->GetMax(kLoRatio)), Plain(p, p->GetMax(kMidRatio)),
                                     Plain(p, p->GetMax(kHiRatio)));
    c.frequencyDisplay->SetRatioDefaults(Plain(p, p->GetDefault(kLoRatio)),
                                         Plain(p, p->GetDefault(kMidRatio)),
                                         Plain(p, p->GetDefault(kHiRatio)));
    c.frequencyDisplay->SetCrossovers(plain(kCrossLoMid), plain(kCrossMidHi));
    c.frequencyDisplay->SetRatios(plain(kLoRatio), plain(kMidRatio), plain(kHiRatio));
    c.frequencyDisplay->SetRolloffLabels(rolloffLabels.get());

    // Preset buttons take their size from their pictures.
    const auto sized = [&](CCoord left, CCoord top, CBitmap* picture) {
        // The picture holds two states one above the other, so the button is half as high as its
        // bitmap: a picture 40 wide and 36 high makes a button of 40 by 18.
        return CRect(left, top, left + picture->getWidth(), top + picture->getHeight() / 2);
    };
    c.presetPrevButton = button(sized(L::kPresetPrevLeft, L::kPresetPrevTop, presetPrevious.get()),
                                kPresetPrevTag, presetPrevious.get(), 18);
    c.presetNextButton = button(sized(L::kPresetNextLeft, L::kPresetNextTop, presetNext.get()),
                                kPresetNextTag, presetNext.get(), 18);

    c.presetMenu = new CPresetOptionMenu(RectOf(L::kPresetMenu), this, kPresetMenuTag, b.mainBackground,
                                         nullptr, kNoDrawStyle);

    // The rectangle is measured from the clean picture even when the modified one is shown, so the
    // button keeps its size in both states.
    c.quickSaveButton =
        button(sized(L::kQuickSaveLeft, L::kQuickSaveTop, b.quickSaveCleanBitmap), kQuickSaveTag,
               presetModified ? b.quickSaveModifiedBitmap : b.quickSaveCleanBitmap, 14);
    // With no unsaved change there is nothing to save, so the button takes no clicks.
    c.quickSaveButton->setMouseEnabled(presetModified);

    BuildCutFader(p, faderHandle.get());
}

// Builds the second page from preferences and not from the preset. Two of the check boxes reuse
// the members filled by ReadOpenPreferences; the other three read their preference here.
void NaldorEditor::BuildOptionControls() {
    Controls& c = *controls;
    Bitmaps& b = *bitmaps;
    CPreference* preferences = CPreference::Instance();
    const Picture folderButton = Load(10201);
    const Picture checkBox = Load(10203);
    const Picture radioButton = Load(10204);
    const Picture link = Load(10205);

    // Common set-up for the page's fixed texts. The mouse is disabled so that they cannot be
    // clicked, and the offset lines the page picture up behind each text. The caller stores the
    // returned label in its member.
    const auto label = [&](const CRect& r, const std::string& text, const CColor& colour, long align) {
        auto* l = new CLabel(r, text.c_str());
        l->setTag(kLabelTag);
        l->setTextTransparency(true);
        l->setMouseEnabled(false);
        l->setFontColor(colour);
        l->setBackColor(kBlack);
        l->setBackOffset(CPoint(r.left, r.top));
        l->setBackground(b.optionsBackground);
        l->setFont(kArialFont);
        l->setHoriAlign(align);
        return l;
    };

    // The message is put in first and stays as the label's text if GetVersionString leaves the
    // string unchanged.
    std::string version = "Could not read Version Information";
    GetVersionString(version);
    c.versionLabel = label(RectOf(L::kVersionLabel), version, kBlack, 2);

    c.userPathButton = new CMouseUpButton(RectOf(L::kUserPathButton), this, kUserPathTag, 24,
                                          folderButton.get(), CPoint(0, 0));

    boost::filesystem::path userPath;
    // The path is shown as stored, without the check for existence made in ReadOpenPreferences. A
    // folder that is missing still appears here although the browser was not given it, and with no
    // stored path the label is empty.
    preferences->Get(Persistence::kUserPath, &userPath);
    c.userPathLabel = label(RectOf(L::kUserPathLabel), userPath.string(), kWhite, 0);

    // Any value other than zero counts as on; the fallback applies when Get leaves v untouched.
    const auto flag = [preferences](int key, int fallback) {
        int v = fallback;
        preferences->Get(key, &v);
        return v != 0;
    };
    struct Box {
        COnOffButtonEx** member;
        long tag;
        CRect rect;
        bool on;
    };
    const Box boxes[] = {
        {&c.flipShiftButton, kFlipShiftTag, RectOf(L::kFlipShiftBox), flipShift},
        {&c.wheelEnableButton, kWheelEnableTag, RectOf(L::kWheelEnableBox),
         flag(Persistence::kMouseWheelEnable, 0)},
        {&c.meterEnableButton, kMeterEnableTag, RectOf(L::kMeterEnableBox), metersEnabled},
        {&c.ignoreDryWetButton, kIgnoreDryWetTag, RectOf(L::kIgnoreDryWetBox),
         flag(Persistence::kIgnoreDryWet, 0)},
        {&c.ignoreBitDepthButton, kIgnoreBitDepthTag, RectOf(L::kIgnoreBitDepthBox),
         flag(Persistence::kIgnoreBitDepth, 0)},
    };
    for (const Box& box : boxes) {
        *box.member = new COnOffButtonEx(box.rect, this, box.tag, checkBox.get());
        (*box.member)->setValue(box.on ? 1.0f : 0.0f);
    }

    c.sdkLabel = label(RectOf(L::kSdkLabel), "VST PlugIn Technology by Steinberg", kBlack, 0);

    c.circularKnobButton =
        new COnOffButtonEx(RectOf(L::kCircularKnobButton), this, kCircularKnobTag, radioButton.get());
    c.linearKnobButton =
        new COnOffButtonEx(RectOf(L::kLinearKnobButton), this, kLinearKnobTag, radioButton.get());
    c.webLink = new CURLControl(RectOf(L::kWebLink), this, kWebLinkTag, 13, link.get(), CPoint(0, 0));

    // The button of the knob mode in force shows on and cannot be clicked.
    const bool circular = getKnobMode() == kCircularMode;
    // The two buttons work as a pair with opposite values. In circular mode the circular button is
    // 1 and locked, and the linear one is 0 and open to clicks. Locking the active one stops a
    // click from switching it off and leaving neither mode shown.
    c.circularKnobButton->setValue(circular ? 1.0f : 0.0f);
    c.circularKnobButton->setMouseEnabled(!circular);
    c.linearKnobButton->setValue(circular ? 0.0f : 1.0f);
    c.linearKnobButton->setMouseEnabled(circular);

    c.mainPageButton = new CMouseUpButton(RectOf(L::kMainPageButton), this, kMainPageTag, 16,
                                          b.mainButtonBitmap, CPoint(0, 0));
    c.optionsPageButton = new CMouseUpButton(RectOf(L::kOptionsPageButton), this, kOptionsPageTag, 16,
                                             b.optionsButtonBitmap, CPoint(0, 0));
}

// Needs an existing frame, the loaded bitmaps and the controls from BuildControls. Both containers
// take the full size of the frame, so the pages cover the same area; neither is added to the frame
// here.
bool NaldorEditor::BuildPages() {
    Controls& c = *controls;
    CRect size;
    frame->getViewSize(size);
    mainPage = new CViewContainer(size, frame, bitmaps->mainBackground);
    // The order matters: views added later are drawn on top and are found first by a hit test, so
    // overlapping controls depend on MainPageOrder.
    for (CControl* control : c.MainPageOrder()) mainPage->addView(control);
    optionsPage = new CViewContainer(size, frame, bitmaps->optionsBackground);
    for (CControl* control : c.OptionsPageOrder()) optionsPage->addView(control);
    return true;
}

// Also serves as the clean-up for a build that stopped half way, which is why null members are
// skipped. The generic lambda takes each member by reference, whatever its control type, so it can
// clear the pointer itself and a repeated call does not forget a control twice.
void NaldorEditor::ReleaseControls() {
    controls->ForEachMember([](auto*& member) {
        if (member != nullptr) static_cast<CControl*>(member)->forget();
        member = nullptr;
    });
}

}  // namespace Naldor_Reverb
