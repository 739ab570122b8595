// The reverb's horizontal sliders. CHorizontalSliderEx is the kit slider with double-clicks and
// right-clicks reported to a CDoubleClickListener, an optional hit test on the handle alone and
// an optional kit offscreen. CHorizontalLabelSlider carries a text label on its handle (the
// parameter's value) and can snap to 0, 0.5 and 1.
#pragma once

#include "platform/vstgui/vstgui.h"
#include "reverb/controls/CDoubleClickListener.h"

#include <string>

namespace Kelmora::GUI {

class CHorizontalSliderEx : public CHorizontalSlider {
public:
    CHorizontalSliderEx(const CRect& size, CControlListener* listener, long tag, long minPos, long maxPos,
                        CBitmap* handle, CBitmap* background, const CPoint& offset, long style,
                        CDoubleClickListener* doubleClickListener, bool kitOffscreen);
    ~CHorizontalSliderEx() override;

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool hitTest(const CPoint& where, long buttons = -1) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

    virtual bool GetHandleHitTest() const { return handleHitTest; }
    virtual void SetHandleHitTest(bool on) { handleHitTest = on; }
    // The handle's rectangle for the current value, in the slider's parent coordinates; the
    // value is read left to right whatever the style.
    virtual CRect& GetHandleRect(CRect& rect) const;
    CRect GetHandleRect() const {
        CRect r;
        return GetHandleRect(r);
    }

    CDoubleClickListener* getDoubleClickListener() const { return doubleClickListener; }

protected:
    CDoubleClickListener* doubleClickListener;
    bool handleHitTest = false;
};

class CHorizontalLabelSlider : public CHorizontalSliderEx {
public:
    static constexpr size_t kMaxLabelLength = 255;

    // (labelX1, labelY1)-(labelX2, labelY2): the label's rectangle relative to the handle's
    // top-left corner, either corner first.
    CHorizontalLabelSlider(const CRect& size, CControlListener* listener, long tag, long minPos, long maxPos,
                           CBitmap* handle, CBitmap* background, const CPoint& offset, long style,
                           CDoubleClickListener* doubleClickListener, bool kitOffscreen, long labelX1,
                           long labelY1, long labelX2, long labelY2);
    ~CHorizontalLabelSlider() override;

    void draw(CDrawContext* context) override;
    // With snap on: below 0.25 gives 0, below 0.75 gives 0.5, else 1.
    void bounceValue() override;

    // Does not redraw; the caller marks the slider dirty.
    virtual void SetLabel(const std::string& text);
    virtual void SetLabelFont(long font);
    virtual void SetLabelFontStyle(long style);
    virtual void SetLabelColour(const CColor& colour);
    virtual void SetLabelFontSize(long size);
    virtual void SetSnap(bool on) { snap = on; }
    virtual bool GetSnap() const { return snap; }

    const std::string& GetLabel() const { return label; }
    long GetLabelFont() const { return labelFont; }
    CRect GetLabelRect() const;

protected:
    bool snap = false;
    long labelX1, labelY1, labelX2, labelY2;
    std::string label;
    long labelFont = 3;
    long labelFontStyle = 0;
    CColor labelColour = kBlackCColor;
    long labelFontSize = 0;
};

}  // namespace Kelmora::GUI
