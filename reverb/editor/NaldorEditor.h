#pragma once
// The reverb's editor: a 750 x 465 window with a main page and an options page that shows
// every parameter of the current program, writes the user's changes through the effect, feeds
// the level meters, explains the control under the pointer, steps parameters with the wheel,
// keeps the user's preferences and offers a popup editor for one parameter.
//
// Threads: everything runs on the host's user-interface thread except setParameter, which the
// effect calls on whatever thread changed a parameter. On the user-interface thread the change
// reaches the controls at once; from any other thread it only stays marked in the effect's
// change flags, which idle takes and applies. Controls are never touched off that thread, and
// the current program is read under the effect's PresetReader.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CDoubleClickListener.h"
#include "reverb/controls/CMouseWheel.h"
#include "reverb/editor/CXuvoFrame.h"
#include "reverb/editor/EditorTags.h"
#include "reverb/params/ScalingPolicies.h"
#include "reverb/presets/CPresetBrowser.h"
#include "reverb/shell/EffectEditor.h"
#include "reverb/shell/Preference.h"

class Naldor_vst;

namespace Kelmora::GUI {
class CAnimKnobEx;
class CHorizontalLabelSlider;
class CKnobEx;
class CLabel;
class CMouseUpButton;
class COnOffButtonEx;
class CPresetOptionMenu;
class CURLControl;
class CVuMeterAnim;
}  // namespace Kelmora::GUI

