#pragma once
// The kit's frame with an owner that receives the wheel notches over it and a wheel switch.
// The main window's frame reports to the editor; a popup's frame has no owner and lets the
// view under the pointer take the notch.
#include "platform/vstgui/CFrame.h"

template <class Owner>
class CXuvoFrame : public CFrame {
public:
    CXuvoFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor)
        : CFrame(size, parentWindow, editor) {}

    void SetOwner(Owner* newOwner) { owner = newOwner; }
    void SetWheelEnabled(bool on) { wheelEnabled = on; }
    bool IsWheelEnabled() const { return wheelEnabled; }

    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override {
        if (!wheelEnabled) return false;
        if (owner != nullptr) return owner->OnControlWheel(context, where, distance) != 0;
        return CFrame::onWheel(context, where, distance);
    }

    // The owner hears every change of the focus view (it answers "is a crossover control being
    // dragged" for other threads).
    void setFocusView(CView* view) override {
        CFrame::setFocusView(view);
        if (owner != nullptr) owner->FocusViewChanged(getFocusView());
    }

    // The owner hears every press before the views under it.
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override {
        if (owner != nullptr) owner->FramePressed();
        CFrame::mouse(context, where, buttons);
    }

private:
    Owner* owner = nullptr;
    bool wheelEnabled = false;
};
