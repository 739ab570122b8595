#include "tools/testsupport/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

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
    const std::string fd = std::to_string(fds[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",      nullptr};
        if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
        execvp("Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    pid = int(child);
    // The number arrives as a line once the server listens.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name = ":" + number;
}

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
    if (!connection->display) connection->display = XOpenDisplay(name.c_str());
    Display* d = connection->display;
    if (!d) return nullptr;
    const Window w =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    connection->windows.push_back(w);
    return reinterpret_cast<void*>(w);
}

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

std::vector<std::uint32_t> CaptureScreen(const std::string& display, int x, int y, int width, int height) {
    std::vector<std::uint32_t> pixels;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return pixels;
    XImage* image =
        XGetImage(d, DefaultRootWindow(d), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image) {
        const auto channel = [](unsigned long pixel, unsigned long mask) -> std::uint32_t {
            if (mask == 0) return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0) ++shift;
            return std::uint32_t(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        pixels.reserve(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const unsigned long p = XGetPixel(image, column, row);
                pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                                 channel(p, image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return pixels;
}

}  // namespace testsupport