namespace Naldor_Reverb {

class CParameterEdit;

// The web page the link label opens.
extern const char* const kMakerWebPage;

class NaldorEditor : public AEffGUIEditor,
                     public CControlListener,
                     public Kelmora::GUI::CDoubleClickListener,
                     public Kelmora::Persistence::CPreferenceListener,
                     public Kelmora::CMouseWheel,
                     public IEffectEditor,
                     public Kelmora::GUI::IPresetBrowserOwner {
public:
    using Frame = CXuvoFrame<NaldorEditor>;

    explicit NaldorEditor(AudioEffect* effect);
    ~NaldorEditor() override;

    // ---- the host's editor interface -----------------------------------------------------
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    // The knob mode comes from the preferences; the host's wish changes nothing.
    bool setKnobMode(VstInt32 mode) override;
    // A parameter (or kPresetNameIndex) changed; user-interface thread only.
    void setParameter(long index, float value) override;

    // ---- what the effect calls -------------------------------------------------------------
    AEffEditor* AsEffEditor() override { return this; }
    void setParameter(int index, float normalized) override;
    bool IsCrossoverControlFocused() override;
    void SetCurrentPresetPath(const std::string& path) override;
    platform::os::WindowHandle GetMessageOwner() override;

    // ---- control callbacks -----------------------------------------------------------------
    void valueChanged(CDrawContext* context, CControl* control) override;
    long controlModifierClicked(CDrawContext* context, CControl* control, long buttons) override;
    void OnDoubleClick(CDrawContext* context, CControl* control, long tag) override;
    long OnControlWheel(CDrawContext* context, const CPoint& where, float distance);
    void FocusViewChanged(CView* focus);
    // A press anywhere on the editor: the value window's field loses the focus.
    void FramePressed();

    // ---- preferences and pages -------------------------------------------------------------
    void PreferenceChanged(int key, const void* value) override;
    void ApplyPreference(int key, const void* value, bool store);
    void SwitchView(int mode);
    void LeaveView();

    // ---- preset browser owner --------------------------------------------------------------
    Naldor_vst* GetPresetEffect() override;
    void SetPresetModified(bool modified) override;
    bool IsPresetProtected() override { return presetProtected; }
    void ApplyUserFolder(const boost::filesystem::path& folder) override;
    CFrame* GetDialogFrame() override { return frame; }
    void InvalidateEditor() override { InvalidateFrame(frame); }
    bool LoadAsUserEdit(const std::function<bool()>& load) override { return loadAsUserEdit(load); }

    // The preset-file operations (their work lies in the preset browser).
    bool LoadPresetFile(const std::string& path, bool rememberFolder);
    bool SavePresetFile(const std::string& path, bool rememberFolder);
    void SavePresetDialog(Kelmora::CPreset* current);
    void LoadPresetDialog();
    void ChooseUserPath();

    // ---- hover help --------------------------------------------------------------------------
    void UpdateHoverHint();
    CControl* FindControlAt(const CPoint& where);

    static void InvalidateFrame(CFrame* frame);

    // ---- for the tests: state and controls by tag ------------------------------------------
    bool IsOpened() const { return opened; }
    bool IsPresetModified() const { return presetModified; }
    int GetViewMode() const { return viewMode; }
    bool GetMetersEnabled() const { return metersEnabled; }
    bool GetFlipShift() const { return flipShift; }
    const std::string& GetCurrentPresetPath() const { return browser.GetCurrentPresetPath(); }
    Kelmora::GUI::CPresetBrowser& GetBrowser() { return browser; }
    CViewContainer* GetMainPage() const { return mainPage; }
    CViewContainer* GetOptionsPage() const { return optionsPage; }
    CParameterEdit* GetParameterEdit() const { return parameterEdit; }
    CPoint GetLastHoverPoint() const { return lastHoverPoint; }
    // The control with this tag among both pages' controls (labels: the first one), or null.
    CControl* GetControl(long tag) const;
    CBitmap* GetBitmap(long resourceId) const;

private:
    struct Controls;
    struct Bitmaps;

    Naldor_vst* Effect() const;
    bool OnGuiThread() const;
    void ApplyPendingChanges();
    void UpdateControls(long index, float value, Kelmora::CPreset* preset);
    void ReadOpenPreferences();
    bool LoadBitmaps();
    void ReleaseBitmaps();
    bool BuildControls();
    void BuildMainControls(Kelmora::CPreset* preset);
    void BuildOptionControls();
    bool BuildPages();
    void ReleaseControls();
    void SetPresetFolders();
    void UpdateValueText(long textTag, int index, Kelmora::CPreset* preset);
    void UpdateMuteText(long textTag, int index, bool on, Kelmora::CPreset* preset);
    void UpdateSliderLabel(long index, Kelmora::CPreset* preset);
    // A change the user made, in the gesture the host must hear it in.
    void WriteAutomated(int index, float normalized);
    // The same for a value read back from a display position: skipped unless it moved.
    void WriteIfMoved(int index, float normalized);
    void RefreshReflections();
    void RefreshCutFrequencies();

    // The value texts, the program-name field and the info display.
    void BuildValueTexts(Kelmora::CPreset* preset);
    void BuildPresetNameField();
    void BuildInfoDisplay();
    void UpdatePresetName(const std::string& name);
    void DispatchRename();
    bool HasInfoDisplay() const;
    bool IsInfoDisplay(CControl* control) const;
    void ClearInfo();
    void SetInfoLine(int line, const std::string& text);
    void ShowWelcome(const char* const (&lines)[6]);
    void WriteHint(CControl* control, const CPoint& where);

    // The crossover range slider and the cut fader.
    void BuildCrossoverSlider(Kelmora::CPreset* preset, CBitmap* thumbA, CBitmap* thumbB);
    void BuildCutFader(Kelmora::CPreset* preset, CBitmap* handle);
    void UpdateCrossoverSlider(int index, float position);
    void UpdateCutFader(int index, float position);
    void DispatchCrossoverSlider();
    void DispatchCutFader();
    bool HasCrossoverSlider() const;
    bool IsCrossoverSlider(CView* view) const;
    bool FaderHandleAt(const CPoint& where, long* tag);

    // The process-wide switch of the mouse-wheel router.
    void SetWheelRouterEnabled(bool on);
    // The control is being dragged: changes coming back from the effect leave it alone.
    bool IsBeingDragged(const CView* view) const;

    bool storingPreference = false;
    std::unique_ptr<Controls> controls;
    std::unique_ptr<Bitmaps> bitmaps;
    CParameterEdit* parameterEdit = nullptr;
    Kelmora::CVstScalingPow<float> frequencyScaling;
    Kelmora::CVstScalingPow<float> decayScaling;
    Kelmora::CVstScaling_Naldor_Ratio<float> ratioScaling;
    CViewContainer* optionsPage = nullptr;
    CViewContainer* mainPage = nullptr;
    std::atomic<bool> opened{false};
    bool presetModified = false;
    bool presetProtected = false;
    bool welcomeActive = true;
    std::int32_t welcomeRemaining = 3000;
    std::uint32_t welcomeLastTick = 0;
    bool metersEnabled = true;
    bool flipShift = false;
    bool firstIdle = true;
    std::int32_t viewMode = -1;
    Kelmora::GUI::CPresetBrowser browser;
    std::uint32_t nextMeterTick = 0;
    CPoint lastHoverPoint{-1, -1};
    // The thread that opened the window: its setParameter calls reach the controls at once.
    std::atomic<std::thread::id> guiThread{};
    // The frame's focus view is the range slider or the frequency display (asked on any thread).
    std::atomic<bool> crossoverFocused{false};
    // The effect replaced or renamed the program while the window was closed (any thread);
    // the file the editor remembers no longer holds it.
    std::atomic<bool> programReplacedWhileClosed{false};
    // open() is running; used on the thread that opens the window only.
    bool opening = false;
};

// The factory the plug-in's entry hands to the effect.
IEffectEditor* CreateNaldorEditor(Naldor_vst* effect);

}  // namespace Naldor_Reverb
