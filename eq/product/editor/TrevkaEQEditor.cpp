/*
 * Builds the equalizer's controls, turns their changes into parameter changes for the effect and
 * host, and keeps the display in step with the preset. CreateControls fills the member pointers,
 * which ClearControls empties again. A user's change arrives in HandleControlChange, which writes
 * the parameter and then applies the editor's rules for twins, resets, copies and compare
 * memories. Idle works the other way: it reads meters and a change flag from the algorithm. The
 * snapshot joins the two: ComputeResponseCurves refills it, and RefreshBands and RunBandCopy read
 * it, so it must be current before they run.
 */
#include "eq/product/editor/TrevkaEQEditor.h"

#include <cmath>
#include <new>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFMenuListeners.h"
#include "eq/product/ResponseCurves.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/TrevkaEQPlugin.h"
#include "eq/product/TrevkaEQSettingsMap.h"
#include "eq/product/editor/BandControls.h"
#include "eq/product/editor/EQsMeterHorizontal.h"
#include "eq/product/editor/FrequencyDisplay.h"
#include "eq/product/editor/JoystickControl.h"
#include "eq/product/editor/LevCoupling.h"
#include "eq/product/editor/MagicEye.h"
#include "eq/product/editor/TimeoutTextCtrl.h"
#include "eq/product/editor/TrevkaEQMenus.h"
#include "platform/vstgui/PictureSets.h"

