#include "platform/vstgui/x11/X11Frame.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/SystemFileDialog.h"
#include "platform/vstgui/x11/X11MenuPresenter.h"
#include "platform/vstgui/x11/X11Platform.h"
#include "platform/vstgui/x11/X11TextEdit.h"
#include "platform/vstgui/x11/X11ValueEntryBox.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace x11 {

namespace {

// The desktop's double-click time from its XSETTINGS ("Net/DoubleClickTime"), 0 when it says none.
unsigned long desktopDoubleClickTime(Connection& c) {
    Display* d = c.display();
    const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(d));
    const Window owner = XGetSelectionOwner(d, c.atom(selection.c_str()));
    if (!owner) return 0;
    ErrorTrap trap(d);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom settings = c.atom("_XSETTINGS_SETTINGS");
    if (XGetWindowProperty(d, owner, settings, 0, 16384, False, settings, &type, &format, &count, &after,
                           &data) != Success ||
        trap.failed() || !data) {
        if (data) XFree(data);
        return 0;
    }
    unsigned long result = 0;
    const unsigned char* p = data;
    const unsigned char* end = data + count;
    const bool big = count > 0 && p[0] == 1;  // MSBFirst
    auto u16 = [&](const unsigned char* q) { return big ? (q[0] << 8 | q[1]) : (q[1] << 8 | q[0]); };
    auto u32 = [&](const unsigned char* q) {
        return big ? uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3]
                   : uint32_t(q[3]) << 24 | uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    };
    auto pad4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    if (count >= 12) {
        const uint32_t settingsCount = u32(p + 8);
        p += 12;
        for (uint32_t i = 0; i < settingsCount && p + 4 <= end; ++i) {
            const int kind = p[0];
            const size_t nameLength = size_t(u16(p + 2));
            const unsigned char* name = p + 4;
            p = name + pad4(nameLength);
            if (p + 4 > end) break;
            p += 4;           // last-change serial
            if (kind == 0) {  // integer
                if (p + 4 > end) break;
                if (std::string(reinterpret_cast<const char*>(name), nameLength) == "Net/DoubleClickTime")
                    result = u32(p);
                p += 4;
            } else if (kind == 1) {  // string
                if (p + 4 > end) break;
                const size_t length = u32(p);
                if (length > size_t(end - p)) break;
                p += 4 + pad4(length);
            } else if (kind == 2) {  // colour
                p += 8;
            } else {
                break;
            }
        }
    }
    XFree(data);
    return result > 0 && result < 5000 ? result : 0;
}

const unsigned kCursorShapes[] = {
    XC_left_ptr,             // kCursorDefault
    XC_watch,                // kCursorWait
    XC_sb_h_double_arrow,    // kCursorHSize
    XC_sb_v_double_arrow,    // kCursorVSize
    XC_fleur,                // kCursorSizeAll
    XC_bottom_left_corner,   // kCursorNESWSize
    XC_bottom_right_corner,  // kCursorNWSESize
    XC_plus,                 // kCursorCopy
    XC_X_cursor,             // kCursorNotAllowed
    XC_hand2,                // kCursorHand
};

}  // namespace

long buttonBits(unsigned state) {
    long bits = 0;
    if (state & Button1Mask) bits |= kLButton;
    if (state & Button2Mask) bits |= kMButton;
    if (state & Button3Mask) bits |= kRButton;
    if (state & ShiftMask) bits |= kShift;
    if (state & ControlMask) bits |= kControl;
    if (state & Mod1Mask) bits |= kAlt;
    if (state & Mod4Mask) bits |= kApple;
    return bits;
}

