// Process-wide settings that product editors set before they call the control factories: the
// current text style, the version text style, the slider style, and the knob-angle helpers that
// turn a pointer position into an angle-based integer value.
#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFont.h"
#include "platform/vstgui/CGeometry.h"

namespace GenericPluginFramework {

struct GPFTextStyle {
    long width = 0;
    long height = 0;
    long backgroundPictureId = 0;
    CColor fontColor{0, 0, 0, 0};
    long alignment = kCenterText;  // the kit's centred text
    long font = kNormalFont;       // the kit's ordinary font
    long flags = 3;
    long showLabel = 1;
};

struct GPFVersionTextStyle {
    long width = 0;
    long height = 0;
    long backgroundPictureId = 0;
    const char* text = "default";  // referenced, not copied
    CColor fontColor{0, 0, 0, 0};
    long alignment = kCenterText;
    long font = kNormalFont;
    long flags = 3;
    long extra = 0;
};

struct GPFSliderStyle {
    long travel = 0;
    long handlePictureId = 0;
    long backgroundPictureId = 0;
};

GPFTextStyle& GPFCurrentTextStyle();
GPFVersionTextStyle& GPFCurrentVersionTextStyle();
GPFSliderStyle& GPFCurrentSliderStyle();

void GPFSetTextStyle(long width, long height, long backgroundPictureId, const CColor& fontColor,
                     long alignment, long font, long flags, long showLabel);
void GPFSetVersionTextStyle(long width, long height, long backgroundPictureId, const char* text,
                            const CColor& fontColor, long alignment, long font, long flags, long extra);
// Used by GPFCreateVerticalSlider for a zero travel or picture id.
void GPFSetSliderStyle(long travel, long handlePictureId, long backgroundPictureId);

// Knob angles: the centre is the rectangle's middle (integer division); angles run clockwise
// from straight up, minus the offset; the result is minimum + 1 + angle * (max - min) / 360.
void GPFSetAngleRange(const CRect& rect, long minimum, long maximum, long offsetDegrees, bool reverse);
void GPFSetAngleCenter(const CRect& rect);
long GPFAngleToValue(const CPoint& point);

}  // namespace GenericPluginFramework
