// Parameter-to-control updates: every change the effect applies moves the controls, value
// texts and displays bound to the parameter, refreshes the popup and marks the preset modified.
#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;

namespace Naldor_Reverb {

void NaldorEditor::setParameter(int index, float normalized) {
    // Any thread. The effect has marked the change in its flags; only the user-interface thread
    // takes it at once, every other thread leaves it for idle.
    if (!opened) {
        if (index == kPresetNameIndex) programReplacedWhileClosed = true;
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
    const auto set = [this](CControl* control, float value) {
        if (control != nullptr && !IsBeingDragged(control)) control->setValue(value);
    };
    const auto bandRatios = [&] {
        if (c.frequencyDisplay != nullptr && !IsBeingDragged(c.frequencyDisplay)) {
            c.frequencyDisplay->SetRatios(v(kLoRatio), v(kMidRatio), v(kHiRatio));
            c.frequencyDisplay->setDirty(true);
        }
        if (c.reverbDisplay != nullptr) {
            c.reverbDisplay->SetBandRatios(v(kLoRatio), v(kMidRatio), v(kHiRatio));
            c.reverbDisplay->setDirty(true);
        }
    };
    const auto crossovers = [&] {
        if (c.frequencyDisplay == nullptr || IsBeingDragged(c.frequencyDisplay)) return;
        c.frequencyDisplay->SetCrossovers(v(kCrossLoMid), v(kCrossMidHi));
        c.frequencyDisplay->setDirty(true);
    };
    const auto slider = [&](int i) {
        if (CHorizontalLabelSlider* s = c.SliderFor(i)) {
            if (!IsBeingDragged(s)) s->setValue(n);
            UpdateSliderLabel(i, p);
        }
    };

    switch (index) {
        case kDryLevel:
        case kWetLevel: {
            const int i = static_cast<int>(index);
            set(c.KnobFor(i), n);
            const bool on = p->GetValue(i == kDryLevel ? kDryLevelEnable : kWetLevelEnable).ToBool();
            UpdateMuteText(kDryTextTag + i, i, on, p);
            break;
        }
        case kRevType:
            RefreshReflections();
            set(c.roomTypeMenu, v(kRevType));
            if (c.roomTypePicture != nullptr) {
                c.roomTypePicture->setValue(n);
                c.roomTypePicture->setDirty(true);
            }
            break;
        case kDecay:
            // Each control follows by itself, also when the other one was not built.
            slider(kDecay);
            if (c.reverbDisplay != nullptr && !IsBeingDragged(c.reverbDisplay)) {
                c.reverbDisplay->SetDecay(v(kDecay));
                RefreshReflections();
            }
            break;
        case kRoomSize:
        case kDiffusion:
            slider(static_cast<int>(index));
            RefreshReflections();
            break;
        case kDensity:
            slider(kDensity);
            if (c.reverbDisplay != nullptr) {
                c.reverbDisplay->SetDensity(n);
                c.reverbDisplay->setDirty(true);
            }
            break;
        case kAttack:
            slider(kAttack);
            if (c.reverbDisplay != nullptr) {
                c.reverbDisplay->SetAttack(n);
                c.reverbDisplay->setDirty(true);
            }
            break;
        case kSpread:
            slider(kSpread);
            if (c.reverbDisplay != nullptr) {
                c.reverbDisplay->SetSpread(n);
                RefreshReflections();
            }
            break;
        case kPredelay:
            slider(kPredelay);
            if (c.reverbDisplay != nullptr) {
                c.reverbDisplay->SetPredelay(v(kPredelay));
                c.reverbDisplay->setDirty(true);
            }
            break;
        case kHiRatio:
        case kMidRatio:
        case kLoRatio:
            set(c.KnobFor(index), n);
            bandRatios();
            UpdateValueText(index == kHiRatio ? 168 : index == kMidRatio ? 167 : 166, int(index), p);
            break;
        case kCrossLoMid:
        case kCrossMidHi: {
            const bool low = index == kCrossLoMid;
            UpdateCrossoverSlider(int(index),
                                  p->ToNormalized(low ? kCrossDisp1 : kCrossDisp2, p->GetValue(int(index))));
            crossovers();
            UpdateValueText(low ? 173 : 174, int(index), p);
            break;
        }
        case kRoomWidth:
            slider(kRoomWidth);
            break;
        case kModulation:
            set(c.modulationKnob, n);
            UpdateValueText(171, kModulation, p);
            break;
        case kEchoInt:
        case kEchoSize: {
            const bool intensity = index == kEchoInt;
            set(intensity ? c.echoIntKnob : c.echoSizeKnob, n);
            if (c.reverbDisplay != nullptr) {
                if (intensity) {
                    c.reverbDisplay->SetEchoIntensity(n);
                } else {
                    c.reverbDisplay->SetEchoSize(n);
                }
                c.reverbDisplay->setDirty(true);
            }
            UpdateValueText(intensity ? 169 : 170, int(index), p);
            break;
        }
        case kLoCut:
        case kHiCut: {
            const bool low = index == kLoCut;
            set(low ? c.loCutKnob : c.hiCutKnob, n);
            RefreshCutFrequencies();
            UpdateCutFader(int(index), frequencyScaling.ToNormalized(v(int(index)), 15.0f, 20000.0f));
            UpdateValueText(low ? 164 : 165, int(index), p);
            break;
        }
        case kQuality:
            if (c.qualityButton != nullptr) {
                c.qualityButton->setValue(n > 0.5f ? 1.0f : 0.0f);
                c.qualityButton->setDirty(true);
            }
            UpdateValueText(172, kQuality, p);
            break;
        case kDryLevelEnable:
        case kWetLevelEnable: {
            const bool dry = index == kDryLevelEnable;
            const bool on = p->GetNormalized(int(index)) > 0.5f;
            if (CControl* knob = dry ? c.dryKnob : c.wetKnob) {
                knob->setBackground(dry ? (on ? b.dryKnobBitmap : b.dryKnobMutedBitmap)
                                        : (on ? b.wetKnobBitmap : b.wetKnobMutedBitmap));
            }
            UpdateMuteText(dry ? 162 : 163, dry ? kDryLevel : kWetLevel, on, p);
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