namespace GenericPluginFramework {

namespace {

constexpr long kBackground = 1000;
const CColor kBlack{0, 0, 0, 255};
const CColor kCyan{102, 255, 255, 255};
// A band's two gain texts, each centred in its own cell under the band's faders; dark green and
// dark red, like the band's switches, keep "0.0" "0.0" from reading as one number.
const CColor kGainTextColor[2] = {{0, 82, 24, 255}, {118, 0, 0, 255}};
constexpr long kFontSmaller = 5, kFontSmallest = 6;
constexpr long kGainTextPixels = 8;
constexpr long kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;
constexpr long kTextFlags = 3;
// Mouse and modifier bits of the kit.
constexpr long kLeft = 1, kShiftKey = 8, kCtrlKey = 16, kAltKey = 32;

// Turns a failed creation into a throw, so that CreateControls can use each result without a check
// and still end at the first control that could not be made.
template <class T>
T* Need(T* control) {
    if (control == nullptr) CommonThrow(CommonCode::OutOfMemory);
    return control;
}

// Called inside the base class's initializer, because the pictures must be registered before the
// base constructor receives the background's number. The effect passes through unchanged.
AudioEffect* WithPictures(AudioEffect* effect) {
    registerTrevkaEqPictures();
    return effect;
}

}  // namespace

// The snapshot starts with flat settings, so the curves have defined input even if no preset can
// be read yet: FillSettingsFromPreset then leaves the record as it is.
TrevkaEQEditor::TrevkaEQEditor(AudioEffect* effect)
    : GPFVstEditor(WithPictures(effect), kBackground),
      presetHandling("TrevkaWorks", "Vindrel", GPFFourCC("GPFp")),
      snapshot(kTrevkaEQFlatSettings) {
    SetReopenOnChannelChange(1);
    for (auto& memory : compare) {
        // The memories are made once here and not in CreateControls, so a stored setting outlives
        // the closing and reopening of the window. A failed allocation throws, and
        // CreateTrevkaEQEditor turns that into a result code.
        memory.reset(new (std::nothrow) CommonMemStreamWrapper(1, 16384));
        if (!memory) CommonThrow(CommonCode::OutOfMemory);
    }
}

TrevkaEQEditor::~TrevkaEQEditor() = default;

CommonResult TrevkaEQEditor::Initialize() {
    ClearControls();
    return 0;
}

// Forgets the controls without deleting them. Methods that can run with no window, such as
// UpdateClipIndicator and ComputeResponseCurves, test these pointers for null, so none may keep
// pointing at a destroyed control. The compare memories and the snapshot stay.
void TrevkaEQEditor::ClearControls() {
    response = nullptr;
    clipIndicator = nullptr;
    meterMenuArea = nullptr;
    presetButton = nullptr;
    for (auto& m : meters) m = nullptr;
    for (auto& t : levelTexts) t = nullptr;
    for (int b = 0; b < 7; ++b) {
        typeButton[b] = nullptr;
        freqText[b] = nullptr;
        widthText[b] = nullptr;
        bandTypeCache[b] = -1;  // no type seen: the next refresh sets every band's controls
        for (int c = 0; c < 2; ++c) {
            bandSwitch[c][b] = nullptr;
            gainSlider[c][b] = nullptr;
            gainText[c][b] = nullptr;
        }
    }
    // The Store switch goes away with the other controls, so a half-finished store does not carry
    // over into the next window.
    storeMode = false;
}

CommonResult TrevkaEQEditor::OnChannelsChanged(int32_t inputs, int32_t outputs) {
    const CommonResult rc = GPFVstEditor::OnChannelsChanged(inputs, outputs);
    // The background changes only after the base class has accepted the channel counts; on any
    // other result the picture stays as it was.
    if (rc == 0) SetBackground(GetBackgroundId(inputs, outputs));
    return rc;
}

CommonResult TrevkaEQEditor::DestroyControls() {
    const CommonResult rc = GPFVstEditor::DestroyControls();
    // The pointers are dropped after the base class reports success. If it reports anything else
    // they are kept, since the controls may still exist.
    if (rc == 0) ClearControls();
    return rc;
}

// Builds the controls in an order that later steps rely on: copy menus need all bands, and the
// curves need the display. Everything after the base call runs inside one boundary, so a failure
// at any control reaches the same clean-up at the end.
CommonResult TrevkaEQEditor::CreateControls(int32_t inputs, int32_t outputs) {
    SetTransparentBackground(0);
    const CommonResult base = GPFVstEditor::CreateControls(inputs, outputs);
    if (base < 0) return base;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        // Any count other than 1 is treated as stereo.
        const bool stereoIn = inputs != 1, stereoOut = outputs != 1;
        GPFVstPreset* program = Effect() ? Effect()->GetCurrentPreset() : nullptr;
        if (program != nullptr) {
            if (GPFParameterBase* p = program->GetParameter(kParamInLeft))
                p->SetName(stereoIn ? "In Left: " : "In Mono: ");
            if (GPFParameterBase* p = program->GetParameter(kParamOutLeft))
                p->SetName(stereoOut ? "Out Left: " : "Out Mono: ");
        }
        // Level faders with their couplings, texts and meters.
        const int32_t inIndex[5] = {49, 50, 58, 78, 80}, outIndex[5] = {51, 52, 59, 79, 81};
        LevCoupling inCoupling(nullptr, inIndex, 5, !stereoIn), outCoupling(nullptr, outIndex, 5, !stereoOut);
        // The faders list the same five parameters as their coupling but in another order: 58
        // stands between 49 and 50 here and after them in the coupling's list. Keep both lists in
        // step when a parameter is added or removed.
        const long inTags[5] = {49, 58, 50, 80, 78}, outTags[5] = {51, 59, 52, 81, 79};
        Need(GPFCreateCoupledHorizontalFaders(this, 32, 114, 32, 131, 145, 1500, inTags, 5, &inCoupling,
                                              stereoIn));
        Need(GPFCreateCoupledHorizontalFaders(this, 32, 187, 32, 204, 145, 1500, outTags, 5, &outCoupling,
                                              stereoOut));
        const long textY[4] = {99, 148, 172, 221};
        for (int i = 0; i < 4; ++i) {
            // A mono side has no text for its second channel. That entry of levelTexts stays null,
            // which is why the level cases in HandleControlChange test it first.
            if ((i == 1 && !stereoIn) || (i == 3 && !stereoOut)) continue;
            // Each level text shows its name, value and unit for 3 seconds after a change.
            levelTexts[i] = Need(CreateTimeoutTextCtrl(this, 125, textY[i], 49 + i, 91, 12, kBackground,
                                                       kBlack, kAlignRight, kFontSmaller, kTextFlags, 3000));
            levelTexts[i]->SetMouseEnabled(false);
        }
        const long meterTags[3] = {60, 61, 62};
        const long meterY[4] = {37, 48, 65, 76};
        const long lit[4] = {10010, 10011, 10012, 10012}, dark[4] = {10000, 10001, 10002, 10002};
        // All four meters are made whatever the channel counts are; idle decides which of them
        // receive a level. The upper two show inputs, the lower two outputs.
        for (int i = 0; i < 4; ++i)
            meters[i] = Need(CreateEQsMeterHorizontal(this, 41, meterY[i], lit[i], dark[i], meterTags, 3, 2));
        meterMenuArea = Need(CreatePopupArea(this, CRect(32, 27, 205, 92), kParamMeterMenu));
        AddMeterMenu(meterMenuArea->GetMenu());
        presetButton = Need(GPFCreatePopupButton(this, 29, 313, kParamPresetButton, 4008, 2, 0));
        Need(GPFCreateRadioButton(this, 89, 313, kParamCompareA, 4010, kBackground,
                                  GPFRadioButton::kMomentary, 1));
        Need(GPFCreateRadioButton(this, 134, 313, kParamCompareB, 4011, kBackground,
                                  GPFRadioButton::kMomentary, 1));
        Need(GPFCreateRadioButton(this, 179, 313, kParamCompareStore, 4012, kBackground,
                                  GPFRadioButton::kToggle, 1));
        Need(GPFCreateRadioButton(this, 29, 258, kParamSoftSat, 4003, kBackground, GPFRadioButton::kToggle,
                                  1));
        Need(GPFCreateRadioButton(this, 383, 321, kParamLink, 4001, kBackground, GPFRadioButton::kToggle, 1));
        Need(GPFCreateRadioButton(this, 557, 43, kParamJoystick, 4005, kBackground, GPFRadioButton::kToggle,
                                  1));
        // The seven bands, 45 pixels apart.
        for (int32_t b = 0; b < 7; ++b) {
            // Each control's place is its place in band 0 plus this offset: band 6 lies 270 pixels
            // to the right, so its left gain slider is at 521.
            const long x = 45 * b;
            for (int c = 0; c < 2; ++c) {
                // Each slider has a picture number of its own: the right slider of band 3 uses
                // 1561 + 3 = 1564, the left one 1554.
                gainSlider[c][b] =
                    Need(CreateRemoteVSlider(this, (c ? 268 : 251) + x, 196, BandParameter(b, kKindGainL + c),
                                             68, 1550, kBackground, 64, 1, (c ? 1561 : 1551) + b));
                bandSwitch[c][b] = Need(CreateLinkedOnOffButton(this, (c ? 268 : 250) + x, 113,
                                                                BandParameter(b, kKindActiveL + c),
                                                                c ? 4041 : 4040, kBackground));
            }
            freqText[b] =
                Need(CreateFreqTextControl(this, 252 + x, 156, BandParameter(b, kKindFreq), 30, 12,
                                           kBackground, kCyan, kAlignCentre, kFontSmallest, kTextFlags));
            freqText[b]->SetDragRange(200.0f);
            widthText[b] =
                Need(CreateBWTextControl(this, 252 + x, 177, BandParameter(b, kKindWidth), 30, 12,
                                         kBackground, kCyan, kAlignCentre, kFontSmallest, kTextFlags));
            typeButton[b] =
                Need(CreateFilterTypeButton(this, 250 + x, 134, BandParameter(b, kKindType), 4205, 4));
            AddTypeMenu(typeButton[b]->GetTypeMenu(), b);
            for (int c = 0; c < 2; ++c) {
                // The cells are 21 pixels wide and 22 apart. Band 0 covers 246 to 267 and 268 to
                // 289, which leaves a small gap before band 1 begins at 291.
                gainText[c][b] = Need(GPFCreateTextControl(
                    this, 246 + x + c * 22, 302, BandParameter(b, kKindGainL + c), 21, 15, kBackground,
                    kGainTextColor[c], kAlignCentre, kFontSmallest, kTextFlags, 0));
                gainText[c][b]->SetMouseEnabled(false);
                // "-18.0" at the smallest font fills a cell edge to edge; a pixel less leaves room.
                gainText[c][b]->SetFontSize(kGainTextPixels);
            }
        }
        // Every band control's copy menu, once all of them exist.
        for (int32_t b = 0; b < 7; ++b) {
            AddCopyMenu(bandSwitch[0][b]->GetCopyMenu(), b, kKindActiveL);
            AddCopyMenu(bandSwitch[1][b]->GetCopyMenu(), b, kKindActiveR);
            AddCopyMenu(typeButton[b]->GetCopyMenu(), b, kKindType);
            AddCopyMenu(freqText[b]->GetCopyMenu(), b, kKindFreq);
            AddCopyMenu(widthText[b]->GetCopyMenu(), b, kKindWidth);
            AddCopyMenu(gainSlider[0][b]->GetCopyMenu(), b, kKindGainL);
            AddCopyMenu(gainSlider[1][b]->GetCopyMenu(), b, kKindGainR);
        }
        clipIndicator = Need(CreateMagicEye(this, 89, 258, 5003, 3));
        Need(CreateJoystickControl(this, 488, 26, kParamLoudness, kParamTreble));
        response = Need(CreateFrequencyDisplay(this, 269, 33, 6000, kPlotLeft, kPlotRight, kPlotBoth));
        // This must come before RefreshBands, which takes the band types from the snapshot filled
        // here.
        ComputeResponseCurves();
        RefreshBands();  // new sliders start enabled; a notch band's must rest from the start
        response->SetSeparate(false);
        Need(GPFCreateVersionTextControl(this, 214, 343, kParamVersionText, 100, 13, kBackground, "Ver.3.1",
                                         kCyan, kAlignLeft, kFontSmallest, kTextFlags));
        return 0;
    });
    if (rc < 0) {
        // Some controls may already exist when a later one fails. Clear removes them first, then
        // the pointers to them are dropped, so no partly built editor remains.
        Clear();
        ClearControls();
    }
    return rc;
}

