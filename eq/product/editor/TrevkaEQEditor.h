// The equalizer's editor (594 x 359 on picture 1000): seven bands of switches, type buttons,
// frequency and width texts and gain sliders; level faders with their texts; four meters; the
// response display; the switches, the preset button and the two compare memories. Its idle feeds
// the meters and redraws the response after every change that reached the algorithm.
#pragma once

#include <array>
#include <memory>

#include "eq/common/CommonStream.h"
#include "eq/gpf/GPFPresetFiles.h"
#include "eq/gpf/gui/GPFMeters.h"
#include "eq/gpf/gui/GPFStandardControls.h"
#include "eq/gpf/gui/GPFVstEditor.h"
#include "eq/product/TrevkaEQPSettings.h"

class MagicEye;

namespace GenericPluginFramework {

class BWTextControl;
class EQsMeterHorizontal;
class FreqTextControl;
class LinkedOnOffButton;
class RemoteVSlider;
class FrequencyDisplay;
class FilterTypeButton;
class PopupArea;
class TimeoutTextCtrl;

class TrevkaEQEditor : public GPFVstEditor {
public:
    explicit TrevkaEQEditor(AudioEffect* effect);
    ~TrevkaEQEditor() override;

    void idle() override;
    int32_t HandleControlChange(CDrawContext* context, CControl* control,
                                GPFParameterBase* parameter) override;
    CommonResult CreateControls(int32_t inputs, int32_t outputs) override;
    CommonResult DestroyControls() override;
    CommonResult OnChannelsChanged(int32_t inputs, int32_t outputs) override;
    CommonResult Initialize();
    void ClearControls();
    static int32_t GetBackgroundId(int32_t inputs, int32_t outputs) { return 1000; }

    void FillSettingsFromPreset(TrevkaEQPSettings& record);
    void ComputeResponseCurves();
    // A gain slider committing a typed value: its twin takes the same value, not the drag offset.
    static bool IsTypedGain(CControl* control);
    // A control committing its reset click (Shift+Ctrl): a gain reset takes the band's twin
    // along, whatever the mouse state reads by then (a linked drag's Ctrl would invert the link).
    static bool IsResetClick(CControl* control);
    void StoreCompareMemory(int32_t m);
    void RecallCompareMemory(int32_t m);
    void RunBandCopy(int32_t code);

    // For tests and the host's view of the editor.
    FrequencyDisplay* GetResponseDisplay() const { return response; }
    MagicEye* GetClipIndicator() const { return clipIndicator; }
    void UpdateClipIndicator();
    bool IsStoreMode() const { return storeMode; }
    const TrevkaEQPSettings& Snapshot() const { return snapshot; }
    RemoteVSlider* GainSlider(int32_t band, int32_t channel) const { return gainSlider[channel][band]; }
    LinkedOnOffButton* BandSwitch(int32_t band, int32_t channel) const { return bandSwitch[channel][band]; }
    FreqTextControl* FreqText(int32_t band) const { return freqText[band]; }
    BWTextControl* WidthText(int32_t band) const { return widthText[band]; }
    GPFPopupButton* PresetButton() const { return presetButton; }
    FilterTypeButton* TypeButton(int32_t band) const { return typeButton[band]; }
    PopupArea* MeterMenuArea() const { return meterMenuArea; }
    TimeoutTextCtrl* LevelText(int32_t i) const { return levelTexts[i]; }
    EQsMeterHorizontal* Meter(int32_t i) const { return meters[i]; }

private:
    GPFAudioEffectX* Effect() const { return GetFrameworkEffect(); }
    // A value the editor's own rules set (a linked twin, a reset, a width following its type), to
    // the effect and the host as a change of the current user action.
    void SetFromEditor(int32_t index, float normalized);
    void SetPlainFromEditor(int32_t index, float plain);
    // The host's view of the public parameters, and what a command changed in it since (band
    // copies and compare recalls set many values at once): each changed value to the host.
    static constexpr int32_t kHostParameterCount = 60;
    using HostValues = std::array<float, kHostParameterCount>;
    HostValues TakeHostValues() const;
    void AutomateChanges(const HostValues& before);
    void RefreshBands();

    FrequencyDisplay* response = nullptr;
    MagicEye* clipIndicator = nullptr;
    EQsMeterHorizontal* meters[4] = {};
    TimeoutTextCtrl* levelTexts[4] = {};
    GPFPresetHandling presetHandling;
    GPFPopupButton* presetButton = nullptr;
    LinkedOnOffButton* bandSwitch[2][7] = {};
    FilterTypeButton* typeButton[7] = {};
    PopupArea* meterMenuArea = nullptr;
    FreqTextControl* freqText[7] = {};
    BWTextControl* widthText[7] = {};
    RemoteVSlider* gainSlider[2][7] = {};
    GPFTextControl* gainText[2][7] = {};
    bool storeMode = false;
    bool inTwinMove = false;  // a gain set for its twin is not passed back
    std::unique_ptr<CommonMemStreamWrapper> compare[2];
    TrevkaEQPSettings snapshot;
    int32_t bandTypeCache[7] = {};
};

// Registers the equalizer's pictures and makes its editor for `effect`; installed as the effect's
// editor factory by the plug-in library.
CommonResult CreateTrevkaEQEditor(class TrevkaEQPlugin* effect);

}  // namespace GenericPluginFramework
