#include "tools/vsthost/EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/vsthost/Session.h"

namespace vsthost {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// Position of a colour channel in an XImage pixel, from its mask, as an 8-bit value.
uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

// Writes the pixels of `area` of `drawable` (the root window: what the screen shows there) as PNG.
void savePng(Display* display, Drawable drawable, int left, int top, int width, int height,
             const std::string& path) {
    XSync(display, False);
    XImage* image = XGetImage(display, drawable, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) throw Error("cannot read the editor window's pixels");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x] = channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                     channel(p, image->blue_mask);
        }
    }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw Error("cannot write " + path + ": " + cairo_status_to_string(status));
}

// A picture of the editor as the screen shows it: the editor window's area, grown to take in the
// editor's menus (override-redirect windows) and popups (transient windows) that show, read from
// the root window so that what lies on top is in it. Its top left is the editor window's unless a
// menu or popup reaches further left or up.
void saveScreenPicture(Display* d, Window window, const std::string& path) {
    XSync(d, False);
    const Window rootWindow = DefaultRootWindow(d);
    XWindowAttributes editor{};
    if (!XGetWindowAttributes(d, window, &editor)) throw Error("cannot read the editor window's pixels");
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, rootWindow, 0, 0, &left, &top, &child);
    int right = left + editor.width, bottom = top + editor.height;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, rootWindow, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (children[i] == window || !XGetWindowAttributes(d, children[i], &a) ||
                a.map_state != IsViewable)
                continue;
            Window owner = 0;
            if (!a.override_redirect && !XGetTransientForHint(d, children[i], &owner)) continue;
            left = std::min(left, a.x), top = std::min(top, a.y);
            right = std::max(right, a.x + a.width + 2 * a.border_width);
            bottom = std::max(bottom, a.y + a.height + 2 * a.border_width);
        }
        if (children) XFree(children);
    }
    const Screen* screen = DefaultScreenOfDisplay(d);
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, WidthOfScreen(screen)), bottom = std::min(bottom, HeightOfScreen(screen));
    if (right <= left || bottom <= top) throw Error("the editor window is not on the screen");
    savePng(d, rootWindow, left, top, right - left, bottom - top, path);
}

struct Step {
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb (type's text)
};

std::vector<Step> parseSteps(const std::string& script) {
    std::vector<Step> steps;
    std::string line;
    std::string normalized = script;
    std::replace(normalized.begin(), normalized.end(), ';', '\n');
    std::istringstream lines(normalized);
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        Step step;
        std::istringstream words(line);
        words >> step.verb;
        const size_t after = line.find_first_of(" \t");
        step.rest = after == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", after));
        for (std::string w; words >> w;) step.args.push_back(w);
        steps.push_back(std::move(step));
    }
    return steps;
}

bool checkStep(const Step& s, std::string& error) {
    auto count = [&](size_t n) {
        if (s.args.size() == n) return true;
        error = "step \"" + s.verb + "\" needs " + std::to_string(n) + " argument(s)";
        return false;
    };
    if (s.verb == "move") return count(2);
    if (s.verb == "down" || s.verb == "up" || s.verb == "click" || s.verb == "wheel" || s.verb == "key" ||
        s.verb == "wait" || s.verb == "waitidle")
        return count(1);
    if (s.verb == "keydown" || s.verb == "keyup") {
        if (!count(1)) return false;
        if (XStringToKeysym(s.args[0].c_str()) != NoSymbol) return true;
        error = "unknown key \"" + s.args[0] + "\"";
        return false;
    }
    if (s.verb == "screenshot")
        return !s.rest.empty() || (error = "step \"screenshot\" needs a file name", false);
    if (s.verb == "type") return !s.rest.empty() || (error = "step \"type\" needs a text", false);
    if (s.verb == "close") return count(0);
    if (s.verb == "waitwindow" || s.verb == "nowindow")
        return !s.rest.empty() || (error = "step \"" + s.verb + "\" needs a window name", false);
    if (s.verb == "waitedit")
        return !s.rest.empty() || (error = "step \"waitedit\" needs an edit line", false);
    if (s.verb == "closebox" || s.verb == "printwindow")
        return !s.rest.empty() || (error = "step \"" + s.verb + "\" needs a window title", false);
    if (s.verb == "movein")
        return s.args.size() >= 3 || (error = "step \"movein\" needs X Y and a window title", false);
    error = "unknown input step \"" + s.verb + "\"";
    return false;
}