void TrevkaEQEditor::FillSettingsFromPreset(TrevkaEQPSettings& s) {
    // The algorithm's own mapping: the display shows the levels and sections that are heard.
    if (GPFVstPreset* p = Effect() ? Effect()->GetCurrentPreset() : nullptr) MapProgramToSettings(p, s);
}

// Refills the snapshot even when there is no display, because RefreshBands and RunBandCopy depend
// on it too.
void TrevkaEQEditor::ComputeResponseCurves() {
    FillSettingsFromPreset(snapshot);
    if (response == nullptr) return;
    // The qualified name is needed: inside the class the plain name finds this member, which takes
    // no arguments, and hides the free function.
    GenericPluginFramework::ComputeResponseCurves(snapshot, response->LeftCurve(), response->RightCurve(),
                                                  response->Count());
    response->setDirty(true);
}

// Brings the gain sliders and texts in line with each band's type and skips bands whose type is
// unchanged, so a gain or frequency move costs no redraw here. Call it when the sliders exist: the
// type is remembered even if they are null, and a later call would then pass the band over.
void TrevkaEQEditor::RefreshBands() {
    for (int32_t b = 0; b < 7; ++b) {
        // One type parameter serves both channels of a band, so reading channel 0 is enough.
        const int32_t type = snapshot.type[0][b];
        if (type == bandTypeCache[b]) continue;
        for (int c = 0; c < 2; ++c) {
            if (gainSlider[c][b] == nullptr) continue;
            // A notch has no gain: its sliders rest.
            gainSlider[c][b]->SetMouseEnabled(type != kTypeNotch);
            gainSlider[c][b]->setDirty(true);
            if (gainText[c][b]) gainText[c][b]->setDirty(true);
        }
        if (widthText[b]) widthText[b]->setDirty(true);
        bandTypeCache[b] = type;
    }
}

