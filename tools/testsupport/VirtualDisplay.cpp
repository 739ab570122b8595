/*
 * Runs a private Xvfb server for tests, sends it pointer and key input through XTest and reads its
 * pixels back. VirtualDisplay starts the server and learns its display number through a pipe; the
 * other helpers take a display name and open connections of their own. Failure to start or connect
 * shows as a missing name, null, false or an empty result, not as an exception.
 */
#include "tools/testsupport/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <X11/Xatom.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The connection is opened by the first createHostWindow call. The windows are listed so that the
// destructor can destroy them.
struct VirtualDisplay::Connection {
    Display* display = nullptr;
    std::vector<Window> windows;
};

struct PointerHand::Connection {
    Display* display = nullptr;
};

bool VirtualDisplay::available() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string all(path);
    // Walks PATH without starting anything. "/usr/bin::/opt/bin" yields "/usr/bin", an empty part
    // that is skipped, and "/opt/bin".
    for (size_t start = 0; start <= all.size();) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

VirtualDisplay::VirtualDisplay(int width, int height) : connection(std::make_unique<Connection>()) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The pipe's write end stays open across exec, so its number can be passed to Xvfb, which
    // writes the chosen display number there.
    const std::string fd = std::to_string(fds[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",      nullptr};
        // Keeps the server's messages out of the test output. Leaving with _exit, here and after a
        // failed exec, avoids running the test process's exit handlers in the child.
        if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early ends the pipe at once instead of
    // costing the full wait.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    // Stored before the wait below, so the destructor also stops a server that never reports a
    // number.
    pid = int(child);
    // The number arrives as a line once the server listens.
    std::string number;
    // The limit of 10000 ms applies to each byte, not to the whole line. The line "99" gives the
    // name ":99".
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name = ":" + number;
}

// The windows and the connection go first, while the server still runs: Xlib by default ends the
// process when it finds its server gone. waitpid then reaps the child so that no zombie is left.
VirtualDisplay::~VirtualDisplay() {
    if (connection->display) {
        for (Window w : connection->windows) XDestroyWindow(connection->display, w);
        XCloseDisplay(connection->display);
    }
    if (pid > 0) {
        kill(pid_t(pid), SIGTERM);
        waitpid(pid_t(pid), nullptr, 0);
    }
}

void* VirtualDisplay::createHostWindow(int width, int height) {
    if (!isRunning()) return nullptr;
    // Later windows share the connection opened for the first one.
    if (!connection->display) connection->display = XOpenDisplay(name.c_str());
    Display* d = connection->display;
    if (!d) return nullptr;
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
    XMapWindow(d, w);
    // Waits until the server has handled the creation and mapping, so other connections can use
    // the window as soon as its id is returned.
    XSync(d, False);
    connection->windows.push_back(w);
    // The pointer carries the numeric window id itself and must not be dereferenced.
    return reinterpret_cast<void*>(w);
}

// The connection is kept only if the server offers XTest. Otherwise `display` stays null, ready()
// is false and the input methods do nothing.
PointerHand::PointerHand(const std::string& display) : connection(std::make_unique<Connection>()) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
    connection->display = d;
}

PointerHand::~PointerHand() {
    if (connection->display) XCloseDisplay(connection->display);
}

bool PointerHand::ready() const {
    return connection->display != nullptr;
}

void PointerHand::moveTo(int x, int y) {
    if (!ready()) return;
    // Screen -1 means the one the pointer is on, and the final 0 asks for no delay. XFlush sends
    // the request without waiting for the server to act on it.
    XTestFakeMotionEvent(connection->display, -1, x, y, 0);
    XFlush(connection->display);
}

void PointerHand::press(int button) {
    if (!ready()) return;
    XTestFakeButtonEvent(connection->display, unsigned(button), True, 0);
    XFlush(connection->display);
}

void PointerHand::release(int button) {
    if (!ready()) return;
    XTestFakeButtonEvent(connection->display, unsigned(button), False, 0);
    XFlush(connection->display);
}

namespace {

// The shown top-level window whose _NET_WM_PID is `processId`; 0 when there is none (yet).
Window ShownWindowOf(Display* d, int processId) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched; a process id set on a window deeper in the
    // tree is not found.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib hands back format-32 items as longs, even where a long has 64 bits, hence the cast
        // to unsigned long. Type, format and count are filled in by the call, so the data is read
        // only after they are checked.
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr && format == 32 && items == 1 &&
            *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(processId)) {
            XWindowAttributes attributes{};
            // A window that exists but is not mapped yet is passed over, so the caller keeps
            // polling until it can take the focus.
            if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        // Xlib allocates the data for each window asked, so it is freed for those that do not
        // match as well.
        if (data != nullptr) XFree(data);
    }
    if (children != nullptr) XFree(children);
    return found;
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;  // the window may go away between the look and the focus
}

}  // namespace

bool TypeKeyInWindowOf(const std::string& display, int processId, const std::string& keysym, int timeoutMs) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // An unknown key name becomes NoSymbol and then keycode 0, which makes the function return
    // false without waiting for a window.
    const KeyCode key = XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
    bool typed = false;
    if (key != 0 && XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Window window = 0;
        // Looks at least once, even with a timeout of 0, and then about every 20 ms until the
        // window shows or time runs out.
        while ((window = ShownWindowOf(d, processId)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (window != 0) {
            // Xlib's default handler ends the process on an error such as a vanished window.
            // Errors arrive late, so XSync must collect them before the old handler returns.
            const XErrorHandler before = XSetErrorHandler(&IgnoreXError);
            XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
            XTestFakeKeyEvent(d, key, True, 0);
            XTestFakeKeyEvent(d, key, False, 0);
            XSync(d, False);
            XSetErrorHandler(before);
            // True means the key was sent after a shown window was found, not that the window
            // received it.
            typed = true;
        }
    }
    XCloseDisplay(d);
    return typed;
}

std::vector<std::uint32_t> CaptureScreen(const std::string& display, int x, int y, int width, int height) {
    std::vector<std::uint32_t> pixels;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return pixels;
    // The rectangle has to lie within the screen, since XGetImage raises a BadMatch error
    // otherwise.
    XImage* image =
        XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image) {
        const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
            if (mask == 0) return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0) ++shift;
            // Scales a channel of any width to 0..255. With the five-bit mask 0xf800 the shift is
            // 11, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
            return std::uint32_t(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        pixels.reserve(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long p = XGetPixel(image, column, row);
                // Packed as 0xRRGGBB row by row, so the pixel at (column, row) is found at row *
                // width + column, counted from the captured corner.
                pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                                 channel(p, image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return pixels;
}

}  // namespace testsupport
