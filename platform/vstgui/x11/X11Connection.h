// One connection to the X server and what the backend's windows share on it: events handed to
// the window they belong to, errors trapped instead of ending the host, waiting for the next
// event without spinning.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>
#include <memory>
#include <string>

namespace x11 {

class EventTarget {
public:
    virtual ~EventTarget() = default;
    virtual void handleEvent(XEvent& event) = 0;
};

class Connection {
public:
    // A new connection to the display of $DISPLAY; null without one.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return dpy; }
    Atom atom(const char* name);

    void add(Window window, EventTarget* target) { targets[window] = target; }
    void remove(Window window) { targets.erase(window); }
    EventTarget* targetOf(Window window) const;
    // Hands the event to the window it belongs to; false when no target knows that window.
    bool dispatch(XEvent& event);
    // Waits until an event is queued or ms milliseconds passed; true when one is queued.
    bool waitForEvent(int ms);

private:
    explicit Connection(Display* display) : dpy(display) {}
    Display* dpy;
    std::map<Window, EventTarget*> targets;
};

// While alive, X errors of this display are counted instead of ending the process (Xlib's default
// handler exits); errors of other displays go on to the handler that was installed before.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    // Syncs with the server and answers whether any request since the trap was made failed.
    bool failed();

private:
    Display* display;
    unsigned long errorsBefore;
};

// Installs the process-wide error handler that keeps X errors of the backend's displays from
// ending the host (once; chains to the handler found before).
void installErrorHandler();
// Errors of this display so far.
unsigned long errorCount(Display* display);
void forgetDisplay(Display* display);

// Milliseconds of a monotonic clock.
unsigned long ticks();

}  // namespace x11