void TrevkaEQEditor::UpdateClipIndicator() {
    float clip = 0.0f;
    if (Effect() != nullptr) Effect()->GetAlgorithmInfo(0, &clip, 4);
    // A third of the reading is shown, limited to 1: a reading of 1.5 gives 0.5, and 3 or more
    // gives the full 1. Without an effect the reading stays 0.
    if (clipIndicator != nullptr) clipIndicator->SetValue(std::fmin(clip * (1.0f / 3.0f), 1.0f));
}

void TrevkaEQEditor::idle() {
    UpdateClipIndicator();
    GPFAudioEffectX* effect = Effect();
    // Without a preset or an open frame there is nothing to feed or redraw, so the meters and the
    // change flag are left unread.
    if (effect != nullptr && effect->GetCurrentPreset() != nullptr && getFrame() != nullptr) {
        float in[2] = {0, 0}, out[2] = {0, 0};
        effect->ReadMeters(in, 2, out, 2);
        if (meters[0]) meters[0]->SetLevel(in[0]);
        // The second meter of a side gets a level only when the algorithm has two channels there;
        // in mono the second value is not passed on.
        if (meters[1] && effect->GetNumAlgorithmInputs() == 2) meters[1]->SetLevel(in[1]);
        if (meters[2]) meters[2]->SetLevel(out[0]);
        if (meters[3] && effect->GetNumAlgorithmOutputs() == 2) meters[3]->SetLevel(out[1]);
        uint8_t changed = 0;
        effect->GetAlgorithmInfo(1, &changed, 1);
        if (changed != 0) {
            // The order matters: the snapshot is refilled first, then the link state and the band
            // types are read from it.
            ComputeResponseCurves();
            if (response) {
                response->SetSeparate(snapshot.link == 0);
                response->setDirty(true);
            }
            RefreshBands();
        }
    }
    // The base class's idle work runs last, after the controls above have been given their new
    // values and marked dirty.
    GPFVstEditor::idle();
}

