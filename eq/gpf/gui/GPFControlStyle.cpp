/*
 * Keeps one process-wide record each for the text, version text and slider styles and for the knob
 * angle, each a function-local static built on first use. A style setter replaces its whole
 * record, so no field survives from an earlier call. The angle state is shared as well:
 * GPFAngleToValue measures against the rectangle and range set last, so each knob must set its own
 * before it converts a pointer position.
 */
#include "eq/gpf/gui/GPFControlStyle.h"

#include <cmath>

namespace GenericPluginFramework {

namespace {

struct AngleState {
    CPoint centre;
    long minimum = 0;
    long maximum = 359;
    long offset = 0;
    bool reverse = false;
};

AngleState& angles() {
    static AngleState state;
    return state;
}

}  // namespace

GPFTextStyle& GPFCurrentTextStyle() {
    static GPFTextStyle style;
    return style;
}

GPFVersionTextStyle& GPFCurrentVersionTextStyle() {
    static GPFVersionTextStyle style;
    return style;
}

GPFSliderStyle& GPFCurrentSliderStyle() {
    static GPFSliderStyle style;
    return style;
}

void GPFSetTextStyle(long width, long height, long backgroundPictureId, const CColor& fontColor,
                     long alignment, long font, long flags, long showLabel) {
    GPFCurrentTextStyle() = {width, height,   backgroundPictureId, fontColor, alignment, font,
                             flags, showLabel};
}

void GPFSetVersionTextStyle(long width, long height, long backgroundPictureId, const char* text,
                            const CColor& fontColor, long alignment, long font, long flags, long extra) {
    GPFCurrentVersionTextStyle() = {width, height, backgroundPictureId, text, fontColor, alignment, font,
                                    flags, extra};
}

void GPFSetSliderStyle(long travel, long handlePictureId, long backgroundPictureId) {
    GPFCurrentSliderStyle() = {travel, handlePictureId, backgroundPictureId};
}

void GPFSetAngleCenter(const CRect& rect) {
    angles().centre =
        CPoint(rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2);
}

void GPFSetAngleRange(const CRect& rect, long minimum, long maximum, long offsetDegrees, bool reverse) {
    GPFSetAngleCenter(rect);
    AngleState& a = angles();
    a.minimum = minimum;
    a.maximum = maximum;
    a.offset = offsetDegrees;
    a.reverse = reverse;
}

long GPFAngleToValue(const CPoint& point) {
    const AngleState& a = angles();
    double dx = double(point.h - a.centre.h);
    const double dy = double(point.v - a.centre.v);
    if (a.reverse) dx = -dx;
    double angle;
    if (dx != 0.0) {
        // Screen y grows downwards, hence -dy. The arctangent covers only half a turn, so the left
        // half adds 180: dx 10, dy 0 gives 90, and dx -10, dy 0 gives 270.
        angle = 90.0 - std::atan(-dy / dx) * 57.29577951308232;
        if (dx < 0.0) angle += 180.0;
    } else {
        // Avoids a division by zero; the centre itself counts as straight down.
        angle = dy >= 0.0 ? 180.0 : 0.0;
    }
    angle -= double(a.offset);
    while (angle < 0.0) angle += 360.0;
    while (angle >= 360.0) angle -= 360.0;
    // With maximum above minimum, results run from minimum + 1 to maximum: for 0 to 359, angle 90
    // gives 0 + 1 + 89 = 90.
    return a.minimum + 1 + long(angle * double(a.maximum - a.minimum) / 360.0);
}

}  // namespace GenericPluginFramework
