/*
 * Runs the box as a nested event loop that blocks the caller until a result is set. The box is
 * sized and placed first, then shown, focused and given a pointer grab, in that order. Two
 * callbacks and the loop itself share one local result, which is 0 while the box is open; a
 * non-zero value ends the loop. The caller's text is written back only on acceptance.
 */
#include "platform/vstgui/x11/X11ValueEntryBox.h"

#include "platform/vstgui/BoxPlacement.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/x11/X11Frame.h"
#include "platform/vstgui/x11/X11TextEdit.h"

#include <algorithm>
#include <cmath>

namespace x11 {

int ValueEntryBox::run(const CValueEntryRequest& request, std::string& text) {
    // A nested call, which the event loop below makes possible, answers 0 and leaves text alone; a
    // destroyed frame answers -1.
    if (running) return 0;
    if (frame.isDestroyed()) return -1;
    running = true;
    Connection& conn = frame.connection();
    Display* d = conn.display();
    EditWindow box(conn, DefaultRootWindow(d), true, "Value entry");
    CTextEditStyle style;
    style.fontFamily = "Liberation Sans";
    style.fontSize = 12;
    style.horizontalAlign = 0;
    style.maxLength = std::min<size_t>(request.maxLength, 63);
    box.setStyle(style);
    box.line().setText(text.substr(0, 63));
    const long characters = std::clamp<long>(request.widthInChars, 3, 63);
    // The width of an average character (the digits and letters of values) plus one, as the
    // field is sized from the font's average character width.
    const int width = int(std::ceil((box.textWidth("0123456789abcdef") / 16.0 + 1) * double(characters))) + 4;
    const int height = int(style.fontSize) + 8;
    const CRect screen(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    CRect placed;
    if (!request.control.isEmpty()) {
        const CPoint topLeft = frame.toScreen(CPoint(request.control.left, request.control.top));
        CRect control = request.control;
        control.moveTo(topLeft.h, topLeft.v);
        placed = placeBoxNextTo(control, width, height, screen);
    } else {
        placed = placeBoxAt(frame.toScreen(request.centre), width, height, screen);
    }
    box.place(int(placed.left), int(placed.top), width, height);

    int result = 0;
    box.ends = [&](bool accepted) { result = accepted ? 1 : 2; };
    // A focus loss after acceptance must not turn the 1 into a 2.
    box.focusLost = [&] {
        if (!result) result = 2;
    };
    box.show();
    // A pointer grab on a window that is not viewable fails, so the mapping is awaited, for at
    // most 100 rounds.
    for (int i = 0; i < 100; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, box.window(), &a) && a.map_state == IsViewable) break;
        conn.waitForEvent(2);
    }
    box.line().selectAll();
    box.takeFocus();
    // A pointer grab shows clicks outside the box (owner events: clicks in the box reach it).
    XGrabPointer(d, box.window(), True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync,
                 None, None, CurrentTime);
    box.redraw();
    while (!result && !frame.isDestroyed()) {
        conn.waitForEvent(30);
        while (!result && XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (XFilterEvent(&event, None)) continue;
            // With owner events a click in another window of this program carries that window and
            // its coordinates, while a click elsewhere is reported against the box with
            // coordinates beyond its edges, so both are tested.
            const bool outside = event.xbutton.window != box.window() || event.xbutton.x < 0 ||
                                 event.xbutton.y < 0 || event.xbutton.x >= width || event.xbutton.y >= height;
            if (event.type == ButtonPress && outside) {
                result = 2;  // a click outside the box
                break;
            }
            if (event.xany.window == box.window() || event.type == Expose || event.type == DestroyNotify)
                conn.dispatch(event);
        }
        if (!result) frame.kitFrame().idle();  // keeps the editor drawn
    }
    // Only the destroyed frame leaves the loop without a result; it counts as a cancel.
    if (!result) result = 2;
    ErrorTrap trap(d);
    XUngrabPointer(d, CurrentTime);
    trap.failed();
    if (result == 1) text = box.line().text();
    box.hide();
    running = false;
    return result;
}

}  // namespace x11
