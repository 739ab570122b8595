/*
 * Builds a small editor over the test plug-in's parameters and attaches it when the plug-in
 * initialises. Init runs the base plug-in's Init first and creates the editor only if that
 * succeeded. Creating the editor registers the pictures before the base editor receives the
 * background's number. CreateControls lets the base class go first, then places the controls and
 * fills the popup's menu.
 */
#include "eq/gpf/gui/testplugin/GPFTestEditor.h"

#include "platform/vstgui/PictureSets.h"

namespace GenericPluginFramework {

namespace {
// The equalizer's pictures serve the test editor: background, button strips and handles.
enum : long {
    kBackground = 1000,
    kSliderHandle = 1550,
    kLinkOn = 4001,
    kPresetButton = 4008,
    kFilterType = 4205,
};

// Called in the constructor's base initialiser, since a registration in the constructor body would
// come after the base class had already been given kBackground.
AudioEffect* withPictures(AudioEffect* effect) {
    registerTrevkaEqPictures();
    return effect;
}
}  // namespace

GPFTestEditor::GPFTestEditor(AudioEffect* effect) : GPFVstEditor(withPictures(effect), kBackground) {}

CommonResult GPFTestEditor::CreateControls(int32_t inputs, int32_t outputs) {
    const CommonResult rc = GPFVstEditor::CreateControls(inputs, outputs);
    if (rc < 0) return rc;
    using namespace GPFTestLayout;
    using namespace GPFTestParams;
    gain = GPFCreateTextControl(this, kGainX, kGainY, kGain, kGainW, kGainH, kBackground,
                                CColor{230, 240, 250, 255}, kCenterText, kNormalFont,
                                GPFTextControl::kCutBackground | GPFTextControl::kNoOpaque, 1);
    mode = GPFCreateMultiStateButton(this, kModeX, kModeY, kMode, kFilterType, 4, 0, 0, 0, 0, 0, 0, 0);
    mute =
        GPFCreateRadioButton(this, kMuteX, kMuteY, kMute, kLinkOn, kBackground, GPFRadioButton::kToggle, 1);
    trim =
        GPFCreateVerticalSlider(this, kTrimX, kTrimY, kTrim, kTrimTravel, kSliderHandle, kBackground, 0, 1);
    depth = GPFCreateAnimKnob(this, kDepthX, kDepthY, kDepth, kFilterType, 4, 30.f, 330.f, 0, 0, 0);
    menu = GPFCreatePopupButton(this, kMenuX, kMenuY, kView, kPresetButton, 2, 0);
    // The factory returns null when it can make no button, so the menu is filled only for a real
    // one.
    if (menu) {
        GPFPopupButtonItem* root = menu->GetMenu();
        root->RemoveAll();
        static const float kZoomValues[] = {0.f, 0.5f, 1.f};
        static const char* const kModeNames[] = {"Off", "Soft", "Medium", "Hard"};
        root->AddParameterMenu("Zoom", kZoom, 3, kZoomValues);
        root->AddOnOffItems("Mute", kMute);
        root->AddMultiItems("Mode", kMode, 4, kModeNames);
        root->AddSeparatorItem();
        root->AddResetItem("Reset gain", kGain);
    }
    return 0;
}

CommonResult GPFTestPluginWithEditor::Init() {
    const CommonResult rc = GPFTestPlugin::Init();
    if (rc < 0) return rc;
    try {
        // The editor is fully constructed before SetEditor is called, so a throwing constructor
        // attaches nothing.
        SetEditor(new GPFTestEditor(this));
    } catch (...) {
        // No background picture: the plug-in runs without an editor.
    }
    return 0;
}

}  // namespace GenericPluginFramework
