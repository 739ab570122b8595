// Top-level popup windows of the X11 backend: a managed window with a title and a close box,
// transient for the host's top-level window, hidden until shown.
#include "platform/os/utf8_text.h"
#include "platform/vstgui/x11/X11Connection.h"
#include "platform/vstgui/x11/X11Platform.h"

#include <X11/Xatom.h>

#include <cstdint>

namespace x11 {

namespace {

// Owns its X connection, so its events are read only when pollEvents or getPosition is called. The
// visible flag records what was last asked for by map or hide, not what the server reports.
class PopupWindow : public IPlatformPopupWindow, public EventTarget {
public:
    PopupWindow(std::unique_ptr<Connection> c, IPopupWindowListener* l) : conn(std::move(c)), listener(l) {}

    // Must succeed before any other method is used, since they all act on win. A width or height
    // below 1 is raised to 1 for the X call, because X refuses a window with a zero side.
    bool create(Window owner, long width, long height) {
        Display* d = conn->display();
        XSetWindowAttributes attributes{};
        attributes.event_mask = StructureNotifyMask;
        attributes.background_pixel = WhitePixel(d, DefaultScreen(d));
        ErrorTrap trap(d);
        win = XCreateWindow(d, DefaultRootWindow(d), 100, 100, unsigned(std::max(1L, width)),
                            unsigned(std::max(1L, height)), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWEventMask | CWBackPixel, &attributes);
        if (trap.failed() || !win) return false;
        size = {width, height};
        if (owner) {
            // Transient for the host's top-level window: it stays above it.
            const Window top = topLevelOf(d, owner);
            if (top) XSetTransientForHint(d, win, top);
        }
        // Announcing this protocol makes the window manager send a ClientMessage when the close
        // box is used, instead of cutting the client's connection. handleEvent receives that
        // message.
        Atom deleteWindow = conn->atom("WM_DELETE_WINDOW");
        XSetWMProtocols(d, win, &deleteWindow, 1);
        setTitle("");
        conn->add(win, this);
        return !trap.failed();
    }

    // The window is destroyed and taken out of the dispatch table in the body, while conn is still
    // alive; the member itself is released only afterwards.
    ~PopupWindow() override {
        ErrorTrap trap(conn->display());
        XDestroyWindow(conn->display(), win);
        conn->remove(win);
        trap.failed();
    }

    void* getSystemWindow() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(win)); }

