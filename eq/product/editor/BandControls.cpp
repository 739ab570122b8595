/*
 * Adapts the framework's slider and text controls to the equalizer's bands and creates them. The
 * slider shows another picture while its mouse input is off, and passes a typed gain on to the
 * other channel when the link parameter is on. The width text chooses its reset value by filter
 * type before the base class handles the click. The create functions give the framework a maker
 * for the derived class and cast the result back, so maker and cast must name the same class.
 */
#include "eq/product/editor/BandControls.h"

#include <new>

#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/product/TrevkaEQPSettings.h"
#include "eq/product/TrevkaEQParameters.h"

namespace GenericPluginFramework {

// Gives back the reference that SetDisabledPicture took.
RemoteVSlider::~RemoteVSlider() {
    if (disabledPicture) disabledPicture->forget();
}

// The new picture is remembered before the old one is forgotten. In the other order, setting the
// same picture again could release its last reference while it is still needed. Null just drops
// the current picture.
void RemoteVSlider::SetDisabledPicture(CBitmap* picture) {
    if (picture) picture->remember();
    if (disabledPicture) disabledPicture->forget();
    disabledPicture = picture;
}

void RemoteVSlider::drawHandle(CDrawContext* context) {
    if (!context || IsMouseEnabled() || !disabledPicture) {
        GPFVerticalSlider::drawHandle(context);
        return;
    }
    // Drawn over the control's rectangle, whatever the value. The base drawing is bypassed on this
    // path, so the dirty flag is cleared here.
    disabledPicture->drawTransparent(context, size);
    setDirty(false);
}

// Meant for gain sliders, as the twin is found by position: left gain 19 leads to 20, and right
// gain 20 back to 19. The old value must be read before the base call, which may change it.
// enteringValue stays set until the twin has been updated too.
int32_t RemoteVSlider::EditValue(CDrawContext* context, CPoint& where) {
    GPFParameterBase* own = GetParameter();
    if (own == nullptr) return GPFVerticalSlider::EditValue(context, where);
    const int32_t index = own->GetIndex();
    const float before = own->GetNormalized();
    enteringValue = true;
    const int32_t result = GPFVerticalSlider::EditValue(context, where);
    GPFParameterBase* link = GetParameter(kParamLink);
    // Only a value that changed moves the twin (a cancelled box or the same value leaves both).
    if (own->GetNormalized() != before && link != nullptr && link->GetValueRounded() != 0)
        ParameterFromControl(context, this, index % kBandKinds == kKindGainL ? index + 1 : index - 1);
    enteringValue = false;
    return result;
}

int32_t BWTextControl::OnMouseDown(CDrawContext* context, CPoint& where) {
    auto* width = dynamic_cast<CustomScaledBandwidth*>(GetParameter());
    if (width && context && PressButtons() == kResetClick) {
        const int32_t type = width->GetBandType();
        // Reset values are positions from 0 to 1, not widths in octaves or dB. They are chosen at
        // each reset click because the band's type may have changed since the last one.
        SetResetValue(type == kTypeNotch ? 0.0f : type == kTypePeak ? 0.230769f : 0.333333f, 0);
    }
    return GPFTextControl::OnMouseDown(context, where);
}

namespace {
// Returns the new object as Base* so that its address fits the maker type the framework's creators
// take. The callers spell out Args, references included, because the signature must match exactly.
// Null means out of memory.
template <class T, class Base, class... Args>
Base* Make(Args... args) {
    return new (std::nothrow) T(args...);
}
}  // namespace

LinkedOnOffButton* CreateLinkedOnOffButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                           long secondPictureId) {
    return static_cast<LinkedOnOffButton*>(GPFCreateRadioButton(
        editor, x, y, tag, pictureId, secondPictureId, GPFRadioButton::kToggle, 1,
        &Make<LinkedOnOffButton, GPFRadioButton, const CRect&, long, CBitmap*, CBitmap*, long, long>));
}

RemoteVSlider* CreateRemoteVSlider(GPFVstEditor* editor, long x, long y, long tag, long travel, long handleId,
                                   long backgroundId, long style, long offsetFlag, long disabledId) {
    CBitmap* disabled = GPFGetPicture(disabledId, true);
    // Tested before the slider is created, so a missing picture leaves no half-finished control
    // behind.
    if (!disabled) return nullptr;
    auto* slider = static_cast<RemoteVSlider*>(
        GPFCreateVerticalSlider(editor, x, y, tag, travel, handleId, backgroundId, style, offsetFlag,
                                &Make<RemoteVSlider, GPFVerticalSlider, const CRect&, long, long, long,
                                      CBitmap*, CBitmap*, const CPoint&, long>));
    if (slider) slider->SetDisabledPicture(disabled);
    return slider;
}

namespace {
// Shared by the two creators below, which differ only in the class they have built.
template <class T>
T* CreateBandText(GPFVstEditor* editor, long x, long y, long tag, long width, long height, long backgroundId,
                  const CColor& fontColor, long alignment, long font, long flags) {
    // These texts never append the unit label through the framework.
    return static_cast<T*>(GPFCreateTextControl(
        editor, x, y, tag, width, height, backgroundId, fontColor, alignment, font, flags, 0,
        &Make<T, GPFTextControl, const CRect&, long, CBitmap*, const CColor&, long, long, long, long>));
}
}  // namespace

FreqTextControl* CreateFreqTextControl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                       long height, long backgroundId, const CColor& fontColor,
                                       long alignment, long font, long flags) {
    return CreateBandText<FreqTextControl>(editor, x, y, tag, width, height, backgroundId, fontColor,
                                           alignment, font, flags);
}

BWTextControl* CreateBWTextControl(GPFVstEditor* editor, long x, long y, long tag, long width, long height,
                                   long backgroundId, const CColor& fontColor, long alignment, long font,
                                   long flags) {
    return CreateBandText<BWTextControl>(editor, x, y, tag, width, height, backgroundId, fontColor, alignment,
                                         font, flags);
}

}  // namespace GenericPluginFramework
