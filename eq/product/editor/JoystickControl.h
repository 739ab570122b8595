// The loudness/treble joystick: a knob inside a 52 x 52 field; across sets "Loudness", up and down
// "Treble". The knob stays within 15 pixels of the centre and the 7..35 square.
#pragma once

#include "eq/gpf/gui/GPFStandardControls.h"

namespace GenericPluginFramework {

class JoystickControl : public GPFMultiControl {
public:
    JoystickControl(const CRect& size, long xTag, long yTag, CBitmap* background, CBitmap* knob);

    void DrawControl(CDrawContext* context) override;
    void MouseControl(CDrawContext* context, CPoint& where) override;
    long ItemAt(CDrawContext*, const CPoint&) override { return -1; }
    void update(CDrawContext* context) override;

    // The knob's top-left corner in the control for a pointer at p (control coordinates).
    static CPoint KnobFor(CPoint p);
    bool IsDragging() const { return dragging; }

private:
    void MoveTo(CDrawContext* context, const CPoint& where);

    CBitmap* background;
    CBitmap* knob;
    bool dragging = false;
    bool guard = false;
    CPoint last{-1, -1};
};

JoystickControl* CreateJoystickControl(GPFVstEditor* editor, long x, long y, long xTag, long yTag);

}  // namespace GenericPluginFramework
