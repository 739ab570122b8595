// A level text that shows "name value label" for a while after every change of its value, then
// only the background under it.
#pragma once

#include "eq/gpf/gui/GPFStandardControls.h"

namespace GenericPluginFramework {

class TimeoutTextCtrl : public GPFTextControl {
public:
    TimeoutTextCtrl(const CRect& size, long tag, CBitmap* background, const CColor& fontColor, long alignment,
                    long font, long flags, unsigned long timeoutMs);

    void update(CDrawContext* context) override;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool IsShowing() const { return showing; }
    // Marks the text changed: it shows for its time-out from the next update.
    void Touch() { setDirty(true); }

protected:
    void MakeText(char* text) override;

private:
    unsigned long timeout;
    unsigned long deadline = 0;
    bool showing = false;
    float drawnValue = -1.0f;
};

TimeoutTextCtrl* CreateTimeoutTextCtrl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                       long height, long backgroundId, const CColor& fontColor,
                                       long alignment, long font, long flags, unsigned long timeoutMs);

}  // namespace GenericPluginFramework
