/*
 * Shows a popup menu as a stack of borderless X windows and runs an event loop of its own until
 * something is chosen or the menu is dismissed. The entry point at the end builds a tracker, whose
 * run opens the root level, takes the pointer and keyboard, and feeds input to its event handler
 * while other events go through the connection. Level 0 is the root, each later level was opened
 * from an item of the one before it, and keys act on the last. Choosing or dismissing only records
 * a result and a flag; the loop then ends and the destructor closes the windows.
 */
#include "platform/vstgui/x11/X11MenuPresenter.h"

#include "platform/vstgui/BoxPlacement.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/FallbackText.h"
#include "platform/vstgui/x11/X11Frame.h"

#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace x11 {

namespace {

// Pixel sizes shared by measuring, hit testing and painting. A change to how a row is drawn has to
// keep all three in step, or clicks land on the wrong item.
constexpr int kRowHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kMarkColumn = 22;
constexpr int kArrowColumn = 18;
constexpr int kScrollArrow = 14;
constexpr double kFontSize = 12;
const char* const kFontFamily = "Liberation Sans";

// Disabled items count as selectable: they can be highlighted and are reported to the observer,
// but activate and openSubmenu turn them away.
bool selectable(const CMenuPopup::Item& item) {
    return !item.separator && !(item.flags & CMenuPopup::kTitle);
}

// One shown popup: its window, where its rows lie and which is highlighted.
struct Level {
    // Not owned. The window and surface below are released by closeLevel, not by a destructor, so
    // a Level can be moved into the vector without freeing anything.
    CMenuPopup* popup = nullptr;
    Window win = 0;
    cairo_surface_t* surface = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    // Indexed like the popup's items and filled once by measure, so the item count must not change
    // while the level is open.
    std::vector<int> rowTop;  // of every item, in the unscrolled list
    int contentHeight = 0;
    int scroll = 0;  // pixels of the list above the window's top
    bool scrolls = false;
    long highlighted = -1;
    int openedFrom = -1;     // the item of the level above that opened this one
    bool opensRight = true;  // the side this level opened to, where its own submenus go first

    int viewTop() const { return scrolls ? kScrollArrow : 0; }
    // The 2 is the one-pixel border at top and bottom. A scrolling level 1080 high shows 1080 - 2
    // - 28 = 1050 pixels of list.
    int viewHeight() const { return height - 2 - (scrolls ? 2 * kScrollArrow : 0); }
    int rowHeight(long i) const { return popup->getItem(i)->separator ? kSeparatorHeight : kRowHeight; }
    // The item at a point of the window, -1 for none (the scroll arrows, the border).
    long itemAt(int px, int py) const {
        // Undoes the layout of paint: border, then arrow strip, then scroll. With scroll at 40 in
        // a scrolling level, py 15 gives 15 - 1 - 14 + 40 = 40, the third row when all rows are 20
        // high.
        if (px < 0 || px >= width || py < 1 + viewTop() || py >= 1 + viewTop() + viewHeight()) return -1;
        const int listY = py - 1 - viewTop() + scroll;
        for (long i = 0; i < popup->getItemCount(); ++i)
            if (listY >= rowTop[size_t(i)] && listY < rowTop[size_t(i)] + rowHeight(i)) return i;
        return -1;
    }
    // Takes screen coordinates and includes the border and arrow strips, so a point can be inside
    // a level while itemAt finds no item there.
    bool contains(int rx, int ry) const { return rx >= x && rx < x + width && ry >= y && ry < y + height; }
};

class Tracker : public EventTarget {
public:
    Tracker(Frame& f, CMenuObserver& o) : frame(f), conn(f.connection()), observer(o) {}
    // Closes from the deepest level up, which also takes this object off the connection as a
    // target before it goes away.
    ~Tracker() override {
        while (!levels.empty()) closeLevel();
    }