bool keyCodeOf(XKeyEvent& event, VstKeyCode& code, char* text, int textSize, KeySym* symbol) {
    KeySym sym = NoSymbol;
    const int length = XLookupString(&event, text, textSize - 1, &sym, nullptr);
    text[length > 0 ? length : 0] = 0;
    if (symbol) *symbol = sym;
    code = VstKeyCode{0, 0, 0};
    if (event.state & ShiftMask) code.modifier |= MODIFIER_SHIFT;
    if (event.state & Mod1Mask) code.modifier |= MODIFIER_ALTERNATE;
    if (event.state & ControlMask) code.modifier |= MODIFIER_CONTROL;
    if (event.state & Mod4Mask) code.modifier |= MODIFIER_COMMAND;
    switch (sym) {
        case XK_BackSpace:
            code.virt = VKEY_BACK;
            break;
        case XK_Tab:
            code.virt = VKEY_TAB;
            break;
        case XK_Return:
            code.virt = VKEY_RETURN;
            break;
        case XK_KP_Enter:
            code.virt = VKEY_ENTER;
            break;
        case XK_Escape:
            code.virt = VKEY_ESCAPE;
            break;
        case XK_space:
            code.virt = VKEY_SPACE;
            break;
        case XK_End:
            code.virt = VKEY_END;
            break;
        case XK_Home:
            code.virt = VKEY_HOME;
            break;
        case XK_Left:
            code.virt = VKEY_LEFT;
            break;
        case XK_Up:
            code.virt = VKEY_UP;
            break;
        case XK_Right:
            code.virt = VKEY_RIGHT;
            break;
        case XK_Down:
            code.virt = VKEY_DOWN;
            break;
        case XK_Page_Up:
            code.virt = VKEY_PAGEUP;
            break;
        case XK_Page_Down:
            code.virt = VKEY_PAGEDOWN;
            break;
        case XK_Insert:
            code.virt = VKEY_INSERT;
            break;
        case XK_Delete:
            code.virt = VKEY_DELETE;
            break;
        case XK_Shift_L:
        case XK_Shift_R:
            code.virt = VKEY_SHIFT;
            break;
        case XK_Control_L:
        case XK_Control_R:
            code.virt = VKEY_CONTROL;
            break;
        case XK_Alt_L:
        case XK_Alt_R:
            code.virt = VKEY_ALT;
            break;
        default:
            if (sym >= XK_F1 && sym <= XK_F12)
                code.virt = static_cast<unsigned char>(VKEY_F1 + (sym - XK_F1));
            else if (length == 1 && static_cast<unsigned char>(text[0]) >= 32)
                code.character = static_cast<unsigned char>(text[0]);
            break;
    }
    return code.virt != 0 || code.character != 0;
}

Frame::Frame(CFrame& f, std::unique_ptr<Connection> c) : frame(f), conn(std::move(c)) {}

std::unique_ptr<Frame> Frame::create(CFrame& kitFrame, Window parentWindow) {
    auto connection = Connection::open();
    if (!connection) return nullptr;
    Display* d = connection->display();
    XWindowAttributes parentAttributes{};
    {
        ErrorTrap trap(d);
        const Status ok = XGetWindowAttributes(d, parentWindow, &parentAttributes);
        if (trap.failed() || !ok) return nullptr;
    }
    std::unique_ptr<Frame> self(new Frame(kitFrame, std::move(connection)));
    CRect size;
    kitFrame.getSize(&size);
    const unsigned width = unsigned(std::max<CCoord>(1, size.width()));
    const unsigned height = unsigned(std::max<CCoord>(1, size.height()));
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    // The frame takes its parent's depth and visual (CopyFromParent), whatever the host uses.
    ErrorTrap trap(d);
    self->win = XCreateWindow(d, parentWindow, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWEventMask | CWBackPixmap | CWBitGravity, &attributes);
    if (trap.failed() || !self->win) return nullptr;
    self->parent = parentWindow;
    XWindowAttributes own{};
    XGetWindowAttributes(d, self->win, &own);
    self->surface = cairo_xlib_surface_create(d, self->win, own.visual, int(width), int(height));
    self->conn->add(self->win, self.get());
    if (const unsigned long desktop = desktopDoubleClickTime(*self->conn)) self->doubleClickTime = desktop;
    XMapWindow(d, self->win);
    XFlush(d);
    return self;
}

