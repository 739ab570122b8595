#pragma once
// The panel's small dialog host: one top-level window made from a dialog template, its
// controls addressed by numeric id, a posted-message queue with "dispatch at most one", timers,
// window state, and the desktop services (message boxes, notification area, menus).
//
// It knows nothing of any widget toolkit. A front end draws `controls()`, listens for changes
// through HostListener, and feeds the user's actions through the user*() calls, which queue
// them like real input. Program-side setters never raise notifications.
#include "panel/host/Clock.h"
#include "panel/host/Control.h"
#include "panel/host/Desktop.h"
#include "panel/host/DialogTemplate.h"
#include "panel/host/MessageQueue.h"
#include "panel/host/WindowMessages.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace panel::host {

class HostListener {
public:
    virtual ~HostListener() = default;
    virtual void controlChanged(const Control& control, ControlChange change) {}
    // Title, visibility, minimised state, geometry, icon or foreground changed.
    virtual void windowChanged() {}
};

class WindowProcedure {
public:
    virtual ~WindowProcedure() = default;
    virtual intptr_t windowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

enum class PeekResult { Empty, Dispatched, Quit };

// A registered message number for a name: the same name always gives the same number.
uint32_t registerWindowMessage(const std::string& name);

class DialogHost {
public:
    // Pixels per dialog unit are base/4 horizontally and base/8 vertically.
    static constexpr int kBaseUnitX = 6;
    static constexpr int kBaseUnitY = 13;
    // Window frame around the client area, in pixels.
    static constexpr int kFrameLeft = 3;
    static constexpr int kFrameTop = 25;
    static constexpr int kFrameRight = 3;
    static constexpr int kFrameBottom = 3;

    DialogHost(DialogTemplate dialogTemplate, Clock& clock, Desktop& desktop);

    void attach(WindowProcedure* procedure) { procedure_ = procedure; }
    Clock& clock() { return clock_; }
    Desktop& desktop() { return desktop_; }

    // ---- controls (program side: no notifications) ----
    const std::vector<Control>& controls() const { return controls_; }
    const Control* find(int id) const;
    std::string text(int id) const;
    void setText(int id, const std::string& text);
    bool checked(int id) const;
    void setChecked(int id, bool on);
    bool enabled(int id) const;
    void enable(int id, bool on);
    bool visible(int id) const;
    void show(int id, bool on);
    void setFont(int id, FontRole role);
    void setRange(int id, int lower, int upper);
    void limitText(int id, int characters);
    void defineFont(FontRole role, Font font) { fonts_[role] = std::move(font); }
    const Font* font(FontRole role) const;

    // ---- user actions (front end side): queued, delivered in order with other messages ----
    // Each returns false when the control cannot take the action now (missing, hidden or
    // disabled); the check is repeated when the action is dispatched.
    bool userClick(int id);
    bool userUpDown(int id, bool upArrow);
    bool userEdit(int id, const std::string& text);
    // Drops the up-down clicks still queued: a handler that must ignore the clicks made while
    // it ran calls it before it ends, so none of them is delivered afterwards.
    void discardUpDownClicks();
    void userCancel() { post(WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED)); }
    void userSysCommand(uint32_t command) { post(WM_SYSCOMMAND, command); }

    // ---- messages ----
    void post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, int target = 0);
    // Posts to the dialog with lParam pointing at a copy of `bytes` when it is handled.
    void postData(uint32_t message, uintptr_t wParam, const uint8_t* bytes, size_t length);
    void postQuit(int exitCode) { post(WM_QUIT, static_cast<uintptr_t>(exitCode)); }
    // Calls the window procedure at once.
    intptr_t send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Removes one queued message and dispatches it. A quit message is removed but not
    // dispatched: the caller learns of it from the result and `exitCode`.
    PeekResult peekAndDispatchOne(int* exitCode = nullptr);
    size_t pendingMessages() const { return queue_.size(); }
    MessageQueue& queue() { return queue_; }

    // ---- the window's life ----
    // Creates the window: runs WM_INITDIALOG and shows it unless the program hid it.
    void create();
    // Dispatches until the queue is empty; false when a quit message ended it.
    bool pump();
    // Dispatches and lets the clock run until nothing is left to happen (virtual time), the
    // dialog ended or a quit message arrived. Returns false on quit or end.
    bool settle();
    // create(), then the message loop until a quit message or endDialog(); then destroy().
    // Returns the dialog's result, or the quit code.
    int runModal();
    void destroy();
    void endDialog(int result);
    bool isWindow() const { return created_; }
    bool ended() const { return ended_; }
    std::optional<int> quitCode() const { return quitCode_; }
    std::optional<int> dialogResult() const { return result_; }

    // ---- timers ----
    void setTimer(uintptr_t id, uint32_t ms);
    void killTimer(uintptr_t id);

    // ---- window state ----
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    void showWindow(int command);
    bool isWindowVisible() const { return visible_; }
    bool isMinimized() const { return minimized_; }
    void setForeground();
    bool isForeground() const { return foreground_; }
    void setIcon(int icon, bool big);
    int icon(bool big) const { return big ? bigIcon_ : smallIcon_; }
    const Rect& windowRect() const { return windowRect_; }
    void setWindowPos(const Rect& rect);
    Point clientOrigin() const { return {windowRect_.left + kFrameLeft, windowRect_.top + kFrameTop}; }
    Rect clientRect() const;  // client coordinates
    Rect duToPixels(const DuRect& du) const;
    Rect controlScreenRect(int id) const;
    // Handles the system commands the program passes on: minimise, restore, close.
    void defaultSysCommand(uint32_t command);
    int messageBox(const std::string& text, const std::string& caption, uint32_t type);

    void addListener(HostListener* listener) { listeners_.push_back(listener); }
    void removeListener(HostListener* listener);

private:
    Control* findMutable(int id);
    void changed(const Control& control, ControlChange change);
    void windowChanged();
    void dispatch(Message& message);
    void controlProc(Control& control, const Message& message);
    void click(Control& control);
    void postDueTimers();
    std::optional<uint32_t> nextTimerDue() const;

    Clock& clock_;
    Desktop& desktop_;
    MessageQueue queue_;
    WindowProcedure* procedure_ = nullptr;
    std::vector<Control> controls_;
    std::map<FontRole, Font> fonts_;
    std::set<int> pressed_;
    std::vector<HostListener*> listeners_;
    struct Timer {
        uint32_t interval;
        uint32_t due;
    };
    std::map<uintptr_t, Timer> timers_;

    std::string title_;
    Rect windowRect_;
    bool created_ = false;
    bool visible_ = false;
    bool hiddenDuringCreate_ = false;
    bool minimized_ = false;
    bool foreground_ = false;
    int bigIcon_ = 0;
    int smallIcon_ = 0;
    bool ended_ = false;
    std::optional<int> result_;
    std::optional<int> quitCode_;
};

}  // namespace panel::host