    long run(CMenuPopup& root, const CPoint& screen) {
        Display* d = conn.display();
        openLevel(&root, screen.h, screen.v, -1);
        if (levels.empty()) return -1;
        // The grab needs a viewable window; wait for the map first.
        for (int i = 0; i < 100 && !viewable(levels[0].win); ++i) conn.waitForEvent(2);
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        bool grabbed = false;
        for (int i = 0; i < 50 && !grabbed; ++i) {
            // The grab can fail while another client holds the pointer, so it is tried up to 50
            // times with a short wait between tries. Events may name any window of this client,
            // which is why the handler works from root coordinates.
            grabbed = XGrabPointer(d, levels[0].win, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime) == GrabSuccess;
            if (!grabbed) conn.waitForEvent(5);
        }
        // The popups bypass the window manager and so are not given the focus by it; the grab is
        // what brings the keys here.
        XGrabKeyboard(d, levels[0].win, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        XStoreName(d, levels[0].win, "Menu");  // once it takes input (scripted tests wait for it)
        const unsigned long opened = ticks();
        while (!done) {
            // A dispatched event or an observer may have destroyed the frame; the result is then
            // still -1 unless an item was chosen first.
            if (frame.isDestroyed()) break;
            // The wait is bounded so that autoScroll below keeps running while the pointer rests
            // and no events come.
            conn.waitForEvent(30);
            // Stops reading as soon as the menu is done, leaving later events in the queue for
            // whoever reads it next.
            while (!done && XPending(d) > 0) {
                XEvent event;
                XNextEvent(d, &event);
                // Input goes to the menus whichever of this connection's windows it names (the
                // frame's own window too: a click there is a click outside the menus).
                const int type = event.type;
                if (type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == KeyPress)
                    handleEvent(event);
                else
                    conn.dispatch(event);
            }
            autoScroll();
            // A grab that could not be had still ends: the menu never outlives the pointer leaving.
            if (!grabbed && ticks() - opened > 60000) break;
        }
        ErrorTrap trap(d);
        XUngrabPointer(d, CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
        XFlush(d);
        trap.failed();
        return result;
    }

    void handleEvent(XEvent& event) override {
        switch (event.type) {
            case Expose:
                // The server counts down a series of exposures; waiting for the last gives one
                // full redraw instead of several.
                if (event.xexpose.count == 0)
                    for (Level& level : levels)
                        if (level.win == event.xexpose.window) draw(level);
                break;
            case KeyPress:
                key(event.xkey);
                break;
            case MotionNotify:
                // From now on a button release may choose an item.
                moved = true;
                pointerAt(event.xmotion.x_root, event.xmotion.y_root);
                break;
            case ButtonPress: {
                const int rx = event.xbutton.x_root, ry = event.xbutton.y_root;
                const int levelIndex = levelAt(rx, ry);
                // Tested before the wheel buttons, so a wheel notch outside every popup closes the
                // menu too.
                if (levelIndex < 0) {
                    finish(-1);  // a click outside every popup
                    break;
                }
                Level& level = levels[size_t(levelIndex)];
                if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
                    // One notch moves the list by three rows, 60 pixels.
                    scrollBy(level, event.xbutton.button == Button4 ? -3 * kRowHeight : 3 * kRowHeight);
                    break;
                }
                // A press inside a popup arms the release as motion does, so a second click
                // without any movement still chooses.
                moved = true;
                pointerAt(rx, ry);
                break;
            }
            case ButtonRelease: {
                // Wheel notches arrive as press and release of buttons 4 and up; their releases
                // must not choose an item.
                if (event.xbutton.button > Button3) break;
                // The release of the click that opened the menu chooses nothing.
                if (!moved) break;
                const int levelIndex = levelAt(event.xbutton.x_root, event.xbutton.y_root);
                // A release outside leaves the menu open; only a press there dismisses it.
                if (levelIndex < 0) break;
                Level& level = levels[size_t(levelIndex)];
                const long item =
                    level.itemAt(event.xbutton.x_root - level.x, event.xbutton.y_root - level.y);
                if (item >= 0) activate(size_t(levelIndex), item);
                break;
            }
            default:
                break;
        }
    }

private:
    bool viewable(Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(conn.display(), w, &a) && a.map_state == IsViewable;
    }

    // Closes nothing itself, so callers further up may still use their levels after it returns.
    void finish(long chosen) {
        result = chosen;
        done = true;
    }

    // Searches from the deepest level, since a submenu may overlap the menu it came from and lies
    // on top.
    int levelAt(int rx, int ry) const {
        for (int i = int(levels.size()) - 1; i >= 0; --i)
            if (levels[size_t(i)].contains(rx, ry)) return i;
        return -1;
    }

    // Sets the row tops, content height and width. Item, separator, item gives tops 0, 20 and 28
    // and a content height of 48. The window does not exist yet, so text is measured on a scratch
    // image.
    void measure(Level& level) {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        const kittext::FontRequest font{kFontFamily};
        kittext::selectFont(cr, font, kFontSize);
        double widest = 60;
        int y = 0;
        level.rowTop.clear();
        for (long i = 0; i < level.popup->getItemCount(); ++i) {
            const CMenuPopup::Item& item = *level.popup->getItem(i);
            level.rowTop.push_back(y);
            y += item.separator ? kSeparatorHeight : kRowHeight;
            if (item.separator) continue;
            const cairo_text_extents_t e = kittext::textExtents(cr, font, item.text);
            widest = std::max(widest, e.x_advance);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        // An empty popup still gets the height of one row.
        level.contentHeight = std::max(y, kRowHeight);
        // With the minimum text width of 60 this gives 60 + 22 + 18 + 8 = 108.
        level.width = int(std::ceil(widest)) + kMarkColumn + kArrowColumn + 8;
    }

    // A menu at (x, y), kept on the screen; a submenu beside `parentMenu` (y: its item's top).
    void openLevel(CMenuPopup* popup, int x, int y, int openedFrom, const CRect* parentMenu = nullptr,
                   bool towardsRight = true) {
        Display* d = conn.display();
        observer.popupOpening(popup);  // an observer may still fill it
        Level level;
        level.popup = popup;
        level.openedFrom = openedFrom;
        // Has to follow the observer call above: the rows and window size are fixed here for as
        // long as the level is open.
        measure(level);
        const int screenWidth = DisplayWidth(d, DefaultScreen(d));
        const int screenHeight = DisplayHeight(d, DefaultScreen(d));
        level.height = level.contentHeight + 2;
        // A list taller than the screen gets the full screen height and scroll arrows; the
        // placement below then puts a root menu at y 0.
        if (level.height > screenHeight) {
            level.scrolls = true;
            level.height = screenHeight;
        }
        if (parentMenu != nullptr) {
            // May change towardsRight, which is stored in the level so that deeper submenus first
            // try the side this one ended up on.
            const CPoint at = placeSubmenu(*parentMenu, y, level.width, level.height,
                                           CRect(0, 0, screenWidth, screenHeight), &towardsRight);
            x = int(at.h);
            y = int(at.v);
        } else {
            // Shifts the menu back rather than shrinking it: 108 wide at x 1900 on a 1920 screen
            // moves to 1812. If it is wider than the screen, the clamp to 0 below keeps its left
            // edge visible.
            if (x + level.width > screenWidth) x = screenWidth - level.width;
            if (y + level.height > screenHeight) y = screenHeight - level.height;
        }
        level.opensRight = towardsRight;
        level.x = std::max(0, x);
        level.y = std::max(0, y);
        XSetWindowAttributes attributes{};
        // Keeps the window manager from decorating, moving or focusing the popup.
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        level.win = XCreateWindow(d, DefaultRootWindow(d), level.x, level.y, unsigned(level.width),
                                  unsigned(level.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
        // The window copied its visual from the root, and Cairo needs to be given the actual one.
        XWindowAttributes own{};
        XGetWindowAttributes(d, level.win, &own);
        level.surface = cairo_xlib_surface_create(d, level.win, own.visual, level.width, level.height);
        // Registered before it is mapped, because the Expose that follows the map is what first
        // paints the level.
        conn.add(level.win, this);
        // Submenus are named by depth ("Submenu 1" below the menu) for scripted tests; the menu
        // itself is named once it takes input.
        if (parentMenu != nullptr)
            XStoreName(d, level.win, ("Submenu " + std::to_string(levels.size())).c_str());
        XMapRaised(d, level.win);
        XFlush(d);
        // May reallocate the vector: a Level reference taken before openLevel must not be used
        // after it. Callers index again or use levels.back().
        levels.push_back(std::move(level));
    }

    void closeLevel() {
        Level& level = levels.back();
        ErrorTrap trap(conn.display());
        // The surface draws to the window, so it goes first.
        cairo_surface_destroy(level.surface);
        XDestroyWindow(conn.display(), level.win);
        conn.remove(level.win);
        trap.failed();
        // The reference above is dead from here on.
        levels.pop_back();
        XFlush(conn.display());
    }

    void closeBelow(size_t levelIndex) {
        while (levels.size() > levelIndex + 1) closeLevel();
    }

    void highlight(size_t levelIndex, long item) {
        Level& level = levels[levelIndex];
        // Repeated motion over one row neither redraws nor notifies the observer again.
        if (level.highlighted == item) return;
        level.highlighted = item;
        if (item >= 0) {
            observer.itemHighlighted(level.popup, item);
            // Keep the row in view.
            const int top = level.rowTop[size_t(item)];
            if (top < level.scroll) level.scroll = top;
            // Scrolls just far enough: with a view of 1050, a row at 1100 sets scroll to 1100 + 20
            // - 1050 = 70.
            if (top + kRowHeight > level.scroll + level.viewHeight())
                level.scroll = top + kRowHeight - level.viewHeight();
        }
        draw(level);
    }

    void openSubmenu(size_t levelIndex, long item) {
        Level& level = levels[levelIndex];
        const CMenuPopup::Item* entry = level.popup->getItem(item);
        if (!entry || !entry->submenu || (entry->flags & CMenuPopup::kDisabled)) return;
        // The submenu of this item is already open; rebuilding it on every motion event would lose
        // its highlight and deeper levels.
        if (levels.size() > levelIndex + 1 && levels[levelIndex + 1].openedFrom == item) return;
        closeBelow(levelIndex);
        // Screen position of the item's top. For a level at y 100 and an unscrolled item at 40 it
        // is 141; passing 140 puts the submenu's border one pixel higher, so its first row lines
        // up with the item unless placement has to shift it.
        const int rowY = level.y + 1 + level.viewTop() + level.rowTop[size_t(item)] - level.scroll;
        const CRect parentMenu(level.x, level.y, level.x + level.width, level.y + level.height);
        openLevel(entry->submenu, 0, rowY - 1, int(item), &parentMenu, level.opensRight);
    }

    // Shared by mouse release and the Return, Enter and space keys. An item with a submenu opens
    // it and never yields its own command.
    void activate(size_t levelIndex, long item) {
        const CMenuPopup::Item* entry = levels[levelIndex].popup->getItem(item);
        if (!entry || !selectable(*entry) || (entry->flags & CMenuPopup::kDisabled)) return;
        if (entry->submenu) {
            openSubmenu(levelIndex, item);
            return;
        }
        finish(entry->commandId);
    }

    void pointerAt(int rx, int ry) {
        // Stored even when it is outside every level, so that autoScroll stops once the pointer
        // leaves an arrow.
        pointer = {rx, ry};
        const int levelIndex = levelAt(rx, ry);
        // Leaving the popups keeps highlights and open submenus as they are, and so does crossing
        // a separator or title below.
        if (levelIndex < 0) return;
        Level& level = levels[size_t(levelIndex)];
        const long item = level.itemAt(rx - level.x, ry - level.y);
        if (item < 0) return;
        const CMenuPopup::Item& entry = *level.popup->getItem(item);
        if (!selectable(entry)) return;
        highlight(size_t(levelIndex), item);
        if (entry.submenu)
            openSubmenu(size_t(levelIndex), item);
        else
            closeBelow(size_t(levelIndex));
    }

    void scrollBy(Level& level, int pixels) {
        if (!level.scrolls) return;
        // With 1200 pixels of content and a view of 1050, scroll stays within 0 to 150.
        level.scroll =
            std::clamp(level.scroll + pixels, 0, std::max(0, level.contentHeight - level.viewHeight()));
        draw(level);
    }

    // While the pointer rests on a scroll arrow the list moves on.
    void autoScroll() {
        // Called once per pass of the run loop, so a busy event stream scrolls faster than the
        // bounded wait alone. The initial pointer of -1, -1 lies in no level.
        const int levelIndex = levelAt(pointer.first, pointer.second);
        if (levelIndex < 0) return;
        Level& level = levels[size_t(levelIndex)];
        if (!level.scrolls) return;
        const int py = pointer.second - level.y;
        if (py < kScrollArrow) scrollBy(level, -kRowHeight);
        if (py >= level.height - kScrollArrow) scrollBy(level, kRowHeight);
    }

    // Finds the next selectable item, wrapping at both ends: of five items, down from 4 gives (4 +
    // 1 + 5) % 5 = 0. From -1 it starts at the first or last item. It tries each item at most once
    // and returns -1 if none qualifies or the popup is empty.
    long step(const Level& level, long from, int direction) const {
        const long count = level.popup->getItemCount();
        for (long n = 0, i = from; n < count; ++n) {
            i = (i + direction + count) % count;
            if (from < 0 && n == 0) i = direction > 0 ? 0 : count - 1;
            if (selectable(*level.popup->getItem(i))) return i;
        }
        return -1;
    }

    void key(XKeyEvent& event) {
        // Index 0 reads the key without its modifiers, so Shift or Caps Lock makes no difference.
        const KeySym sym = XLookupKeysym(&event, 0);
        // Cannot underflow: Escape and Left close a level only when another remains below it.
        const size_t deepest = levels.size() - 1;
        Level& level = levels[deepest];
        switch (sym) {
            case XK_Escape:
                // Escape backs out one submenu at a time and cancels the whole menu only at the
                // root.
                if (levels.size() > 1)
                    closeLevel();
                else
                    finish(-1);
                break;
            case XK_Up:
            case XK_KP_Up:
                highlight(deepest, step(level, level.highlighted, -1));
                break;
            case XK_Down:
            case XK_KP_Down:
                highlight(deepest, step(level, level.highlighted, 1));
                break;
            case XK_Left:
            case XK_KP_Left:
                if (levels.size() > 1) closeLevel();
                break;
            case XK_Right:
            case XK_KP_Right:
                if (level.highlighted >= 0 && level.popup->getItem(level.highlighted)->submenu) {
                    openSubmenu(deepest, level.highlighted);
                    // The size check covers a disabled item, whose submenu did not open. One
                    // already opened by hovering just gets its first selectable row highlighted.
                    if (levels.size() > deepest + 1) highlight(deepest + 1, step(levels.back(), -1, 1));
                }
                break;
            case XK_Return:
            case XK_KP_Enter:
            case XK_space:
                if (level.highlighted >= 0) {
                    activate(deepest, level.highlighted);
                    // A plain item has set done by now; otherwise a submenu may have opened, and
                    // the keyboard moves into it.
                    if (!done && levels.size() > deepest + 1)
                        highlight(deepest + 1, step(levels.back(), -1, 1));
                }
                break;
            default:
                break;
        }
    }

    void draw(Level& level) {
        paint(level);
        XFlush(conn.display());
    }

    void paint(Level& level) {
        WindowPainter painter(level.surface, level.width, level.height);
        cairo_t* cr = painter.context();
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        cairo_set_line_width(cr, 1);
        // Half-pixel coordinates make the one-pixel line fill whole pixels instead of blurring
        // over two.
        cairo_rectangle(cr, 0.5, 0.5, level.width - 1, level.height - 1);
        cairo_stroke(cr);
        cairo_save(cr);
        // Keeps partly scrolled rows off the border and the arrow strips.
        cairo_rectangle(cr, 1, 1 + level.viewTop(), level.width - 2, level.viewHeight());
        cairo_clip(cr);
        // Where item 0 would start, above the window once scrolled: 1 + 14 - 40 = -25 for a scroll
        // of 40.
        const int firstY = 1 + level.viewTop() - level.scroll;
        for (long i = 0; i < level.popup->getItemCount(); ++i) {
            const int top = firstY + level.rowTop[size_t(i)];
            if (top > level.height || top + kRowHeight < 0) continue;
            const CMenuPopup::Item& item = *level.popup->getItem(i);
            if (item.separator) {
                cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
                cairo_move_to(cr, 4, top + kSeparatorHeight / 2 + 0.5);
                cairo_line_to(cr, level.width - 4, top + kSeparatorHeight / 2 + 0.5);
                cairo_stroke(cr);
                continue;
            }
            // A disabled row can be the highlighted one, yet it is drawn without the bar.
            const bool lit = i == level.highlighted && !(item.flags & CMenuPopup::kDisabled);
            if (lit) {
                cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
                cairo_rectangle(cr, 1, top, level.width - 2, kRowHeight);
                cairo_fill(cr);
            }
            if (item.flags & CMenuPopup::kDisabled)
                cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            else if (lit)
                cairo_set_source_rgb(cr, 1, 1, 1);
            else
                cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            const double mid = top + kRowHeight / 2.0;
            if (item.flags & CMenuPopup::kChecked) {
                if (item.flags & CMenuPopup::kRadio) {
                    cairo_arc(cr, kMarkColumn / 2.0, mid, 3.5, 0, 2 * M_PI);
                    cairo_fill(cr);
                } else {
                    cairo_set_line_width(cr, 2);
                    cairo_move_to(cr, 6, mid);
                    cairo_line_to(cr, 10, mid + 4);
                    cairo_line_to(cr, 16, mid - 5);
                    cairo_stroke(cr);
                    // Later separators are stroked with this same context and expect a width of 1.
                    cairo_set_line_width(cr, 1);
                }
            }
            // Item texts are often file names in any encoding; the drawn copy is cleaned, so one
            // bad name cannot put the context into an error state that blanks every later row.
            const kittext::FontRequest font{
                kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                (item.flags & CMenuPopup::kTitle) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL};
            // Selected again for each row because titles are bold.
            kittext::selectFont(cr, font, kFontSize);
            // The baseline lies 12 / 2 - 2 = 4 pixels below the middle of the row.
            cairo_move_to(cr, kMarkColumn, mid + kFontSize / 2 - 2);
            kittext::showText(cr, font, item.text);
            if (item.submenu) {
                cairo_move_to(cr, level.width - 12, mid - 4);
                cairo_line_to(cr, level.width - 8, mid);
                cairo_line_to(cr, level.width - 12, mid + 4);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        }
        // Drops the clip; the scroll arrows lie outside it.
        cairo_restore(cr);
        if (level.scrolls) {
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            const double c = level.width / 2.0;
            cairo_move_to(cr, c - 5, kScrollArrow - 4);
            cairo_line_to(cr, c + 5, kScrollArrow - 4);
            cairo_line_to(cr, c, 4);
            cairo_fill(cr);
            cairo_move_to(cr, c - 5, level.height - kScrollArrow + 4);
            cairo_line_to(cr, c + 5, level.height - kScrollArrow + 4);
            cairo_line_to(cr, c, level.height - 4);
            cairo_fill(cr);
        }
    }

    Frame& frame;
    Connection& conn;
    CMenuObserver& observer;
    std::vector<Level> levels;
    // Last pointer position in screen coordinates.
    std::pair<int, int> pointer{-1, -1};
    // False until the pointer moves or a press lands in a popup, so the release that ends the
    // opening click is ignored.
    bool moved = false;
    bool done = false;
    // Stays -1 whenever the loop ends without a choice.
    long result = -1;
};

}  // namespace

// Blocks until the menu ends and returns the chosen item's command id, or -1. The tracker is
// local, so its windows are closed before the caller acts on the result.
long MenuPresenter::track(CMenuPopup& root, const CPoint& whereInFrame, CMenuObserver& observer) {
    if (frame.isDestroyed()) return -1;
    const CPoint screen = frame.toScreen(whereInFrame);
    Tracker tracker(frame, observer);
    return tracker.run(root, screen);
}

}  // namespace x11