Frame::~Frame() {
    *alive = false;
    CancelDialog();
    valueBox.reset();
    menus.reset();
    Display* d = conn->display();
    if (surface) cairo_surface_destroy(surface);
    {
        ErrorTrap trap(d);
        if (!destroyed && win) XDestroyWindow(d, win);
        for (Cursor c : cursors)
            if (c) XFreeCursor(d, c);
        trap.failed();
    }
    conn->remove(win);
}

void* Frame::getSystemWindow() const {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(win));
}

CPoint Frame::toScreen(const CPoint& p) {
    int x = 0, y = 0;
    Window child = 0;
    ErrorTrap trap(display());
    XTranslateCoordinates(display(), win, DefaultRootWindow(display()), int(p.h), int(p.v), &x, &y, &child);
    if (trap.failed()) return p;
    return CPoint(x, y);
}

CRect Frame::getScreenArea() {
    Display* d = display();
    const int screen = DefaultScreen(d);
    return CRect(0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen));
}

long Frame::modifiersOf(unsigned state) const {
    return buttonBits(state) & kModifierMask;
}

bool Frame::queryPointer(CPoint& where, unsigned& mask) {
    if (destroyed) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    ErrorTrap trap(display());
    const Bool same = XQueryPointer(display(), win, &root, &child, &rootX, &rootY, &x, &y, &mask);
    if (trap.failed()) {
        // The window is gone (the host closed the editor): nothing is held any more.
        destroyed = true;
        return false;
    }
    if (!same) return false;
    where = CPoint(x, y);
    lastWhere = where;
    return true;
}

long Frame::getMouseButtons() {
    if (destroyed) return 0;
    pump();
    if (pressUnread) {
        // A quick click's release may already be queued: the press is read once all the same.
        pressUnread = false;
        return pressButtons;
    }
    CPoint where;
    unsigned mask = 0;
    if (!queryPointer(where, mask)) return destroyed ? 0 : (pressButtons & kModifierMask);
    return buttonBits(mask);
}

CPoint Frame::getMouseLocation() {
    CPoint where;
    unsigned mask = 0;
    if (queryPointer(where, mask)) return where;
    return lastWhere;
}

void Frame::setCursor(CCursorType type) {
    const unsigned index = unsigned(type) < std::size(kCursorShapes) ? unsigned(type) : 0;
    if (destroyed) return;
    ErrorTrap trap(display());
    if (!cursors[index]) cursors[index] = XCreateFontCursor(display(), kCursorShapes[index]);
    XDefineCursor(display(), win, cursors[index]);
    XFlush(display());
}

bool Frame::setSize(long width, long height) {
    if (destroyed || width <= 0 || height <= 0) return false;
    ErrorTrap trap(display());
    XResizeWindow(display(), win, unsigned(width), unsigned(height));
    cairo_xlib_surface_set_size(surface, int(width), int(height));
    return !trap.failed();
}

void Frame::present(const CRect& area) {
    if (destroyed || !surface) return;
    cairo_surface_t* backing = frame.getBackingSurface();
    if (!backing) return;
    ErrorTrap trap(display());
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, backing, 0, 0);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    XFlush(display());
    trap.failed();
}

void Frame::pump() {
    const std::shared_ptr<bool> token = alive;
    // Everything read here is this frame's (its window, text fields and menus are on its own
    // connection): whatever dialog it leads to belongs to the frame's window.
    const platform::os::DialogOwnerScope dialogOwner(this);
    Display* d = display();
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (XFilterEvent(&event, None)) continue;  // the input method's own events
        conn->dispatch(event);
        if (!*token) return;
    }
    while (inputDepth == 0 && !deferred.empty() && !DialogOpen()) {
        XEvent event = deferred.front();
        deferred.pop_front();
        handleInput(event);
        if (!*token) return;
    }
}

void Frame::pollEvents() {
    // Called on every pass of a mouse loop: waiting a little for the next event keeps a loop that
    // has nothing to do from spinning a core.
    conn->waitForEvent(inputDepth > 0 ? 5 : 0);
    pump();
}

