// The X11 side of one kit frame: a child window of the host's window on a connection of its own,
// showing the frame's Cairo picture, turning pointer, wheel and key events into the frame's entry
// points and answering the pointer state that mouse loops poll.
#pragma once

#include "platform/os/modal_dialog.h"
#include "platform/vst2/aeffectx.h"
#include "platform/vstgui/CPlatform.h"
#include "platform/vstgui/x11/X11Connection.h"

#include <cairo.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CFrame;
class SystemFileDialog;

namespace x11 {

class MenuPresenter;
class ValueEntryBox;

// The dialogs a frame starts (file dialogs, message boxes) run beside the host, in front of the
// host's top-level window around the frame. The frame is their owner: it holds one at a time and
// looks at it from its idle without waiting; while one is open a press raises it and starts no
// edit, input that came before it opened or while it is open is dropped, and the editor keeps
// idling and drawing.
class Frame : public IPlatformFrame, public EventTarget, public platform::os::DialogOwner {
public:
    // Null when the parent is not a window of the display.
    static std::unique_ptr<Frame> create(CFrame& frame, Window parent);
    ~Frame() override;

    Connection& connection() { return *conn; }
    Display* display() const { return conn->display(); }
    Window window() const { return win; }
    CFrame& kitFrame() { return frame; }
    bool isDestroyed() const { return destroyed; }
    // Reads every queued event; presses, wheel notches and keys only when not already inside one.
    void pump();
    // Converts a point of the frame into screen coordinates.
    CPoint toScreen(const CPoint& p);

    // IPlatformFrame
    void* getSystemWindow() const override;
    long getMouseButtons() override;
    CPoint getMouseLocation() override;
    unsigned long getTicks() override { return ticks(); }
    unsigned long getDoubleClickTime() override { return doubleClickTime; }
    void setCursor(CCursorType type) override;
    bool setSize(long width, long height) override;
    void present(const CRect& area) override;
    void pollEvents() override;
    void dispatchPendingEvents() override { pump(); }
    IMenuPresenter* getMenuPresenter() override;
    IFileDialog* getFileDialog() override;
    platform::os::DialogOwner* dialogOwner() override { return this; }
    void pollDialog() override;
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditListener& listener) override;
    bool isPointerOverWindow() override;
    IValueEntryBox* getValueEntryBox() override;
    CPoint frameToScreen(const CPoint& where) override { return toScreen(where); }
    CRect getScreenArea() override;

    // EventTarget
    void handleEvent(XEvent& event) override;

    // DialogOwner
    unsigned long DialogParentWindow() override;

protected:
    bool CanShowDialog() override { return !destroyed; }
    void DialogStarted(int processId) override;

private:
    Frame(CFrame& frame, std::unique_ptr<Connection> connection);
    long modifiersOf(unsigned state) const;
    bool queryPointer(CPoint& where, unsigned& mask);

    void handleInput(XEvent& event);
    // The managed windows of a process (by _NET_WM_PID).
    std::vector<Window> windowsOfProcess(int processId);
    // Makes the managed windows of the dialog program transient for dialogParent; true once one
    // was found.
    bool keepDialogInFront();
    // Brings the open dialog's windows to the front (a press on the frame while it is open).
    void raiseDialog();

    CFrame& frame;
    std::unique_ptr<Connection> conn;
    // False once the frame is gone: what an event handler did may have destroyed it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Presses, notches and keys that came while another one was being handled, in their order.
    std::deque<XEvent> deferred;
    Window win = 0;
    Window parent = 0;
    cairo_surface_t* surface = nullptr;
    Cursor cursors[10] = {};
    bool destroyed = false;
    int inputDepth = 0;     // > 0 while a press, wheel notch or key is being handled
    int dialogProcess = 0;  // the open dialog's program until its window is kept in front
    unsigned long dialogParent = 0;
    bool pressUnread = false;  // the press that started the loop has not been read yet
    long pressButtons = 0;
    CPoint lastWhere;
    unsigned long doubleClickTime = 400;
    std::unique_ptr<MenuPresenter> menus;
    std::unique_ptr<SystemFileDialog> files;
    std::unique_ptr<ValueEntryBox> valueBox;
};

// Kit button bits of an X button and modifier state.
long buttonBits(unsigned state);
// The key of a key event as the VST interface names it (character and virtual key).
bool keyCodeOf(XKeyEvent& event, VstKeyCode& code, char* text, int textSize, KeySym* symbol);

}  // namespace x11
