// A small editor for the framework's test plug-in, made only of the framework's controls, so the
// framework's GUI is proven before the equalizer: a gain text (drag or double-click to type), a
// mode button, a mute switch, a trim slider, a depth knob and a popup button with parameter menus.
#pragma once

#include "eq/gpf/gui/GPFStandardControls.h"
#include "eq/gpf/gui/GPFVstEditor.h"
#include "eq/gpf/testplugin/GPFTestPlugin.h"

namespace GenericPluginFramework {

// Where the test editor puts its controls (frame coordinates of their top-left corners).
namespace GPFTestLayout {
inline constexpr long kGainX = 40, kGainY = 120, kGainW = 60, kGainH = 16;
inline constexpr long kModeX = 120, kModeY = 110;
inline constexpr long kMuteX = 180, kMuteY = 110;
inline constexpr long kTrimX = 250, kTrimY = 60, kTrimTravel = 70;
inline constexpr long kDepthX = 300, kDepthY = 100;
inline constexpr long kMenuX = 360, kMenuY = 110;
}  // namespace GPFTestLayout

class GPFTestEditor : public GPFVstEditor {
public:
    explicit GPFTestEditor(AudioEffect* effect);
    CommonResult CreateControls(int32_t inputs, int32_t outputs) override;

    GPFTextControl* gain = nullptr;
    GPFMultiStateButton* mode = nullptr;
    GPFRadioButton* mute = nullptr;
    GPFVerticalSlider* trim = nullptr;
    GPFAnimKnob* depth = nullptr;
    GPFPopupButton* menu = nullptr;
};

// The test plug-in with this editor.
class GPFTestPluginWithEditor : public GPFTestPlugin {
public:
    using GPFTestPlugin::GPFTestPlugin;
    CommonResult Init() override;
};

}  // namespace GenericPluginFramework
