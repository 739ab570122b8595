// Preference reactions and page views: a preference stored by one editor is applied by every
// open editor of the process; the page buttons attach one page container at a time.
#include <boost/filesystem/path.hpp>

#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;
using Kelmora::Persistence::CPreference;

namespace Naldor_Reverb {

// Turns preference values into the state of this editor and its controls, and attaches or detaches
// the two pages. PreferenceChanged only applies a value, while ApplyUserFolder also stores it;
// both go through ApplyPreference. storingPreference is set around the store, so a notification
// that reaches this editor meanwhile is ignored. When changing pages, LeaveView has to run before
// SwitchView, because it finds the page to remove through viewMode, which SwitchView overwrites.
void NaldorEditor::PreferenceChanged(int key, const void* value) {
    if (value != nullptr && !storingPreference) ApplyPreference(key, value, false);
}

void NaldorEditor::ApplyUserFolder(const boost::filesystem::path& folder) {
    ApplyPreference(Persistence::kUserPath, &folder, true);
}

void NaldorEditor::ApplyPreference(int key, const void* value, bool store) {
    // An editor that is not open drops the whole call: even with store set, nothing is stored.
    if (value == nullptr || !opened) return;
    Controls& c = *controls;
    // The value points to a path for the two folder keys and to an int for the others. Reading a
    // path as an int would be meaningless, so the folder keys get 0.
    const int v = key == Persistence::kUserPath || key == Persistence::kPresetPath
                      ? 0
                      : *static_cast<const int*>(value);
    const bool b = v != 0;
    const auto show = [b](CControl* button) {
        if (button != nullptr) button->setValue(b ? 1.0f : 0.0f);
    };

    switch (key) {
        case Persistence::kKnobMode:
            // Any other mode leaves the buttons and the knob mode alone, but is still stored below
            // when store is set.
            if (v == kCircularMode || v == kLinearMode) {
                const bool circular = v == kCircularMode;
                if (c.circularKnobButton != nullptr) {
                    // The active mode's button ignores the mouse, so a click cannot switch it off.
                    // In circular mode this button is disabled with value 1, and the linear one is
                    // enabled with value 0.
                    c.circularKnobButton->setMouseEnabled(!circular);
                    c.circularKnobButton->setValue(circular ? 1.0f : 0.0f);
                }
                if (c.linearKnobButton != nullptr) {
                    c.linearKnobButton->setMouseEnabled(circular);
                    c.linearKnobButton->setValue(circular ? 0.0f : 1.0f);
                }
                AEffGUIEditor::setKnobMode(v);
            }
            break;
        case Persistence::kMouseWheelEnable:
            SetWheelRouterEnabled(b);
            if (frame != nullptr) static_cast<Frame*>(frame)->SetWheelEnabled(b);
            if (parameterEdit != nullptr) parameterEdit->SetWheelEnabled(b);
            show(c.wheelEnableButton);
            break;
        case Persistence::kLevelMeterEnable:
            metersEnabled = b;
            // Switching on and switching off both reset the meters. Value and old value each go to
            // zero, so no earlier level remains in either.
            for (CControl* meter :
                 {static_cast<CControl*>(c.inputMeter), static_cast<CControl*>(c.outputMeter)}) {
                if (meter != nullptr) meter->setValue(0.0f);
            }
            for (CControl* meter :
                 {static_cast<CControl*>(c.inputMeter), static_cast<CControl*>(c.outputMeter)}) {
                if (meter != nullptr) meter->setOldValue(0.0f);
            }
            show(c.meterEnableButton);
            break;
        case Persistence::kFlipShift:
            flipShift = b;
            show(c.flipShiftButton);
            break;
        case Persistence::kIgnoreDryWet:
            show(c.ignoreDryWetButton);
            break;
        case Persistence::kIgnoreBitDepth:
            show(c.ignoreBitDepthButton);
            break;
        case Persistence::kUserPath: {
            const std::string folder = static_cast<const boost::filesystem::path*>(value)->generic_string();
            boost::filesystem::path factory;
            std::string factoryText;
            // Without a stored factory folder the browser gets a null pointer for it, not an empty
            // string.
            const bool hasFactory = CPreference::Instance()->Get(Persistence::kPresetPath, &factory);
            if (hasFactory) factoryText = factory.generic_string();
            browser.SetFolders(hasFactory ? &factoryText : nullptr, &folder);
            if (c.presetMenu != nullptr) c.presetMenu->SetUserFolder(folder);
            browser.SetSaveFolder(folder);
            browser.SetLoadFolder(folder);
            if (c.userPathLabel != nullptr) {
                // The label shows the system's own path form, while the browser and the menu got
                // the generic one: on Windows C:\Presets here, C:/Presets there.
                c.userPathLabel->SetText(
                    static_cast<const boost::filesystem::path*>(value)->string().c_str());
            }
            break;
        }
        default:
            break;
    }

    if (store) {
        storingPreference = true;
        CPreference::Instance()->Set(key, value);
        storingPreference = false;
    }
}

// A mode other than 0 or 1 attaches nothing and leaves viewMode unchanged; the frame is still
// redrawn.
void NaldorEditor::SwitchView(int mode) {
    if (frame == nullptr) return;
    if (mode == 0) {
        frame->addView(mainPage);
        if (controls->mainPageButton != nullptr)
            controls->mainPageButton->setBackground(bitmaps->mainButtonLitBitmap);
        viewMode = 0;
    } else if (mode == 1) {
        frame->addView(optionsPage);
        if (controls->optionsPageButton != nullptr) {
            controls->optionsPageButton->setBackground(bitmaps->optionsButtonLitBitmap);
        }
        viewMode = 1;
    }
    frame->setDirty(true);
}

void NaldorEditor::LeaveView() {
    if (frame == nullptr || !opened) return;
    if (viewMode == 0) {
        if (controls->mainPageButton != nullptr)
            controls->mainPageButton->setBackground(bitmaps->mainButtonBitmap);
        // Passing false keeps the frame from releasing the page, so SwitchView can attach the same
        // object again.
        frame->removeView(mainPage, false);
    } else if (viewMode == 1) {
        if (controls->optionsPageButton != nullptr) {
            controls->optionsPageButton->setBackground(bitmaps->optionsButtonBitmap);
        }
        frame->removeView(optionsPage, false);
    }
}

}  // namespace Naldor_Reverb
