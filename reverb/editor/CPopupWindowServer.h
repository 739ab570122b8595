#pragma once
// A window of its own beside the host's editor window with a kit frame inside: hidden when made,
// shown next to the control it serves (or first at (100, 100) when shown without one, later where
// the user left it); its close box only hides it. Towards
// the kit it is an editor without an effect, so controls in it report edit gestures and idle
// requests to it. Subclasses build the controls.
#include <memory>
#include <string>

#include "platform/vstgui/vstgui.h"
#include "reverb/editor/CXuvoFrame.h"

namespace Kelmora {

class CPopupWindowServer : public AEffGUIEditor, public CControlListener, public IPopupWindowListener {
public:
    using Frame = CXuvoFrame<CPopupWindowServer>;

    // owner: the window the host gave the editor; size: the frame's size.
    CPopupWindowServer(void* owner, const CRect& size);
    ~CPopupWindowServer() override;

    void beginEdit(long index) override {}
    void endEdit(long index) override {}
    void idle() override;

    virtual void Show();
    virtual void ShowAt(const CPoint& where);
    // Shows the window next to a rectangle of the screen (the control it edits), inside the
    // screen's area (empty: not known), its caption counted.
    virtual void ShowBeside(const CRect& besideOnScreen, const CRect& screen);
    virtual void Hide();
    virtual void OnBeforeShow() {}
    virtual void OnBeforeHide() {}
    virtual void BuildControls() {}
    virtual void ReleaseControls() {}
    virtual void SetTitle(const std::string& title);
    virtual void SetFrameBackground(CBitmap* bitmap);
    virtual void SetWheelEnabled(bool on);
    virtual bool IsWheelEnabled() const;
    // The popup's frame has no owner, so this is never asked; the view under the pointer takes
    // the notch.
    virtual long OnControlWheel(CDrawContext* context, const CPoint& where, float distance) { return 0; }
    void FocusViewChanged(CView*) {}
    void FramePressed() {}

    void valueChanged(CDrawContext* context, CControl* control) override {}
    void popupCloseRequested() override { Hide(); }

    IPlatformPopupWindow* GetWindow() const { return window.get(); }
    bool IsVisible() const { return window && window->isVisible(); }

private:
    std::unique_ptr<IPlatformPopupWindow> window;
};

}  // namespace Kelmora
