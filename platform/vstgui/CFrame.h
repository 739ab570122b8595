// The root of a view tree: owns the picture the views draw into, talks to the platform window
// (pointer, buttons, clock, cursor, menus) and reports edits to its editor.
#pragma once

#include "platform/vstgui/CPress.h"
#include "platform/vstgui/CView.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

class CFrame : public CViewContainer, public CMenuObserver {
public:
    // parentWindow: the window the frame's own window is created in (null: none, headless).
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Redraws every dirty view and shows the result.
    virtual void idle();
    // Mouse loops call this on every pass (through their control's doIdleStuff).
    virtual void doIdleStuff();
    // Draws everything anew.
    void redraw();

    unsigned long getTicks() const;
    long getKnobMode() const;
    // The knob mode of a frame without editor (an editor keeps its own).
    void setKnobMode(long mode) { knobMode = mode; }

    // The control under edit. A new focus view takes the focus from the old one.
    virtual void setFocusView(CView* view);
    CView* getFocusView() const { return pFocusView; }
    void setModalView(CView* view) { pModalView = view; }
    CView* getModalView() const { return pModalView; }
    virtual void setCursor(CCursorType type);
    CCursorType getCursor() const { return cursor; }

    // Edit gestures of a parameter, passed to the editor.
    virtual void beginEdit(long index);
    virtual void endEdit(long index);
    VSTGUIEditorInterface* getEditor() const { return pEditor; }

    void* getSystemWindow() const;
    void* getParentSystemWindow() const { return parentWindow; }
    virtual bool setSize(long width, long height);
    bool getSize(CRect* rect) const;
    CRect& getSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    // The pointer position in frame coordinates; false when the pointer is outside the frame.
    bool getCurrentLocation(CPoint& where);
    // The deepest view under the pointer.
    CView* getCurrentView() const;
    // Marks every view that overlaps rect dirty.
    void invalidate(const CRect& rect);

    // Entry points for the platform: a press and a wheel notch at a point of the frame. A press
    // carries the time the window system stamped on it (milliseconds of its event clock).
    void onMouseDown(const CPoint& where, long buttons, unsigned long eventTime);
    // The press being handled, or the last one handled (none before the first).
    const CPress& getLastPress() const { return lastPress; }
    bool onMouseWheel(const CPoint& where, float distance);
    // How backends deliver a wheel notch (+1 or -1) to the frame under the pointer: the installed
    // wheel hooks see it first, and when none takes it the frame's own wheel handling does.
    bool deliverWheelNotch(const CPoint& where, float distance);
    // True while the pointer is over the frame's own window (hover help).
    bool isPointerOverWindow() const;

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Keys go to the modal view, else to the focus view.
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    // Views that must follow a shown popup menu (lazy filling, highlighted item) register here.
    void addMenuObserver(CMenuObserver* observer);
    void removeMenuObserver(CMenuObserver* observer);
    bool popupOpening(CMenuPopup* popup) override;
    bool itemHighlighted(CMenuPopup* popup, long position) override;

    // The frame's dialog (see IPlatformFrame::dialogOwner): its owner (null: none), whether one is
    // open, and ending it unanswered (before the editor frees what its answer would reach). The
    // frame's idle polls it.
    platform::os::DialogOwner* getDialogOwner() const { return platform ? platform->dialogOwner() : nullptr; }
    bool isDialogOpen() const;
    void cancelDialog();

    IPlatformFrame* getPlatform() const { return platform.get(); }
    cairo_surface_t* getBackingSurface() const { return backing; }
    long getPlatformMouseButtons() const;
    CPoint getPlatformMouseLocation() const;

private:
    void makeBacking();

    std::unique_ptr<IPlatformFrame> platform;
    cairo_surface_t* backing = nullptr;
    VSTGUIEditorInterface* pEditor = nullptr;
    void* parentWindow = nullptr;
    CView* pFocusView = nullptr;
    CView* pModalView = nullptr;
    CCursorType cursor = kCursorDefault;
    long knobMode = kCircularMode;
    std::vector<CMenuObserver*> menuObservers;
    CPress lastPress;
};
