// The reverb's knobs: CKnobEx draws a handle (a small picture, or a two-line pointer) over its
// background; CAnimKnobEx shows one picture of a film strip over the part of the page picture
// under it. Both drag circularly or linearly (the frame's knob mode, Alt swaps the two at any
// time), take fine steps with Shift, restore the default on Control + click and report
// double-clicks and right-clicks to a CDoubleClickListener. Both draw through an offscreen of
// their own while attached.
#pragma once

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CDoubleClickListener.h"

namespace Kelmora::GUI {

class CKnobEx : public CKnob {
public:
    CKnobEx(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
            const CPoint& offset, CDoubleClickListener* doubleClickListener);
    ~CKnobEx() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

    COffscreenContext* getOffscreen() const { return offscreen; }

protected:
    CDoubleClickListener* doubleClickListener;
    COffscreenContext* offscreen = nullptr;
};

class CAnimKnobEx : public CAnimKnob {
public:
    CAnimKnobEx(const CRect& size, CControlListener* listener, long tag, long frameCount, CCoord frameHeight,
                CBitmap* filmStrip, const CPoint& offset, CBitmap* background,
                CDoubleClickListener* doubleClickListener);
    ~CAnimKnobEx() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

    COffscreenContext* getOffscreen() const { return offscreen; }

protected:
    CDoubleClickListener* doubleClickListener;
    COffscreenContext* offscreen = nullptr;
};

}  // namespace Kelmora::GUI
