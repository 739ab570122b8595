// Parameter-to-control updates: every change the effect applies moves the controls, value
// texts and displays bound to the parameter, refreshes the popup and marks the preset modified.
#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {
namespace {

// How the reverb display shows a parameter: its setter, whether that takes the plain value
// (seconds, milliseconds) rather than the normalized one, whether the early reflections change
// with it (their refresh redraws the display), and whether the display keeps still while the
// mouse drags it (the drag sets the decay).
struct ReverbDisplayBinding {
    long index;
    void (CReverbDisplay::*set)(float);
    bool plain;
    bool reflections;
    bool heldWhileDragged;
};
const ReverbDisplayBinding kReverbDisplayBindings[] = {
    {kDecay, &CReverbDisplay::SetDecay, true, true, true},
    {kPredelay, &CReverbDisplay::SetPredelay, true, false, false},
    {kAttack, &CReverbDisplay::SetAttack, false, false, false},
    {kSpread, &CReverbDisplay::SetSpread, false, true, false},
    {kDensity, &CReverbDisplay::SetDensity, false, false, false},
    {kEchoInt, &CReverbDisplay::SetEchoIntensity, false, false, false},
    {kEchoSize, &CReverbDisplay::SetEchoSize, false, false, false},
};

}  // namespace

void NaldorEditor::setParameter(int index, float normalized) {
    // Any thread. The effect has marked the change in its flags; only the user-interface thread
    // takes it at once, every other thread leaves it for idle.
    if (!opened) {
        // An engine built on demand while the window opens pushes the program again; it stays.
        if (index == kPresetNameIndex && !(OnGuiThread() && opening)) programReplacedWhileClosed = true;
        return;
    }
    if (!OnGuiThread()) return;
    Naldor_vst* fx = Effect();
    if (fx == nullptr) return;
    fx->EditorChanges().Take(index);
    // The effect calls with its parameter lock held, so the program can be read directly.
    UpdateControls(index, normalized, fx->GetCurrentPreset());
}

void NaldorEditor::setParameter(long index, float value) {
    if (!opened || !OnGuiThread()) return;
    Naldor_vst* fx = Effect();
    if (fx == nullptr) return;
    Naldor_vst::PresetReader preset(*fx);
    UpdateControls(index, value, preset.get());
}

void NaldorEditor::RefreshReflections() {
    Controls& c = *controls;
    Naldor_vst* fx = Effect();
    if (c.reverbDisplay == nullptr || fx == nullptr) return;
    EarlyReflectionList list{};
    list.count = 0;
    if (fx->EditorCommand(kCommandGetReflections, &list, sizeof list) != 0) {
        c.reverbDisplay->SetReflections(list);
        c.reverbDisplay->setDirty(true);
    }
}

void NaldorEditor::RefreshCutFrequencies() {
    Controls& c = *controls;
    if (c.frequencyDisplay == nullptr) return;
    if (Naldor_vst* fx = Effect()) {
        float cuts[2] = {0.0f, 0.0f};
        if (fx->EditorCommand(kCommandGetCutFrequencies, cuts, sizeof cuts) != 0) {
            c.frequencyDisplay->SetCutFrequencies(cuts[0], cuts[1]);
        }
    }
    c.frequencyDisplay->setDirty(true);
}

void NaldorEditor::UpdateSliderLabel(long index, CPreset* p) {
    if (CHorizontalLabelSlider* slider = controls->SliderFor(index)) {
        slider->SetLabel(p->GetDisplayTextWithUnit(static_cast<int>(index), ""));
    }
}