// Leaves the write to SetParameterFromControl and hands it the value held until now as the old
// one. An index without a parameter is ignored.
void TrevkaEQEditor::SetFromEditor(int32_t index, float normalized) {
    GPFVstPreset* program = Effect() ? Effect()->GetCurrentPreset() : nullptr;
    GPFParameterBase* parameter = program ? program->GetParameter(index) : nullptr;
    if (parameter == nullptr) return;
    SetParameterFromControl(index, normalized, parameter->GetVstValue());
}

void TrevkaEQEditor::SetPlainFromEditor(int32_t index, float plain) {
    GPFVstPreset* program = Effect() ? Effect()->GetCurrentPreset() : nullptr;
    GPFParameterBase* parameter = program ? program->GetParameter(index) : nullptr;
    if (parameter == nullptr) return;
    // The old value must be read before SetValue overwrites it. The parameter itself then converts
    // the plain value, and reading it back gives the form in which the host receives it.
    const float before = parameter->GetVstValue();
    parameter->SetValue(plain);
    SetParameterFromControl(index, parameter->GetVstValue(), before);
}

TrevkaEQEditor::HostValues TrevkaEQEditor::TakeHostValues() const {
    HostValues values;
    // Slots whose parameter cannot be read keep this marker, so the array has a defined value at
    // every index even without a preset.
    values.fill(kGPFUnknownValue);
    GPFVstPreset* program = Effect() ? Effect()->GetCurrentPreset() : nullptr;
    for (int32_t i = 0; program != nullptr && i < kHostParameterCount; ++i)
        if (GPFParameterBase* parameter = program->GetParameter(i))
            values[size_t(i)] = parameter->GetVstValue();
    return values;
}

// Takes a second set of values and compares it with the one saved before the command. The
// comparison is exact, which works because both sets are read in the same way and an untouched
// parameter gives the same number twice. Parameters from index 60 on are not reported.
void TrevkaEQEditor::AutomateChanges(const HostValues& before) {
    const HostValues after = TakeHostValues();
    for (int32_t i = 0; i < kHostParameterCount; ++i)
        if (after[size_t(i)] != before[size_t(i)])
            SetParameterFromControl(i, after[size_t(i)], before[size_t(i)]);
}