void Frame::handleEvent(XEvent& event) {
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) {
                CRect all;
                frame.getSize(&all);
                present(all);
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == win) destroyed = true;
            break;
        case MotionNotify:
            lastWhere = CPoint(event.xmotion.x, event.xmotion.y);
            break;
        case ButtonPress:
        case KeyPress:
            // The frame's dialog is open: what the user does to the editor meanwhile starts
            // nothing; a click brings the dialog back to the front.
            if (DialogOpen()) {
                if (event.type == ButtonPress) raiseDialog();
                break;
            }
            if (inputDepth > 0) {
                // Handled once the one in progress has ended (a notch queued behind another one).
                if (deferred.size() < 64) deferred.push_back(event);
                break;
            }
            handleInput(event);
            break;
        case KeyRelease: {
            if (inputDepth > 0 || DialogOpen()) break;
            VstKeyCode code{};
            char text[32];
            if (keyCodeOf(event.xkey, code, text, sizeof text, nullptr)) frame.onKeyUp(code);
            break;
        }
        default:
            break;
    }
}

void Frame::handleInput(XEvent& event) {
    const std::shared_ptr<bool> token = alive;
    // Whatever dialog this input opens (a file dialog, a question deep in a preset operation)
    // belongs to this frame's window.
    const platform::os::DialogOwnerScope dialogOwner(this);
    if (event.type == ButtonPress) {
        const XButtonEvent& b = event.xbutton;
        const CPoint where(b.x, b.y);
        lastWhere = where;
        if (b.button == Button4 || b.button == Button5) {
            ++inputDepth;
            frame.remember();
            frame.deliverWheelNotch(where, b.button == Button4 ? 1.f : -1.f);
            if (*token) --inputDepth;
            frame.forget();  // may destroy this object
            return;
        }
        if (b.button > Button3) return;  // 6/7: the horizontal wheel, not used
        long buttons = modifiersOf(b.state);
        buttons |= b.button == Button1 ? kLButton : b.button == Button2 ? kMButton : kRButton;
        pressButtons = buttons;
        pressUnread = true;
        ++inputDepth;
        // The press keeps the server's time of the event, however late it is handled (a press
        // deferred behind another, a host that idles the editor late).
        frame.onMouseDown(where, buttons, b.time);  // holds a reference on the frame while it runs
        if (!*token) return;                        // the frame went with its last reference
        --inputDepth;
        pressUnread = false;
    } else if (event.type == KeyPress) {
        VstKeyCode code{};
        char text[32];
        if (!keyCodeOf(event.xkey, code, text, sizeof text, nullptr)) return;
        ++inputDepth;
        frame.remember();
        frame.onKeyDown(code);
        if (*token) --inputDepth;
        frame.forget();  // may destroy this object
    }
}

bool Frame::isPointerOverWindow() {
    if (destroyed) return false;
    Display* d = display();
    ErrorTrap trap(d);
    // Walk down from the root to the deepest window under the pointer, as WindowFromPoint does.
    Window w = DefaultRootWindow(d);
    for (int depth = 0; depth < 64; ++depth) {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(d, w, &root, &child, &rx, &ry, &x, &y, &mask) || !child) break;
        w = child;
    }
    if (trap.failed()) return false;
    return w == win;
}

IMenuPresenter* Frame::getMenuPresenter() {
    if (!menus) menus = std::make_unique<MenuPresenter>(*this);
    return menus.get();
}

IFileDialog* Frame::getFileDialog() {
    if (!files) files = std::make_unique<SystemFileDialog>(this);
    return files.get();
}

unsigned long Frame::DialogParentWindow() {
    if (destroyed) return 0;
    Display* d = display();
    ErrorTrap trap(d);
    // The host's top-level window: the first ancestor the window manager manages (it carries
    // WM_STATE), else the one just below the root. Window managers keep a dialog in front of a
    // top-level window, not of a window inside one.
    const Atom wmState = conn->atom("WM_STATE");
    Window w = win;
    for (int depth = 0; depth < 64; ++depth) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (w != win && XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                                           &count, &after, &data) == Success) {
            if (data) XFree(data);
            if (type != 0) return trap.failed() ? 0 : w;
        }
        Window root = 0, parentOfW = 0;
        Window* children = nullptr;
        unsigned childCount = 0;
        if (!XQueryTree(d, w, &root, &parentOfW, &children, &childCount)) break;
        if (children) XFree(children);
        if (parentOfW == 0 || parentOfW == root) break;
        w = parentOfW;
    }
    return trap.failed() ? 0 : w;
}

