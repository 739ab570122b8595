/*
 * Opens X connections, routes their events to registered targets by window id, and counts X errors
 * per display. The map of counts, guarded by one mutex, links the parts: opening a connection adds
 * its display, the error handler increments that entry, and an ErrorTrap compares counts before
 * and after.
 */
#include "platform/vstgui/x11/X11Connection.h"

#include <poll.h>

#include <chrono>
#include <mutex>

namespace x11 {
namespace {

std::mutex errorMutex;
std::map<Display*, unsigned long>& errorCounts() {
    static std::map<Display*, unsigned long> counts;
    return counts;
}
XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;

// Only displays with an entry are counted; other errors are chained. The lock is released first,
// so the chained handler can call errorCount without deadlock.
int onXError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard<std::mutex> lock(errorMutex);
        auto it = errorCounts().find(display);
        if (it != errorCounts().end()) {
            ++it->second;
            return 0;
        }
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

void installErrorHandler() {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (handlerInstalled) return;
    handlerInstalled = true;
    previousHandler = XSetErrorHandler(onXError);
}

unsigned long errorCount(Display* display) {
    std::lock_guard<std::mutex> lock(errorMutex);
    auto it = errorCounts().find(display);
    return it == errorCounts().end() ? 0 : it->second;
}

void forgetDisplay(Display* display) {
    std::lock_guard<std::mutex> lock(errorMutex);
    errorCounts().erase(display);
}

unsigned long ticks() {
    using namespace std::chrono;
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::unique_ptr<Connection> Connection::open() {
    installErrorHandler();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    {
        std::lock_guard<std::mutex> lock(errorMutex);
        errorCounts()[display] = 0;
    }
    return std::unique_ptr<Connection>(new Connection(display));
}

Connection::~Connection() {
    // Closing syncs with the server, so the entry must still exist for late errors to be counted.
    XCloseDisplay(dpy);
    forgetDisplay(dpy);
}

Atom Connection::atom(const char* name) {
    return XInternAtom(dpy, name, False);
}

EventTarget* Connection::targetOf(Window window) const {
    auto it = targets.find(window);
    return it == targets.end() ? nullptr : it->second;
}

bool Connection::dispatch(XEvent& event) {
    EventTarget* target = targetOf(event.xany.window);
    if (!target) return false;
    target->handleEvent(event);
    return true;
}

bool Connection::waitForEvent(int ms) {
    // Events already read into Xlib's queue don't wake poll, so the queue is checked first.
    if (XPending(dpy) > 0) return true;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, ms);
    return XPending(dpy) > 0;
}

ErrorTrap::ErrorTrap(Display* d) : display(d), errorsBefore(errorCount(d)) {}

ErrorTrap::~ErrorTrap() = default;

bool ErrorTrap::failed() {
    // Errors arrive asynchronously; without the sync a failed request could go unnoticed. With 3
    // errors before and 4 now, the answer is true.
    XSync(display, False);
    return errorCount(display) != errorsBefore;
}

}  // namespace x11