// Handles a change from a control as well as one without a control, where the parameter is not
// written here and the twin rules do not apply. Band parameters are dealt with first and return
// early; levels, switches and commands follow in the switch below. The caller gets 0 in every
// case, since the boundary's result is not passed on.
int32_t TrevkaEQEditor::HandleControlChange(CDrawContext* context, CControl* control,
                                            GPFParameterBase* parameter) {
    CommonBoundary([&]() -> CommonResult {
        // Read before the control's value is written, because a linked gain move needs the
        // distance travelled.
        const float before = parameter != nullptr ? parameter->GetNormalized() : 0.0f;
        if (control != nullptr && parameter != nullptr) parameter->SetNormalized(control->getValue());
        GPFVstPreset* program = Effect() ? Effect()->GetCurrentPreset() : nullptr;
        if (program == nullptr || parameter == nullptr) return CommonCode::OutOfMemory;
        const int32_t i = parameter->GetIndex();
        const long buttons = context != nullptr ? context->getMouseButtons() : 0;
        if (i >= 0 && i < 49) {
            // An index holds band and kind together: with seven kinds to a band, 17 is band 2,
            // kind 3.
            const int32_t b = i / kBandKinds, k = i % kBandKinds;
            if (k == kKindActiveL || k == kKindActiveR) {
                const float value = static_cast<float>(parameter->GetValueRounded());
                // A click moves the twin as well when the channels are linked; Ctrl or Alt inverts
                // that. Only the editor's clicks do: the host's automation of one switch is its own.
                bool follow = program->GetValueRounded(kParamLink) != 0;
                if (buttons & (kCtrlKey | kAltKey)) follow = !follow;
                if (follow && control != nullptr)
                    SetFromEditor(BandParameter(b, k == kKindActiveL ? kKindActiveR : kKindActiveL), value);
                // Shift+Ctrl sets the switches of both channels in all seven bands, Shift+Alt
                // those of the clicked channel. With all three keys down the first rule wins, as
                // the second requires that it does not apply.
                const bool all = (buttons & (kShiftKey | kCtrlKey)) == (kShiftKey | kCtrlKey);
                const bool channel = !all && (buttons & (kShiftKey | kAltKey)) == (kShiftKey | kAltKey);
                for (int32_t t = 0; t < 7 && (all || channel); ++t) {
                    for (int32_t kind = kKindActiveL; kind <= kKindActiveR; ++kind) {
                        const int32_t target = BandParameter(t, kind);
                        // The clicked switch already has its value, and in the one-channel case
                        // the other channel's switches are left out.
                        if (target == i || (channel && kind != k)) continue;
                        SetFromEditor(target, value);
                    }
                }
            } else if (k == kKindType) {
                // A new type puts the band's width back to 1, given in the parameter's own units
                // and therefore through SetPlainFromEditor. RunBandCopy keeps the same rule when
                // it copies a type.
                SetPlainFromEditor(BandParameter(b, kKindWidth), 1.0f);
            } else if ((k == kKindGainL || k == kKindGainR) &&
                       (IsResetClick(control) || buttons == (kLeft | kShiftKey | kCtrlKey))) {
                // Both gains of the band to 0 dB. The clicked one is sent on by the control itself,
                // with 0 dB, so that the host hears it once.
                if (control != nullptr) control->setValue(0.5f);
                // The parameter already took the control's earlier value at the top of this
                // method, so setting the control alone would leave the two apart.
                parameter->SetNormalized(0.5f);
                SetFromEditor(BandParameter(b, k == kKindGainL ? kKindGainR : kKindGainL), 0.5f);
            } else if ((k == kKindGainL || k == kKindGainR) && control != nullptr && !inTwinMove &&
                       !IsTypedGain(control)) {
                // Linked channels move both gains of the band, the twin keeping its distance; Ctrl
                // or Alt inverts the link for this move.
                bool linked = program->GetValueRounded(kParamLink) != 0;
                if (buttons & (kCtrlKey | kAltKey)) linked = !linked;
                const int32_t twinIndex = BandParameter(b, k == kKindGainL ? kKindGainR : kKindGainL);
                if (linked && program->GetParameter(twinIndex) != nullptr) {
                    const float now = parameter->GetNormalized();
                    const float twinBefore = program->GetNormalized(twinIndex);
                    // The twin moves by the same distance within 0 to 1. If this gain goes from
                    // 0.5 to 0.6, a twin at 0.7 goes to 0.8, while one at 0.95 stops at 1 and the
                    // distance shrinks. Twins that were equal take the new value directly, so
                    // rounding in the sum cannot drive them apart.
                    const float target = twinBefore == before
                                             ? now
                                             : std::fmin(std::fmax(twinBefore + (now - before), 0.0f), 1.0f);
                    // Setting the twin can lead back into this method for the twin's own control.
                    // The flag makes that inner call skip the linked move, which would otherwise
                    // shift the first gain again.
                    inTwinMove = true;
                    SetFromEditor(twinIndex, target);
                    inTwinMove = false;
                }
            }
            return 0;
        }
        switch (i) {
            case kParamInLeft:
            case kParamInRight:
            case kParamOutLeft:
            case kParamOutRight: {
                // Moving one level of a pair shows the other one's text as well.
                const int32_t partner = (i - kParamInLeft) ^ 1;
                // Flipping the lowest bit finds the other level of the pair: 0 and 1 are the
                // inputs, 2 and 3 the outputs, so output left (2) gives 3. This needs the four
                // level parameters to be consecutive.
                if (levelTexts[partner]) levelTexts[partner]->Touch();
                break;
            }
            case kParamLink:
                // Switching the link moves no gains or switches; it changes how the curves are
                // shown and how later moves behave.
                if (response) response->SetSeparate(parameter->GetValueRounded() == 0);
                break;
            case kParamPeakHoldForever:
                for (auto* m : meters)
                    if (m) m->SetInfiniteHold(parameter->GetNormalized() >= 0.5f);
                break;
            case kParamResetPeakHold:
                for (auto* m : meters)
                    if (m) m->ResetPeak();
                break;
            case kParamCompareStore:
                storeMode = !storeMode;
                break;
            case kParamCompareA:
            case kParamCompareB: {
                const int32_t m = i == kParamCompareA ? 0 : 1;
                if (storeMode)
                    StoreCompareMemory(m);
                else
                    RecallCompareMemory(m);
                break;
            }
            case kParamPresetButton:
                // The menu is filled when the button is used and not when it is created.
                if (presetButton) GPFFillPresetMenu(presetHandling, presetButton->GetMenu(), Effect());
                break;
            case kParamBandCopy: {
                // The values must be saved before the copy runs, as the copy writes straight into
                // the preset and the old ones could not be reported afterwards.
                const HostValues was = TakeHostValues();
                RunBandCopy(parameter->GetValueRounded());
                AutomateChanges(was);
                Effect()->PushAllParameters();
                break;
            }
            default:
                break;
        }
        // Store lasts for one use: after Store, a press of A saves and ends the mode here, and the
        // next press of A recalls. Any other parameter that gets this far ends it too, while band
        // parameters returned earlier and leave it on. The parameter is cleared as well, so that
        // it agrees with the flag.
        if (i != kParamCompareStore && storeMode) {
            storeMode = false;
            program->SetValue(kParamCompareStore, 0.0f);
        }
        return 0;
    });
    return 0;
}