// The first window below `from` whose name is `title`.
Window findWindow(Display* d, Window from, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, from, &name) && name) {
        const bool same = title == name;
        XFree(name);
        if (same) return from;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, from, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = findWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

int toInt(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}

// How long a step waits for what it waits for before the script goes on without it.
constexpr int kStepWaitMs = 15000;

// Plays the steps with XTest from a connection of its own, so that it goes on while the editor
// holds the host's thread in a mouse loop. `idleCalls` counts the idle calls the editor has had.
// False when a waitedit or waitidle step ran out of time or a step's window never showed (the
// script stops at that step).
bool playSteps(const std::vector<Step>& steps, Window window, std::atomic<bool>& closeRequested,
               const Plugin& plugin, const std::atomic<long>& idleCalls) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "vsthost: the input script cannot reach the X display\n");
        return false;
    }
    std::vector<KeyCode> held;
    bool waitsMet = true;
    auto pause = [&](int ms) {
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    auto pressKey = [&](KeySym sym, bool shift) {
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (code == 0) return;
        const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(d, shiftCode, True, 0);
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        if (shift) XTestFakeKeyEvent(d, shiftCode, False, 0);
        pause(15);
    };
    // Set once a step missed what it waited for: the steps after it are not played (they would act
    // on what is not there and hide the first miss behind later ones).
    bool stopped = false;
    // A window of this name that is on the screen now, or 0.
    auto shownWindow = [&](const std::string& name) -> Window {
        const Window w = findWindow(d, DefaultRootWindow(d), name);
        XWindowAttributes a{};
        return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable ? w : 0;
    };
    // A window of this name once it shows (at most 15 s). When none did, the step fails the run
    // there and then, saying which window it waited for.
    auto waitForWindow = [&](const Step& step, const std::string& name) -> Window {
        for (int i = 0; i < kStepWaitMs / 10; ++i) {
            if (const Window w = shownWindow(name)) {
                pause(20);
                return w;
            }
            pause(10);
        }
        std::fprintf(stderr,
                     "vsthost: step \"%s %s\" failed: no window \"%s\" showed within %d ms; the "
                     "steps after it are not played\n",
                     step.verb.c_str(), step.rest.c_str(), name.c_str(), kStepWaitMs);
        waitsMet = false;
        stopped = true;
        return 0;
    };
    // Waits (at most 15 s) until `done`; says on stderr when it never was.
    auto waitUntil = [&](const std::string& what, auto done) {
        for (int i = 0; i < kStepWaitMs / 5; ++i) {
            if (done()) return;
            pause(5);
        }
        std::fprintf(stderr, "vsthost: %s: still waiting after %d ms, going on\n", what.c_str(), kStepWaitMs);
        waitsMet = false;
    };
    std::map<std::string, size_t> editsAwaited;  // per edit line, how many the script has waited for
    // Input starts once the editor's window shows inside the host's (at most a few seconds).
    for (int i = 0; i < 500; ++i) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shown = false;
        if (XQueryTree(d, window, &root, &parent, &children, &count)) {
            for (unsigned c = 0; c < count && !shown; ++c) {
                XWindowAttributes a{};
                shown = XGetWindowAttributes(d, children[c], &a) && a.map_state == IsViewable;
            }
            if (children) XFree(children);
        }
        if (shown) break;
        pause(10);
    }
    pause(100);
    for (const Step& s : steps) {
        if (stopped) break;
        if (s.verb == "move") {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d, window, DefaultRootWindow(d), toInt(s.args[0]), toInt(s.args[1]), &x, &y,
                                  &child);
            XTestFakeMotionEvent(d, -1, x, y, 0);
            pause(40);
        } else if (s.verb == "movein") {
            // A point of another window (a popup of the editor), wherever it was placed.
            std::istringstream words(s.rest);
            std::string x0, y0, title;
            words >> x0 >> y0;
            std::getline(words >> std::ws, title);
            if (const Window target = waitForWindow(s, title)) {
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(d, target, DefaultRootWindow(d), toInt(s.args[0]), toInt(s.args[1]), &x,
                                      &y, &child);
                XTestFakeMotionEvent(d, -1, x, y, 0);
            }
            pause(40);
        } else if (s.verb == "printwindow") {
            // "window TITLE at X,Y size W x H": where a window of the editor shows on the screen.
            if (const Window target = waitForWindow(s, s.rest)) {
                XWindowAttributes a{};
                int x = 0, y = 0;
                Window child = 0;
                XGetWindowAttributes(d, target, &a);
                XTranslateCoordinates(d, target, DefaultRootWindow(d), 0, 0, &x, &y, &child);
                std::printf("window %s at %d,%d size %dx%d\n", s.rest.c_str(), x, y, a.width, a.height);
                std::fflush(stdout);
            }
        } else if (s.verb == "down" || s.verb == "up") {
            XTestFakeButtonEvent(d, static_cast<unsigned>(toInt(s.args[0])), s.verb == "down", 0);
            pause(40);
        } else if (s.verb == "click") {
            // Press and release in one go: the release is queued before the editor reads the press.
            XTestFakeButtonEvent(d, static_cast<unsigned>(toInt(s.args[0])), True, 0);
            XTestFakeButtonEvent(d, static_cast<unsigned>(toInt(s.args[0])), False, 0);
            pause(60);
        } else if (s.verb == "wheel") {
            const int n = toInt(s.args[0]);
            for (int i = 0; i < std::abs(n); ++i) {
                XTestFakeButtonEvent(d, n > 0 ? 4 : 5, True, 0);
                XTestFakeButtonEvent(d, n > 0 ? 4 : 5, False, 0);
                pause(30);
            }
        } else if (s.verb == "key") {
            pressKey(XStringToKeysym(s.args[0].c_str()), false);
        } else if (s.verb == "keydown" || s.verb == "keyup") {
            // A key held across the steps that follow (a modifier for a click or a drag).
            const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(s.args[0].c_str()));
            if (code != 0) {
                const bool down = s.verb == "keydown";
                XTestFakeKeyEvent(d, code, down ? True : False, 0);
                if (down)
                    held.push_back(code);
                else
                    held.erase(std::remove(held.begin(), held.end(), code), held.end());
            }
            pause(30);
        } else if (s.verb == "screenshot") {
            pause(60);
            try {
                saveScreenPicture(d, window, s.rest);
            } catch (const Error& e) {
                std::fprintf(stderr, "vsthost: %s\n", e.what());
            }
        } else if (s.verb == "type") {
            for (char c : s.rest) {
                char name[2] = {c, 0};
                KeySym sym = c == ' '   ? XK_space
                             : c == ',' ? XK_comma
                             : c == '.' ? XK_period
                             : c == '-' ? XK_minus
                                        : XStringToKeysym(name);
                pressKey(sym, c >= 'A' && c <= 'Z');
            }
        } else if (s.verb == "wait") {
            pause(toInt(s.args[0]));
        } else if (s.verb == "waitwindow") {
            waitForWindow(s, s.rest);
        } else if (s.verb == "waitedit") {
            // One more of this edit line than the script waited for before.
            const size_t wanted = ++editsAwaited[s.rest];
            waitUntil(s.verb + " " + s.rest, [&] {
                const std::vector<HostCall> calls = plugin.calls();
                return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const HostCall& c) {
                           return editLine(c) == s.rest;
                       })) >= wanted;
            });
        } else if (s.verb == "nowindow") {
            // Once the editor has taken the input so far (as waitidle 3: a whole idle call began
            // and ended after it), no window of that name may be on the screen.
            XSync(d, False);
            const long until = idleCalls + 3;
            waitUntil(s.verb + " " + s.rest, [&] { return idleCalls >= until; });
            if (shownWindow(s.rest) != 0) {
                std::fprintf(stderr,
                             "vsthost: step \"nowindow %s\" failed: a window \"%s\" shows; the steps "
                             "after it are not played\n",
                             s.rest.c_str(), s.rest.c_str());
                waitsMet = false;
                stopped = true;
            }
        } else if (s.verb == "waitidle") {
            // The input sent so far has reached the server; then the editor gets N idle calls to take it.
            XSync(d, False);
            const long until = idleCalls + toInt(s.args[0]);
            waitUntil(s.verb + " " + s.args[0], [&] { return idleCalls >= until; });
        } else if (s.verb == "closebox") {
            // What a window manager sends when the user clicks a window's close box.
            if (const Window target = waitForWindow(s, s.rest)) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = target;
                event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
                XSendEvent(d, target, False, NoEventMask, &event);
            }
            pause(80);
        } else if (s.verb == "close") {
            closeRequested = true;
            pause(100);
        }
    }
    // Keys the script left down go up: the X server would keep them held for everyone.
    for (const KeyCode code : held) XTestFakeKeyEvent(d, code, False, 0);
    pause(100);
    XCloseDisplay(d);
    return waitsMet;
}