    // The bytes are kept as given, so getTitle returns exactly what was set, while the
    // _NET_WM_NAME property gets the cleaned copy.
    void setTitle(const std::string& t) override {
        title = t;
        Display* d = conn->display();
        XStoreName(d, win, t.c_str());
        // A title may hold a plug-in's single-byte text (the reverb's degree sign): the property
        // says UTF-8, so it gets UTF-8.
        const std::string utf8 = platform::os::CleanUtf8(t);
        XChangeProperty(d, win, conn->atom("_NET_WM_NAME"), conn->atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
        XFlush(d);
    }
    std::string getTitle() const override { return title; }

    // Only a window that was never moved gets the default position. After a showAt, or an earlier
    // show, the window is mapped without another move.
    void show() override {
        if (!placed) moveTo(100, 100);
        map();
    }

    void showAt(const CPoint& screen) override {
        moveTo(int(screen.h), int(screen.v));
        map();
    }

    // Does nothing when already hidden, so the withdrawal message goes out once for each time the
    // window was shown.
    void hide() override {
        if (!visible) return;
        visible = false;
        XUnmapWindow(conn->display(), win);
        // A managed window is withdrawn by a synthetic UnmapNotify to the root (ICCCM).
        XEvent event{};
        event.xunmap.type = UnmapNotify;
        event.xunmap.event = DefaultRootWindow(conn->display());
        event.xunmap.window = win;
        XSendEvent(conn->display(), DefaultRootWindow(conn->display()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(conn->display());
    }

    bool isVisible() const override { return visible; }

    // Pending events are dispatched first, so this call can reach the listener's
    // popupCloseRequested. If the query fails, the answer is the position last passed to moveTo,
    // or the default point if there was none.
    CPoint getPosition() override {
        pollEvents();
        // Where the window manager put the frame around it, else the window itself.
        Display* d = conn->display();
        int x = 0, y = 0;
        Window child = 0;
        const Window outer = topLevelOf(d, win);
        ErrorTrap trap(d);
        // Translating the outer window's own corner (0, 0) into root coordinates gives its place
        // on the screen, whatever it is nested in.
        XTranslateCoordinates(d, outer ? outer : win, DefaultRootWindow(d), 0, 0, &x, &y, &child);
        if (trap.failed()) return position;
        return CPoint(x, y);
    }

    void setSize(long width, long height) override {
        size = {width, height};
        XResizeWindow(conn->display(), win, unsigned(std::max(1L, width)), unsigned(std::max(1L, height)));
        XFlush(conn->display());
    }

    // Drains what has arrived and returns without waiting, because XNextEvent would block on an
    // empty queue and is called only while XPending reports something.
    void pollEvents() override {
        Display* d = conn->display();
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            conn->dispatch(event);
        }
    }

    // A close request never unmaps the window by itself when there is a listener: it stays up
    // until the listener's owner calls hide or destroys it. Without a listener the window hides
    // itself.
    void handleEvent(XEvent& event) override {
        if (event.type == ClientMessage &&
            static_cast<Atom>(event.xclient.data.l[0]) == conn->atom("WM_DELETE_WINDOW")) {
            if (listener)
                listener->popupCloseRequested();
            else
                hide();
        }
    }

private:
    // Called before map, so that the window manager finds the hints when it first places the
    // window.
    void moveTo(int x, int y) {
        Display* d = conn->display();
        placed = true;
        position = CPoint(x, y);
        XSizeHints hints{};
        // The position flags ask the window manager to keep the given coordinates instead of
        // choosing its own. With equal minimum and maximum, a 300 by 200 window is offered as
        // fixed at that size.
        hints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
        hints.x = x;
        hints.y = y;
        hints.width = hints.min_width = hints.max_width = int(size.first);
        hints.height = hints.min_height = hints.max_height = int(size.second);
        XSetWMNormalHints(d, win, &hints);
        XMoveWindow(d, win, x, y);
        XFlush(d);
    }

    void map() {
        visible = true;
        XMapRaised(conn->display(), win);
        XFlush(conn->display());
    }

    std::unique_ptr<Connection> conn;
    IPopupWindowListener* listener;
    Window win = 0;
    std::string title;
    std::pair<long, long> size;
    CPoint position;
    bool placed = false;
    bool visible = false;
};

}  // namespace

// The owner is checked on the new connection before anything is created. Null is returned for a
// missing owner, an id out of range, no display, an id that is not a window there, or a failed
// create.
std::unique_ptr<IPlatformPopupWindow> createPopupWindow(void* ownerWindow, long width, long height,
                                                        IPopupWindowListener* listener) {
    if (!ownerWindow) return nullptr;
    const auto id = reinterpret_cast<uintptr_t>(ownerWindow);
    // X resource ids leave the top three of 32 bits clear, so a larger handle cannot be a window
    // id and would be cut or rejected later.
    if (id > 0x1FFFFFFFu) return nullptr;
    auto connection = Connection::open();
    if (!connection) return nullptr;
    {
        // Asking about a foreign id that does not exist raises an X error, which by default ends
        // the process; the trap turns it into a null result.
        ErrorTrap trap(connection->display());
        XWindowAttributes a{};
        if (!XGetWindowAttributes(connection->display(), Window(id), &a) || trap.failed()) return nullptr;
    }
    auto popup = std::make_unique<PopupWindow>(std::move(connection), listener);
    if (!popup->create(Window(id), width, height)) return nullptr;
    return popup;
}

}  // namespace x11