bool TrevkaEQEditor::IsResetClick(CControl* control) {
    // The cast gives null for a null control and for one that is not of the framework's own kind,
    // and both count as no reset.
    auto* own = dynamic_cast<GPFControl*>(control);
    return own != nullptr && own->IsCommittingReset();
}

bool TrevkaEQEditor::IsTypedGain(CControl* control) {
    auto* slider = dynamic_cast<RemoteVSlider*>(control);
    return slider != nullptr && slider->IsEnteringValue();
}

void TrevkaEQEditor::StoreCompareMemory(int32_t m) {
    ICommonStream* stream = compare[m]->GetMemStream();
    // Emptied before writing, so that a shorter body cannot leave the end of an older one behind
    // it.
    stream->SetSize(0);
    stream->SetPosition(0);
    Effect()->WritePresetBody(stream, Effect()->getProgram(), false);
}

void TrevkaEQEditor::RecallCompareMemory(int32_t m) {
    ICommonStream* stream = compare[m]->GetMemStream();
    // Storing leaves the position at the end of the data, so it must go back to the start before
    // each read.
    stream->SetPosition(0);
    const HostValues was = TakeHostValues();
    Effect()->ReadPresetBody(stream, Effect()->getProgram(), false);
    // Reports whatever the read really changed, so values equal in both settings cause no message
    // to the host. The full push to the effect follows.
    AutomateChanges(was);
    Effect()->PushAllParameters();
}