void Frame::DialogStarted(int processId) {
    dialogParent = DialogParentWindow();
    dialogProcess = dialogParent != 0 ? processId : 0;
    // Input queued behind the action that opened the dialog was meant for the editor as it was
    // before: it is dropped, not replayed once the dialog has closed.
    deferred.clear();
}

void Frame::pollDialog() {
    // An answer is handed on between the user's actions, never inside one (a mouse loop).
    if (!DialogOpen() || inputDepth > 0) return;
    if (dialogProcess != 0 && !destroyed && keepDialogInFront()) dialogProcess = 0;
    PollDialog();  // may destroy this object (the answer closes the editor): nothing follows
}

std::vector<Window> Frame::windowsOfProcess(int processId) {
    std::vector<Window> found;
    if (processId <= 0) return found;
    Display* d = display();
    ErrorTrap trap(d);
    const Window root = DefaultRootWindow(d);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, root, conn->atom("_NET_CLIENT_LIST"), 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success ||
        !data || format != 32) {
        if (data) XFree(data);
        return found;
    }
    std::vector<Window> clients(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
    XFree(data);
    const Atom pidAtom = conn->atom("_NET_WM_PID");
    for (const Window client : clients) {
        unsigned char* pidData = nullptr;
        unsigned long pidCount = 0;
        if (XGetWindowProperty(d, client, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &pidCount,
                               &after, &pidData) != Success ||
            !pidData) {
            continue;
        }
        const bool ours = format == 32 && pidCount == 1 &&
                          *reinterpret_cast<unsigned long*>(pidData) == static_cast<unsigned long>(processId);
        XFree(pidData);
        if (ours) found.push_back(client);
    }
    if (trap.failed()) found.clear();
    return found;
}

bool Frame::keepDialogInFront() {
    // Some dialog programs take the parent only as a modal hint (zenity's file selection): the
    // window manager keeps a window in front of another only when it is transient for it. The
    // program's windows are found among the managed ones by their process id.
    const std::vector<Window> windows = windowsOfProcess(dialogProcess);
    if (windows.empty()) return false;
    Display* d = display();
    ErrorTrap trap(d);
    for (const Window client : windows) {
        Window already = 0;
        if (!XGetTransientForHint(d, client, &already) || already == 0)
            XSetTransientForHint(d, client, dialogParent);
    }
    XFlush(d);
    return !trap.failed();
}

void Frame::raiseDialog() {
    if (destroyed) return;
    const std::vector<Window> windows = windowsOfProcess(DialogProcessId());
    Display* d = display();
    ErrorTrap trap(d);
    for (const Window client : windows) {
        // Asking the window manager to activate it, as pagers do; a raise for those without one.
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = client;
        activate.xclient.message_type = conn->atom("_NET_ACTIVE_WINDOW");
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 2;  // from a pager: the user asked
        activate.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &activate);
        XRaiseWindow(d, client);
    }
    XFlush(d);
    trap.failed();
}

std::unique_ptr<IPlatformTextEdit> Frame::createTextEdit(ITextEditListener& listener) {
    return std::make_unique<TextEdit>(*this, listener);
}

IValueEntryBox* Frame::getValueEntryBox() {
    if (!valueBox) valueBox = std::make_unique<ValueEntryBox>(*this);
    return valueBox.get();
}

std::unique_ptr<IPlatformFrame> createFrame(CFrame& frame, void* parentWindow) {
    if (!parentWindow) return nullptr;
    const auto id = reinterpret_cast<uintptr_t>(parentWindow);
    if (id > 0x1FFFFFFFu) return nullptr;  // X resource ids have 29 bits: this is no window id
    return Frame::create(frame, Window(id));
}

}  // namespace x11
