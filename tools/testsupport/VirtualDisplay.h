// X11 tests without a display of their own: an Xvfb the test starts (the server picks a free
// display number, so parallel tests never share one) and a "hand" that moves the real pointer and
// presses its buttons through XTest from a connection of its own. No Xlib in this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class VirtualDisplay {
public:
    // Starts Xvfb; isRunning() tells whether it came up. available() is false when Xvfb is not
    // installed (tests then skip).
    VirtualDisplay(int width = 800, int height = 600);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    static bool available();
    bool isRunning() const { return !name.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return name; }
    // A mapped top-level window at the screen's origin (no window manager moves it): what a host
    // hands an editor. Answered as the window id; destroyed with the display object.
    void* createHostWindow(int width, int height);

private:
    struct Connection;
    std::string name;
    int pid = -1;
    std::unique_ptr<Connection> connection;
};

// Moves the pointer and presses buttons (1 left, 2 middle, 3 right) on a display, from its own
// connection, so it can play while the program under test sits in a mouse loop on another thread.
class PointerHand {
public:
    explicit PointerHand(const std::string& display);
    ~PointerHand();
    PointerHand(const PointerHand&) = delete;
    PointerHand& operator=(const PointerHand&) = delete;

    // False when the display cannot be opened or has no XTest.
    bool ready() const;
    void moveTo(int x, int y);
    void press(int button);
    void release(int button);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

// Gives the keyboard focus to the shown top-level window of process `processId` (its
// _NET_WM_PID), waiting up to `timeoutMs` for it to show, and types the key `keysym` ("Escape")
// there through XTest, as a user does. False when no such window showed or there is no XTest.
bool TypeKeyInWindowOf(const std::string& display, int processId, const std::string& keysym,
                       int timeoutMs = 10000);

// What the screen shows in a rectangle, as 0xRRGGBB row by row, read from a connection of its own
// (so any thread may ask while another sits in a modal loop); empty when it cannot be read.
std::vector<std::uint32_t> CaptureScreen(const std::string& display, int x, int y, int width, int height);

}  // namespace testsupport