// Carries out one entry of a copy menu. The code names the source band, the kind of value and a
// target item; a code out of range does nothing. Values go straight into the preset, so the caller
// has to report them to the host and push them to the effect, as HandleControlChange does.
void TrevkaEQEditor::RunBandCopy(int32_t code) {
    GPFVstPreset* p = Effect() ? Effect()->GetCurrentPreset() : nullptr;
    if (p == nullptr || code < 0 || code >= kCopyCodeCount) return;
    const BandCopy decoded = DecodeBandCopy(code);
    const auto s = static_cast<int32_t>(decoded.band), k = static_cast<int32_t>(decoded.kind),
               n = static_cast<int32_t>(decoded.item);
    // The snapshot is not refilled during the copy, so its source values stay the same while
    // targets are written, even when the source band is among them.
    const TrevkaEQPSettings& snap = snapshot;
    const bool link = snap.link != 0;
    auto copyValue = [&](int32_t t) {
        switch (k) {
            case kKindActiveL:
            case kKindActiveR: {
                // The kind serves directly as the channel, which holds as long as the two switch
                // kinds are numbered 0 and 1.
                const int32_t c = k, other = 1 - k;
                p->SetValue(BandParameter(t, kKindActiveL + c), static_cast<float>(snap.active[c][s]));
                if (link)
                    p->SetValue(BandParameter(t, kKindActiveL + other),
                                static_cast<float>(snap.active[other][s]));
                break;
            }
            case kKindType:
                p->SetValue(BandParameter(t, kKindType), static_cast<float>(snap.type[0][s]));
                p->SetValue(BandParameter(t, kKindWidth), 1.0f);
                break;
            case kKindFreq:
                p->SetValue(BandParameter(t, kKindFreq), snap.section[0][s].frequency);
                break;
            case kKindGainL:
            case kKindGainR: {
                const int32_t c = k - kKindGainL, other = 1 - c;
                // With linked channels each side copies its own gain: a source band at 3 and -2 dB
                // gives the target 3 and -2, not the same gain twice.
                p->SetValue(BandParameter(t, kKindGainL + c), snap.section[c][s].gain);
                if (link) p->SetValue(BandParameter(t, kKindGainL + other), snap.section[other][s].gain);
                break;
            }
            default:
                break;
        }
    };
    // Copies a whole band with both channels, whatever the link says. The width comes from the
    // source here and is not put back to 1 as it is when a type is copied alone.
    auto copyBand = [&](int32_t t) {
        p->SetValue(BandParameter(t, kKindActiveL), static_cast<float>(snap.active[0][s]));
        p->SetValue(BandParameter(t, kKindActiveR), static_cast<float>(snap.active[1][s]));
        p->SetValue(BandParameter(t, kKindType), static_cast<float>(snap.type[0][s]));
        p->SetValue(BandParameter(t, kKindFreq), snap.section[0][s].frequency);
        p->SetValue(BandParameter(t, kKindWidth), snap.section[0][s].width);
        p->SetValue(BandParameter(t, kKindGainL), snap.section[0][s].gain);
        p->SetValue(BandParameter(t, kKindGainR), snap.section[1][s].gain);
    };
    // The item encodes both the scope and the target: a small number is the target band for one
    // value, and kCopyBandToBand + 2 copies the whole band to band 2.
    if (n < kCopyValueToAll) {
        copyValue(n);
    } else if (n == kCopyValueToAll) {
        for (int32_t t = 0; t < 7; ++t) {
            if (k == kKindType || k == kKindFreq || k == kKindWidth) {
                // These kinds have one parameter per band, so the value is taken from the preset
                // itself. The loop includes the source band, which gets its own value back; for a
                // type, its width also returns to 1.
                p->SetValue(BandParameter(t, k), p->GetValue(BandParameter(s, k)));
                if (k == kKindType) p->SetValue(BandParameter(t, kKindWidth), 1.0f);
            } else {
                copyValue(t);
            }
        }
    } else if (n < kCopyBandToAll) {
        copyBand(n - kCopyBandToBand);
    } else {
        for (int32_t t = 0; t < 7; ++t) copyBand(t);
    }
}

// No exception leaves this function: a failure that carries a code returns it, anything else
// counts as out of memory. Until SetEditor takes the editor it belongs to this function, so a
// failed Initialize deletes it.
CommonResult CreateTrevkaEQEditor(TrevkaEQPlugin* effect) {
    TrevkaEQEditor* editor = nullptr;
    try {
        editor = new TrevkaEQEditor(effect);
    } catch (const CommonFailure& failure) {
        return failure.code;
    } catch (...) {
        return CommonCode::OutOfMemory;
    }
    const CommonResult rc = editor->Initialize();
    if (rc < 0) {
        delete editor;
        return rc;
    }
    effect->SetEditor(editor);
    return 0;
}

}  // namespace GenericPluginFramework