// Windows of the editor may go while the script looks at them (a menu closing): such errors of the
// host's own requests are not worth ending the host for.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

DisplayKeeper::DisplayKeeper() : display_(XOpenDisplay(nullptr)) {}

DisplayKeeper::~DisplayKeeper() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool parseInputScript(const std::string& script, std::string& error) {
    for (const Step& s : parseSteps(script))
        if (!checkStep(s, error)) return false;
    return true;
}

bool runEditor(Plugin& plugin, const EditorOptions& options) {
    ERect rect{};
    if (!plugin.editorRect(rect)) throw Error("the plug-in has no editor");
    XSetErrorHandler(ignoreXError);
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) throw Error("no X display (set DISPLAY, or run under xvfb-run)");
    Display* d = display.get();
    auto width = [&] { return std::max(1, rect.right - rect.left); };
    auto height = [&] { return std::max(1, rect.bottom - rect.top); };

    const Window window = XCreateSimpleWindow(
        d, DefaultRootWindow(d), options.x, options.y, static_cast<unsigned>(width()),
        static_cast<unsigned>(height()), 0, BlackPixel(d, DefaultScreen(d)), BlackPixel(d, DefaultScreen(d)));
    const std::string title = plugin.effectName().empty() ? "vsthost" : plugin.effectName();
    XStoreName(d, window, title.c_str());
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, window, &deleteWindow, 1);
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    for (XEvent event;;) {
        XNextEvent(d, &event);
        if (event.type == MapNotify && event.xmap.window == window) break;
    }

    // The editor may ask for another size while it opens (sizeWindow) or know its size only then.
    plugin.onSizeWindow = [&](int w, int h) {
        rect = ERect{0, 0, static_cast<VstInt16>(h), static_cast<VstInt16>(w)};
        XResizeWindow(d, window, static_cast<unsigned>(width()), static_cast<unsigned>(height()));
        return true;
    };
    // Some editors answer 0 although they opened, so the answer is not taken as failure.
    plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
    ERect opened{};
    if (plugin.editorRect(opened) &&
        (opened.right - opened.left != width() || opened.bottom - opened.top != height())) {
        rect = opened;
        XResizeWindow(d, window, static_cast<unsigned>(width()), static_cast<unsigned>(height()));
    }

    if (options.placed) {
        XSync(d, False);
        XWindowAttributes attributes{};
        int screenX = 0, screenY = 0;
        Window child = 0;
        if (XGetWindowAttributes(d, window, &attributes) &&
            XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &screenX, &screenY, &child))
            std::cout << "window " << screenX << " " << screenY << " " << attributes.width << " "
                      << attributes.height << std::endl;
    }

    // The host closes the editor the way a host does: effEditClose, then its window goes. This may
    // happen from inside the editor's mouse loop (it gives the host idle calls there).
    bool editorOpen = true;
    bool windowGone = false;
    double closeMs = 0.0, longestIdleMs = 0.0;
    long timedIdles = 0;
    std::atomic<bool> closeRequested{false};
    auto closeEditor = [&] {
        if (!editorOpen) return;
        editorOpen = false;
        const auto before = std::chrono::steady_clock::now();
        plugin.dispatch(effEditClose);
        closeMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        XDestroyWindow(d, window);
        XSync(d, False);
        windowGone = true;
    };
    std::atomic<long> idleCalls{0};
    plugin.onHostIdle = [&] {
        ++idleCalls;
        if (closeRequested) closeEditor();
    };
    std::string scriptError;
    if (!parseInputScript(options.input, scriptError)) throw Error(scriptError);
    std::atomic<bool> scriptDone{options.input.empty()};
    bool waitsMet = true;
    std::thread player;
    if (!options.input.empty()) {
        player = std::thread([&, steps = parseSteps(options.input)] {
            waitsMet = playSteps(steps, window, closeRequested, plugin, idleCalls);
            scriptDone = true;
        });
    }

    const auto start = std::chrono::steady_clock::now();
    int settleTicks = options.input.empty() ? 0 : 4;
    bool closed = false;
    while (!closed && editorOpen) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                closed = true;
        }
        if (closeRequested) closeEditor();
        if (!editorOpen) break;
        const auto before = std::chrono::steady_clock::now();
        plugin.dispatch(effEditIdle);
        longestIdleMs = std::max(
            longestIdleMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        ++timedIdles;
        ++idleCalls;
        plugin.idle();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool timeUp = options.seconds > 0.0 && elapsed >= options.seconds;
        // After the script, a few more idle calls let the editor take the last of its input.
        if (scriptDone && settleTicks > 0) --settleTicks;
        if (scriptDone && settleTicks == 0 && (timeUp || (options.seconds <= 0.0 && !options.input.empty())))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(options.idleMilliseconds));
    }
    if (player.joinable()) player.join();
    std::string failure;
    if (!options.screenshot.empty() && !closed && editorOpen) {
        try {
            saveScreenPicture(d, window, options.screenshot);
        } catch (const Error& e) {
            failure = e.what();
        }
    }
    closeEditor();
    if (options.timeCalls) {
        std::printf("longest effEditIdle %.2f ms over %ld calls\neffEditClose %.2f ms\n", longestIdleMs,
                    timedIdles, closeMs);
        std::fflush(stdout);
    }
    plugin.onSizeWindow = nullptr;
    plugin.onHostIdle = nullptr;
    if (!windowGone) XDestroyWindow(d, window);
    XSync(d, False);
    if (!failure.empty()) throw Error(failure);
    return waitsMet;
}

}  // namespace vsthost
