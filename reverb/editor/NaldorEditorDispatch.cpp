// Control-to-parameter dispatch: what every control's change, modifier click, double-click and
// wheel notch does, and the services the effect asks of the editor.
#include <algorithm>
#include <cmath>

#include "platform/os/url_launcher.h"
#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/editor/WheelGrid.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

// valueChanged drops higher tags before its switch. The highest tag in EditorTags.h is 183, so a
// new control numbered above 188 needs this limit raised as well.
constexpr long kMaxDispatchTag = 188;
// Compared for equality with the whole button state, so a further modifier such as shift makes the
// click no longer match.
constexpr long kAltLeftClick = kAlt | kLButton;

}  // namespace

// Sends the value without comparing it with the current one; WriteIfMoved is the variant that
// compares first.
void NaldorEditor::WriteAutomated(int index, float normalized) {
    automateEdit(index, normalized);
}

void NaldorEditor::WriteIfMoved(int index, float normalized) {
    Naldor_vst* fx = Effect();
    if (fx == nullptr) return;
    // Values worked out from a display position come back with rounding: a parameter the user
    // did not move stays as it is.
    constexpr float kUnmoved = 1e-5f;
    // The limit is inclusive and on the normalized scale: 0.500004 against 0.5 is skipped, 0.50002
    // is written. The frequency display relies on this, since it offers all five of its parameters
    // on every change, even when one handle moved.
    if (std::fabs(fx->getParameter(index) - normalized) <= kUnmoved) return;
    automateEdit(index, normalized);
}