void NaldorEditor::UpdateControls(long index, float n, CPreset* p) {
    if (!opened || p == nullptr) return;
    Controls& c = *controls;
    Bitmaps& b = *bitmaps;
    const auto v = [p](int i) { return p->GetValue(i).ToFloat(); };

    // The parameter's own slider or knob follows unless the mouse holds it; its value text shows
    // the new value (the Dry and Wet texts say "muted" while their level is switched off).
    if (CHorizontalLabelSlider* slider = c.SliderFor(index)) {
        if (!IsBeingDragged(slider)) slider->setValue(n);
        UpdateSliderLabel(index, p);
    }
    if (CControl* knob = c.KnobFor(index); knob != nullptr && !IsBeingDragged(knob)) knob->setValue(n);
    if (const long textTag = ValueTextTagOf(index)) {
        if (index == kDryLevel || index == kWetLevel) {
            const int i = static_cast<int>(index);
            UpdateMuteText(textTag, i,
                           p->GetValue(i == kDryLevel ? kDryLevelEnable : kWetLevelEnable).ToBool(), p);
        } else {
            UpdateValueText(textTag, static_cast<int>(index), p);
        }
    }
    for (const ReverbDisplayBinding& shown : kReverbDisplayBindings) {
        CReverbDisplay* display = c.reverbDisplay;
        if (shown.index != index || display == nullptr) continue;
        if (shown.heldWhileDragged && IsBeingDragged(display)) continue;
        (display->*shown.set)(shown.plain ? v(shown.index) : n);
        if (shown.reflections) {
            RefreshReflections();
        } else {
            display->setDirty(true);
        }
    }

    // Everything else that shows the parameter.
    switch (index) {
        case kRevType:
            RefreshReflections();
            if (c.roomTypeMenu != nullptr && !IsBeingDragged(c.roomTypeMenu))
                c.roomTypeMenu->setValue(v(kRevType));
            if (c.roomTypePicture != nullptr) {
                c.roomTypePicture->setValue(n);
                c.roomTypePicture->setDirty(true);
            }
            break;
        case kRoomSize:
        case kDiffusion:
            RefreshReflections();
            break;
        case kLoRatio:
        case kMidRatio:
        case kHiRatio:
            if (c.frequencyDisplay != nullptr && !IsBeingDragged(c.frequencyDisplay)) {
                c.frequencyDisplay->SetRatios(v(kLoRatio), v(kMidRatio), v(kHiRatio));
                c.frequencyDisplay->setDirty(true);
            }
            if (c.reverbDisplay != nullptr) {
                c.reverbDisplay->SetBandRatios(v(kLoRatio), v(kMidRatio), v(kHiRatio));
                c.reverbDisplay->setDirty(true);
            }
            break;
        case kCrossLoMid:
        case kCrossMidHi:
            UpdateCrossoverSlider(
                int(index),
                p->ToNormalized(index == kCrossLoMid ? kCrossDisp1 : kCrossDisp2, p->GetValue(int(index))));
            if (c.frequencyDisplay != nullptr && !IsBeingDragged(c.frequencyDisplay)) {
                c.frequencyDisplay->SetCrossovers(v(kCrossLoMid), v(kCrossMidHi));
                c.frequencyDisplay->setDirty(true);
            }
            break;
        case kLoCut:
        case kHiCut:
            RefreshCutFrequencies();
            UpdateCutFader(int(index), frequencyScaling.ToNormalized(v(int(index)), 15.0f, 20000.0f));
            break;
        case kQuality:
            if (c.qualityButton != nullptr) {
                c.qualityButton->setValue(n > 0.5f ? 1.0f : 0.0f);
                c.qualityButton->setDirty(true);
            }
            break;
        case kDryLevelEnable:
        case kWetLevelEnable: {
            const bool dry = index == kDryLevelEnable;
            const bool on = p->GetNormalized(int(index)) > 0.5f;
            if (CControl* knob = dry ? c.dryKnob : c.wetKnob) {
                knob->setBackground(dry ? (on ? b.dryKnobBitmap : b.dryKnobMutedBitmap)
                                        : (on ? b.wetKnobBitmap : b.wetKnobMutedBitmap));
            }
            UpdateMuteText(dry ? kDryTextTag : kWetTextTag, dry ? kDryLevel : kWetLevel, on, p);
            break;
        }
        case kBitDepth:
            if (c.bitDepthButton != nullptr) {
                c.bitDepthButton->setBackground(p->GetNormalized(kBitDepth) > 0.5f ? b.bitDepth64Bitmap
                                                                                   : b.bitDepth32Bitmap);
            }
            break;
        case kLoCutOnOff:
        case kHiCutOnOff:
            if (c.frequencyDisplay != nullptr) {
                if (index == kLoCutOnOff) {
                    c.frequencyDisplay->SetLoCutOn(n != 0.0f);
                } else {
                    c.frequencyDisplay->SetHiCutOn(n != 0.0f);
                }
                c.frequencyDisplay->setDirty(true);
            }
            break;
        case kIsLocked:
            presetProtected = (n != 0.0f);
            break;
        case kPresetNameIndex:
            UpdatePresetName(p->GetName());
            browser.ClearCurrentPresetPath();
            SetPresetModified(true);
            break;
        default:
            break;
    }
    if (parameterEdit != nullptr && parameterEdit->GetParameterIndex() == index) parameterEdit->Refresh();
    SetPresetModified(true);
}

bool NaldorEditor::IsBeingDragged(const CView* view) const {
    // A control holds the frame's focus while the mouse drags it; the value it reported comes
    // back through the effect, not always exactly, and must not move the control under the mouse.
    return view != nullptr && frame != nullptr && frame->getFocusView() == view;
}

void NaldorEditor::SetPresetModified(bool modified) {
    if (modified == presetModified) return;
    presetModified = modified;
    if (CMouseUpButton* button = controls->quickSaveButton) {
        button->setBackground(modified ? bitmaps->quickSaveModifiedBitmap : bitmaps->quickSaveCleanBitmap);
        button->setMouseEnabled(modified);
        button->setDirty(true);
    }
}

}  // namespace Naldor_Reverb
