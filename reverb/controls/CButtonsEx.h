// The reverb's buttons. COnOffButtonEx toggles on the press; CMouseUpButton acts on a release
// inside and shows its pressed picture while held inside; CLabelButton adds a caption;
// CURLControl is a link area that also lights while the pointer hovers over it. The push
// buttons and the link carry no value: the listener acts on the tag.
#pragma once

#include "platform/vstgui/vstgui.h"

namespace Kelmora::GUI {

class COnOffButtonEx : public CControl {
public:
    // The background holds the off picture above the on picture.
    COnOffButtonEx(const CRect& size, CControlListener* listener, long tag, CBitmap* background);
    ~COnOffButtonEx() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;
};

class CMouseUpButton : public CControl {
public:
    // offset: where the normal picture starts in the background; pressedOffset: added to its y
    // for the pressed picture.
    CMouseUpButton(const CRect& size, CControlListener* listener, long tag, long pressedOffset,
                   CBitmap* background, const CPoint& offset);
    ~CMouseUpButton() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    bool isPressed() const { return pressed; }

protected:
    CPoint offset;
    long pressedOffset;
    bool pressed = false;
};

class CLabelButton : public CMouseUpButton {
public:
    static constexpr size_t kMaxLabelLength = 63;

    // labelRect is relative to the button.
    CLabelButton(const CRect& size, CControlListener* listener, long tag, long pressedOffset,
                 CBitmap* background, const CRect& labelRect, const CPoint& offset);

    void draw(CDrawContext* context) override;
    virtual void SetLabel(const char* text);
    const char* GetLabel() const { return label; }

protected:
    char label[kMaxLabelLength + 1] = {};
    CRect labelRect;
};

class CURLControl : public CControl {
public:
    CURLControl(const CRect& size, CControlListener* listener, long tag, long pressedOffset,
                CBitmap* background, const CPoint& offset);
    ~CURLControl() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Set by the hover help while the pointer is over the link.
    virtual void SetMouseOver(bool over);
    virtual bool IsMouseOver() const { return mouseOver; }

protected:
    CPoint offset;
    long pressedOffset;
    bool pressed = false;
    bool mouseOver = false;
};

}  // namespace Kelmora::GUI
