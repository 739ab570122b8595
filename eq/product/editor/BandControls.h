// The band controls that carry a copy menu on the right button: the band switches, the gain
// sliders (with the band's own picture while a notch leaves them without a gain) and the
// frequency and width texts (the width text's Shift+Ctrl click resets by band type).
#pragma once

#include "eq/product/editor/TrevkaEQMenus.h"

namespace GenericPluginFramework {

// A band switch. Its twin (the other channel's switch of the band) follows the clicks the editor
// lets it follow (TrevkaEQEditor::HandleControlChange); the parameters themselves never move each
// other, so host automation of one switch changes that switch only.
class LinkedOnOffButton : public WithCopyMenu<GPFRadioButton> {
public:
    using WithCopyMenu<GPFRadioButton>::WithCopyMenu;
};

class RemoteVSlider : public WithCopyMenu<GPFVerticalSlider> {
public:
    using WithCopyMenu<GPFVerticalSlider>::WithCopyMenu;
    ~RemoteVSlider() override;

    // Shown instead of background and handle while the mouse is disabled; remembered.
    void SetDisabledPicture(CBitmap* picture);
    // A typed value; with Link on the twin takes the same value.
    int32_t EditValue(CDrawContext* context, CPoint& where) override;
    // While a typed value is committed: the editor's drag rule (the twin keeps its distance) stays out.
    bool IsEnteringValue() const { return enteringValue; }
    void drawHandle(CDrawContext* context) override;

private:
    CBitmap* disabledPicture = nullptr;
    bool enteringValue = false;
};

class FreqTextControl : public WithCopyMenu<GPFTextControl> {
public:
    using WithCopyMenu<GPFTextControl>::WithCopyMenu;
};

class BWTextControl : public WithCopyMenu<GPFTextControl> {
public:
    using WithCopyMenu<GPFTextControl>::WithCopyMenu;
    // The reset click (Shift+Ctrl) goes to the usual width of the band's type.
    int32_t OnMouseDown(CDrawContext* context, CPoint& where) override;
};

// Factories in the manner of the framework's, placing the controls the same way.
LinkedOnOffButton* CreateLinkedOnOffButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                           long secondPictureId);
RemoteVSlider* CreateRemoteVSlider(GPFVstEditor* editor, long x, long y, long tag, long travel, long handleId,
                                   long backgroundId, long style, long offsetFlag, long disabledId);
FreqTextControl* CreateFreqTextControl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                       long height, long backgroundId, const CColor& fontColor,
                                       long alignment, long font, long flags);
BWTextControl* CreateBWTextControl(GPFVstEditor* editor, long x, long y, long tag, long width, long height,
                                   long backgroundId, const CColor& fontColor, long alignment, long font,
                                   long flags);

}  // namespace GenericPluginFramework