// The tag alone selects the action. Parameter controls carry their parameter index as tag and are
// written directly, while the editor's own tags lead to pages, displays, the preset browser or
// preferences. Without a control, an effect or a current preset nothing happens.
void NaldorEditor::valueChanged(CDrawContext*, CControl* control) {
    Naldor_vst* fx = Effect();
    if (control == nullptr || fx == nullptr || fx->GetCurrentPreset() == nullptr) return;
    Controls& c = *controls;
    const long tag = control->getTag();
    if (tag > kMaxDispatchTag) return;
    // Plain values the editor computes, on the parameter's own scale.
    const auto normalizedOf = [fx](int index, float plain) {
        // The reader lives only inside this lambda, so it is released before the caller passes the
        // result on to a write.
        Naldor_vst::PresetReader preset(*fx);
        return preset->ToNormalized(index, ParameterValue(plain));
    };
    const auto plainOf = [fx](int index) {
        Naldor_vst::PresetReader preset(*fx);
        return preset->GetValue(index).ToFloat();
    };
    const auto flag = [control] { return control->getValue() != 0.0f ? 1 : 0; };

    switch (tag) {
        case kDryLevel:
        case kWetLevel:
        case kDecay:
        case kRoomSize:
        case kDiffusion:
        case kDensity:
        case kAttack:
        case kSpread:
        case kPredelay:
        case kHiRatio:
        case kMidRatio:
        case kLoRatio:
        case kRoomWidth:
        case kModulation:
        case kEchoInt:
        case kEchoSize:
        case kLoCut:
        case kHiCut:
        case kQuality:
            // These controls already hold the normalized value, so no conversion is needed.
            WriteAutomated(int(tag), control->getValue());
            break;
        case kRevType:
            // This control holds the plain type number, which has to be brought to the normalized
            // scale first.
            WriteAutomated(kRevType, normalizedOf(kRevType, control->getValue()));
            break;
        // Works as a toggle on the stored parameter and ignores the control's value: a normalized
        // value above 0.5 asks for precision 0, otherwise 1. The inner block ends the reader
        // before SetPrecision is called.
        case kBitDepth: {
            float n = 0.0f;
            {
                Naldor_vst::PresetReader preset(*fx);
                n = preset->GetNormalized(kBitDepth);
            }
            fx->SetPrecision(n > 0.5f ? 0 : 1);  // internal: the host is not told
            break;
        }
        case kOptionsPageTag:
        case kMainPageTag: {
            const int mode = tag == kOptionsPageTag ? 1 : 0;
            // A press on the button of the page already shown does nothing. The old view is left
            // before viewMode changes to the new one.
            if (opened && viewMode != mode) {
                LeaveView();
                SwitchView(mode);
            }
            break;
        }
        case kCrossoverSliderTag:
            DispatchCrossoverSlider();
            break;
        case kFrequencyDisplayTag:
            if (c.frequencyDisplay != nullptr) {
                CFreqDisplay* d = c.frequencyDisplay;
                // All five positions are read before the first write. A write on this thread can
                // come back to the controls at once, and reading in between could mix two states
                // of the display. Each position goes to a plain value through the display's scale,
                // then to a normalized one through the preset's.
                const float f13 = d->FrequencyFromPosition(d->GetTagValue(kCrossLoMid));
                const float f14 = d->FrequencyFromPosition(d->GetTagValue(kCrossMidHi));
                const float r12 = d->RatioFromPosition(d->GetTagValue(kLoRatio));
                const float r11 = d->RatioFromPosition(d->GetTagValue(kMidRatio));
                const float r10 = d->RatioFromPosition(d->GetTagValue(kHiRatio));
                WriteIfMoved(kCrossLoMid, normalizedOf(kCrossLoMid, f13));
                WriteIfMoved(kCrossMidHi, normalizedOf(kCrossMidHi, f14));
                WriteIfMoved(kLoRatio, normalizedOf(kLoRatio, r12));
                WriteIfMoved(kMidRatio, normalizedOf(kMidRatio, r11));
                WriteIfMoved(kHiRatio, normalizedOf(kHiRatio, r10));
            }
            break;
        case kReverbDisplayTag:
            if (c.reverbDisplay != nullptr) {
                const float seconds =
                    c.reverbDisplay->DecayFromPosition(c.reverbDisplay->GetTagValue(kDecay));
                WriteIfMoved(kDecay, normalizedOf(kDecay, seconds));
            }
            break;
        case kCutFaderTag:
            DispatchCutFader();
            break;
        case kRoomTypePrevTag:
        case kRoomTypeNextTag: {
            if (c.roomTypeMenu == nullptr) break;
            // Steps through the types 0 to 9 in a ring: next from 9 gives 10 and wraps to 0,
            // previous from 0 gives -1 and wraps to 9.
            float type = plainOf(kRevType);
            if (tag == kRoomTypeNextTag) {
                type += 1.0f;
                if (type > 9.0f) type = 0.0f;
            } else {
                type -= 1.0f;
                if (type < 0.0f) type = 9.0f;
            }
            WriteAutomated(kRevType, normalizedOf(kRevType, type));
            break;
        }
        case kPresetPrevTag:
            browser.StepPreset(-1);
            break;
        case kPresetNextTag:
            browser.StepPreset(+1);
            break;
        case kPresetNameTag:
            DispatchRename();
            break;
        case kPresetMenuTag:
            browser.RunMenuCommand();
            break;
        case kQuickSaveTag:
            browser.QuickSave();
            break;
        case kUserPathTag:
            ChooseUserPath();
            break;
        case kWheelEnableTag:
        case kMeterEnableTag:
        case kFlipShiftTag:
        case kIgnoreDryWetTag:
        case kIgnoreBitDepthTag: {
            // The last branch takes whatever tag is left, so a tag added to the case labels
            // without its own test here would be stored as kIgnoreBitDepth.
            const int key = tag == kWheelEnableTag    ? Persistence::kMouseWheelEnable
                            : tag == kMeterEnableTag  ? Persistence::kLevelMeterEnable
                            : tag == kFlipShiftTag    ? Persistence::kFlipShift
                            : tag == kIgnoreDryWetTag ? Persistence::kIgnoreDryWet
                                                      : Persistence::kIgnoreBitDepth;
            const int value = flag();
            ApplyPreference(key, &value, true);
            break;
        }
        case kCircularKnobTag:
        case kLinearKnobTag: {
            // The mode follows from which button was pressed, not from the button's value.
            const int mode = tag == kCircularKnobTag ? kCircularMode : kLinearMode;
            ApplyPreference(Persistence::kKnobMode, &mode, true);
            break;
        }
        case kWebLinkTag:
            platform::os::OpenUrl(kMakerWebPage);
            break;
        default:
            break;
    }
}

// Toggles the mute of the Dry or Wet knob on an alt-click and returns 1; every other click returns
// 0 and changes nothing.
long NaldorEditor::controlModifierClicked(CDrawContext*, CControl* control, long buttons) {
    Naldor_vst* fx = Effect();
    if (control == nullptr || fx == nullptr || buttons != kAltLeftClick) return 0;
    int parameter = -1;
    // Tag and pointer must both match, so another control that carries the same tag does not mute.
    if (control->getTag() == kDryLevel && control == controls->dryKnob) parameter = kDryLevelEnable;
    if (control->getTag() == kWetLevel && control == controls->wetKnob) parameter = kWetLevelEnable;
    if (parameter < 0) return 0;
    float v = 0.0f;
    {
        Naldor_vst::PresetReader preset(*fx);
        v = preset->GetValue(parameter).ToFloat();
    }
    // The enable flag is inverted: a value above 0.5 means on and becomes 0, which mutes the
    // level.
    WriteAutomated(parameter, v > 0.5f ? 0.0f : 1.0f);
    lastHoverPoint = CPoint(0, 0);
    return 1;
}

// Opens the value window for the parameter given by the tag, except for kQuality. Without a
// control or a platform frame there is no position to work from, so the window opens without one.
void NaldorEditor::OnDoubleClick(CDrawContext*, CControl* control, long tag) {
    if (parameterEdit == nullptr || tag == kQuality) return;
    IPlatformFrame* platform = frame != nullptr ? frame->getPlatform() : nullptr;
    if (control == nullptr || platform == nullptr) {
        parameterEdit->OpenForParameter(int(tag));
        return;
    }
    // Next to the control on the screen, wherever the host put the editor's window.
    const CRect size = control->getViewSize();
    CPoint topLeft(size.left, size.top);
    // Converts the point in place, from the control's parent to the frame; the next step takes it
    // to the screen. A control at 100, 50 in a frame whose origin is at 300, 200 on the screen
    // ends up at 400, 250, and its width and height are carried over unchanged.
    control->localToFrame(topLeft);
    topLeft = platform->frameToScreen(topLeft);
    const CRect onScreen(topLeft.h, topLeft.v, topLeft.h + size.width(), topLeft.v + size.height());
    parameterEdit->OpenBeside(int(tag), onScreen, platform->getScreenArea());
}

long NaldorEditor::OnControlWheel(CDrawContext* context, const CPoint& where, float distance) {
    // Shift asks for fine steps and flipShift reverses that: with it set, a plain notch is fine
    // and a shifted one coarse. A null context counts as shift not held.
    bool fine = context != nullptr && (context->getMouseButtons() & kShift) != 0;
    if (flipShift) fine = !fine;
    // Only the sign of the distance matters, not its size; a distance of 0 counts as down.
    const bool up = distance > 0.0f;
    Naldor_vst* fx = Effect();
    CView* view = frame != nullptr ? frame->getViewAt(where, true) : nullptr;
    // The type check must come before the cast below, since the view under the pointer may be
    // something other than a control.
    if (view == nullptr || !view->isTypeOf("CControl") || fx == nullptr) return 0;
    const long tag = static_cast<CControl*>(view)->getTag();
    lastHoverPoint = CPoint(0, 0);
    // The editor's own tags start at 142 and are turned away here, so only parameter indexes up to
    // kHiCut, without kRevType, reach the preset.
    if (tag == kRevType || tag > kHiCut || tag < 0) return 0;
    float normalized = 0.0f;
    {
        Naldor_vst::PresetReader preset(*fx);
        float plain = 0.0f;
        // The step is taken on the plain value and converted back under the same reader. When
        // WheelStep returns false nothing is written and the notch is reported as unused.
        if (!WheelStep(int(tag), preset->GetValue(int(tag)).ToFloat(), up, fine, &plain)) return 0;
        normalized = preset->ToNormalized(int(tag), ParameterValue(plain));
    }
    // Each notch is a change of its own (a wheel has no release that would end a longer one).
    WriteAutomated(int(tag), normalized);
    return 1;
}

void NaldorEditor::FocusViewChanged(CView* focus) {
    // The null test comes first, because a display that was not built is also null and would
    // otherwise match a lost focus.
    crossoverFocused = focus != nullptr && (focus == controls->frequencyDisplay || IsCrossoverSlider(focus));
}

void NaldorEditor::FramePressed() {
    if (parameterEdit != nullptr) parameterEdit->FinishTyping();
}

bool NaldorEditor::IsCrossoverControlFocused() {
    // close resets opened before it clears crossoverFocused, so testing both gives false from that
    // point on.
    return opened && crossoverFocused;
}

// The browser gets the path in any case and from any thread. With the window closed the replaced
// mark is also cleared, as open would otherwise make the browser forget this path.
void NaldorEditor::SetCurrentPresetPath(const std::string& path) {
    browser.SetCurrentPresetPath(path);
    // The effect loaded this file itself (the autoload): the program is the file's.
    if (!opened) programReplacedWhileClosed = false;
    // The menu is a control and may be touched only on the user-interface thread. While the window
    // is closed the menu is left out; SetPresetFolders hands it the remembered path at the next
    // open.
    if (opened && OnGuiThread() && controls->presetMenu != nullptr) {
        controls->presetMenu->SetCurrentFile(browser.GetCurrentPresetPath());
    }
}

bool NaldorEditor::LoadPresetFile(const std::string& path, bool rememberFolder) {
    return browser.LoadPresetFile(path, rememberFolder);
}

bool NaldorEditor::SavePresetFile(const std::string& path, bool rememberFolder) {
    return browser.SavePresetFile(path, rememberFolder);
}

void NaldorEditor::SavePresetDialog(CPreset* current) {
    browser.SavePresetDialog(current);
}

void NaldorEditor::LoadPresetDialog() {
    browser.LoadPresetDialog();
}

void NaldorEditor::ChooseUserPath() {
    browser.ChooseUserPath();
}

}  // namespace Naldor_Reverb
