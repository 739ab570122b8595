/*
 * Edits a line of UTF-8 text in memory and shows it in a small X window painted with cairo. Key
 * and mouse events reach EditWindow, which changes its LineText and then repaints the whole field
 * from it; LineText knows nothing of X. TextEdit creates the EditWindow on its first show and
 * keeps it for later ones. Return, Escape and loss of focus travel back through the ends and
 * focusLost callbacks to TextEdit::end, which tells the listener only while the field is visible.
 * A window has to be shown before it can take the focus.
 */
#include "platform/vstgui/x11/X11TextEdit.h"

#include "platform/vstgui/x11/X11Frame.h"

#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>

namespace x11 {

namespace {

// True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx. In C3 A9
// (é) the first byte masks to C0 and the second to 80, so only A9 is a continuation.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts the bytes that start a character: "é1" has three bytes and gives 2.
size_t countCharacters(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

// Text from an input method or a key, cut at the first control character.
std::string printable(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count
        // as below 32 and cut the text.
        if (static_cast<unsigned char>(c) < 32 || c == 127) break;
        out.push_back(c);
    }
    return out;
}

}  // namespace

// ---- LineText --------------------------------------------------------------------------------

void LineText::setText(const std::string& text) {
    // The limit is not applied here, so a text set by the program may be longer than what can be
    // typed.
    value = text;
    caretAt = anchor = value.size();
}

void LineText::selectAll() {
    anchor = 0;
    caretAt = value.size();
}

// With no selection both ends are equal, nothing is erased and the caret stays where it is.
void LineText::eraseSelection() {
    const size_t from = selectionStart(), to = selectionEnd();
    value.erase(from, to - from);
    caretAt = anchor = from;
}

void LineText::insert(const std::string& utf8) {
    // Erased before counting, so replaced characters make room: with a limit of 5 and two of five
    // characters selected, two new ones fit.
    eraseSelection();
    std::string piece = printable(utf8);
    const size_t have = countCharacters(value);
    // Also protects the subtraction below: a text set longer than the limit would make the
    // unsigned room wrap to a huge number.
    if (have >= limit) return;
    // Whole characters only, as many as the limit leaves room for.
    size_t room = limit - have, cut = 0;
    // Each pass takes one whole character. With room for 1 and "éx" typed, next goes to 2, cut
    // becomes 2 and room 0; the next pass stops, so "é" is inserted and the caret moves on by two
    // bytes.
    while (cut < piece.size()) {
        size_t next = cut + 1;
        while (next < piece.size() && isContinuation(piece[next])) ++next;
        if (room == 0) break;
        --room;
        cut = next;
    }
    piece.resize(cut);
    value.insert(caretAt, piece);
    caretAt = anchor = caretAt + piece.size();
}

void LineText::backspace() {
    if (hasSelection()) return eraseSelection();
    if (caretAt == 0) return;
    // Steps back over continuation bytes to the start of the character. In "aé" with the caret at
    // 3, from goes from 2 to 1 and both bytes of é are erased.
    size_t from = caretAt - 1;
    while (from > 0 && isContinuation(value[from])) --from;
    value.erase(from, caretAt - from);
    caretAt = anchor = from;
}

void LineText::deleteForward() {
    if (hasSelection()) return eraseSelection();
    if (caretAt >= value.size()) return;
    // Finds the start of the next character, so that a character of several bytes goes as a whole;
    // the caret does not move.
    size_t to = caretAt + 1;
    while (to < value.size() && isContinuation(value[to])) ++to;
    value.erase(caretAt, to - caretAt);
}

void LineText::moveLeft(bool extend) {
    // Without Shift a selection collapses to its left edge and the caret moves no further;
    // moveRight does the same with the right edge.
    if (!extend && hasSelection()) return setCaret(selectionStart(), false);
    size_t p = caretAt;
    if (p > 0) --p;
    while (p > 0 && isContinuation(value[p])) --p;
    setCaret(p, extend);
}

void LineText::moveRight(bool extend) {
    if (!extend && hasSelection()) return setCaret(selectionEnd(), false);
    size_t p = caretAt;
    if (p < value.size()) ++p;
    while (p < value.size() && isContinuation(value[p])) ++p;
    setCaret(p, extend);
}

void LineText::home(bool extend) {
    setCaret(0, extend);
}

void LineText::end(bool extend) {
    setCaret(value.size(), extend);
}

// Every caret movement by key or mouse ends here. A position past the end is clamped and one
// inside a character moves back to its start; with extend the anchor stays, so the selection grows
// or shrinks from it.
void LineText::setCaret(size_t position, bool extend) {
    caretAt = std::min(position, value.size());
    while (caretAt > 0 && caretAt < value.size() && isContinuation(value[caretAt])) --caretAt;
    if (!extend) anchor = caretAt;
}

// ---- EditWindow ------------------------------------------------------------------------------

EditWindow::EditWindow(Connection& c, Window parent, bool overrideRedirect, const char* n)
    : conn(c), name(n) {
    Display* d = conn.display();
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                            FocusChangeMask | StructureNotifyMask | Button1MotionMask;
    attributes.override_redirect = overrideRedirect ? True : False;
    // Without a background the server does not clear the window before an exposure, so the old
    // picture stays until redraw paints over it.
    attributes.background_pixmap = None;
    // Starts at 1 by 1 because X allows no zero size; place gives the real one. Only the
    // override-redirect box gets a border.
    win = XCreateWindow(d, parent, 0, 0, 1, 1, overrideRedirect ? 1 : 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWEventMask | CWOverrideRedirect | CWBackPixmap, &attributes);
    XWindowAttributes own{};
    // CopyFromParent leaves the visual unknown here, and cairo needs the actual one to write
    // pixels in the right format.
    XGetWindowAttributes(d, win, &own);
    surface = cairo_xlib_surface_create(d, win, own.visual, 1, 1);
    conn.add(win, this);
    // Both the input method and its context may be null; key then falls back to the plain lookup.
    im = XOpenIM(d, nullptr, nullptr, nullptr);
    if (im)
        ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win,
                       XNFocusWindow, win, nullptr);
}

EditWindow::~EditWindow() {
    Display* d = conn.display();
    ErrorTrap trap(d);
    // Dependents go first: the context before its input method, and the cairo surface before the
    // window it draws on.
    if (ic) XDestroyIC(ic);
    if (im) XCloseIM(im);
    cairo_surface_destroy(surface);
    XDestroyWindow(d, win);
    conn.remove(win);
    trap.failed();
}

void EditWindow::setStyle(const CTextEditStyle& s) {
    style = s;
    content.setLimit(style.maxLength);
}

void EditWindow::place(int x, int y, int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    XMoveResizeWindow(conn.display(), win, x, y, unsigned(width), unsigned(height));
    // cairo does not notice that an X window was resized; without this call it would go on
    // clipping to the old size.
    cairo_xlib_surface_set_size(surface, width, height);
}

void EditWindow::show() {
    // Set before redraw, which does nothing for a hidden field.
    visible = true;
    XMapRaised(conn.display(), win);
    redraw();
    XFlush(conn.display());
}

void EditWindow::hide() {
    // Cleared before unmapping, because losing the window also takes its focus: the FocusOut that
    // follows finds visible false and does not report the end of the edit again.
    visible = false;
    focused = false;
    if (ic) XUnsetICFocus(ic);
    ErrorTrap trap(conn.display());
    XStoreName(conn.display(), win, "");
    XUnmapWindow(conn.display(), win);
    trap.failed();
}

void EditWindow::takeFocus() {
    Display* d = conn.display();
    ErrorTrap trap(d);
    // The window must be viewable before it can take the focus (a busy server may take a while).
    for (int i = 0; i < 1000; ++i) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, win, &a);
        if (a.map_state == IsViewable) break;
        conn.waitForEvent(2);
    }
    XSetInputFocus(d, win, RevertToParent, CurrentTime);
    if (ic) XSetICFocus(ic);
    // The name appears only if no X error was caught, so it signals that the focus request went
    // through; hide empties it again.
    if (!trap.failed()) XStoreName(d, win, name);
    XFlush(d);
}

kittext::FontRequest EditWindow::textFont() const {
    return {style.fontFamily.empty() ? "Liberation Sans" : style.fontFamily.c_str()};
}

void EditWindow::setFont(cairo_t* cr) {
    kittext::selectFont(cr, textFont(), double(std::max<long>(1, style.fontSize)));
}

// Measures on a throwaway 1 by 1 surface with the same font set-up as redraw, so nothing on the
// window is touched.
double EditWindow::textWidth(const std::string& text) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    setFont(cr);
    const cairo_text_extents_t extents = kittext::textExtents(cr, textFont(), text);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return extents.x_advance;
}

void EditWindow::redraw() {
    if (!visible) return;
    {
        WindowPainter painter(surface, width, height);
        cairo_t* cr = painter.context();
        auto rgb = [&](const CColor& c) {
            cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
        };
        rgb(style.backColor);
        cairo_paint(cr);
        setFont(cr);
        const std::string& text = content.text();
        // Measured before placing the line, since the width decides between alignment and
        // scrolling.
        const cairo_text_extents_t all = kittext::textExtents(cr, textFont(), text);
        cairo_font_extents_t font{};
        cairo_font_extents(cr, &font);
        auto advance = [&](size_t bytes) {
            return kittext::textExtents(cr, textFont(), text.substr(0, bytes)).x_advance;
        };
        const double margin = 2;
        double x = margin;
        // In a field 100 wide, text narrower than 96 is aligned: with an advance of 40 it starts
        // at 30 when centred and at 58 when right-aligned.
        if (all.x_advance < width - 2 * margin) {
            if (style.horizontalAlign == 1) x = (width - all.x_advance) / 2;
            if (style.horizontalAlign == 2) x = width - margin - all.x_advance;
            scroll = 0;
        } else {
            // Longer than the field: scroll so that the caret stays in view.
            const double caretX = advance(content.caret());
            // For width 100 and a caret at 150, scroll becomes 54 and x is -52, which puts the
            // caret at 98. If the caret then moves to 30, it would lie left of the view, so scroll
            // becomes 30 and the caret shows at 2. In between, scroll keeps its value and the text
            // stands still.
            if (caretX - scroll > width - 2 * margin) scroll = caretX - (width - 2 * margin);
            if (caretX - scroll < 0) scroll = caretX;
            x = margin - scroll;
        }
        // Centres the font's full height, not the height of this text, so the baseline does not
        // jump while typing. Height 20, ascent 12 and descent 4 give 14, with the line reaching
        // from 2 to 18.
        const double baseline = (height + font.ascent - font.descent) / 2;
        if (content.hasSelection()) {
            const double from = x + advance(content.selectionStart()),
                         to = x + advance(content.selectionEnd());
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
            cairo_rectangle(cr, from, 1, to - from, height - 2);
            cairo_fill(cr);
        }
        rgb(style.textColor);
        cairo_move_to(cr, x, baseline);
        kittext::showText(cr, textFont(), text);
        if (content.hasSelection()) {
            // The selected part again in white over its highlight.
            const double from = x + advance(content.selectionStart()),
                         to = x + advance(content.selectionEnd());
            // The whole line is drawn again from the same origin and clipped to the selection, so
            // its glyphs fall exactly on those already there. The restore lifts the clip.
            cairo_save(cr);
            cairo_rectangle(cr, from, 0, to - from, height);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, x, baseline);
            kittext::showText(cr, textFont(), text);
            cairo_restore(cr);
        } else if (focused) {
            // A line one pixel wide must be centred on a half coordinate to fill a single column;
            // on a whole one it would smear over two.
            const double caretX = std::floor(x + advance(content.caret())) + 0.5;
            rgb(style.textColor);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, caretX, 2);
            cairo_line_to(cr, caretX, height - 2);
            cairo_stroke(cr);
        }
    }
    XFlush(conn.display());
}

// Turns a key press into a symbol, some text or both. Symbols that edit or end the field are
// handled first and only the remaining text is inserted.
void EditWindow::key(XKeyEvent& event) {
    KeySym sym = NoSymbol;
    char buffer[64] = {};
    int length = 0;
    if (ic) {
        Status status = 0;
        // One byte is held back for the terminator written below.
        length = Xutf8LookupString(ic, &event, buffer, sizeof buffer - 1, &sym, &status);
        if (status == XLookupNone) return;
        // On overflow the returned length is the size needed, not what was stored, and would index
        // past the buffer; the text is dropped instead.
        if (status == XBufferOverflow) length = 0;
        // The lookup sets no symbol for this status, as with text composed by an input method, so
        // the text goes straight to the default case.
        if (status == XLookupChars) sym = NoSymbol;
    } else {
        length = XLookupString(&event, buffer, sizeof buffer - 1, &sym, nullptr);
        // Latin-1 from the plain lookup becomes UTF-8.
        std::string utf8;
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(buffer[i]);
            if (c < 0x80) {
                utf8.push_back(char(c));
            } else {
                // Latin-1 codes from 0x80 need two UTF-8 bytes: E9 (é) becomes C3 from its top two
                // bits and A9 from the lower six.
                utf8.push_back(char(0xC0 | (c >> 6)));
                utf8.push_back(char(0x80 | (c & 0x3F)));
            }
        }
        length = int(std::min(utf8.size(), sizeof buffer - 1));
        std::copy(utf8.begin(), utf8.begin() + length, buffer);
    }
    buffer[std::max(0, length)] = 0;
    const bool shift = event.state & ShiftMask;
    const bool control = event.state & ControlMask;
    switch (sym) {
        case XK_Return:
        case XK_KP_Enter:
        // A one-line field has no use for these: they move on from it, taking what was typed.
        case XK_Tab:
        case XK_ISO_Left_Tab:
        case XK_KP_Tab:
        case XK_Up:
        case XK_KP_Up:
        case XK_Down:
        case XK_KP_Down:
            // These cases return instead of reaching the redraw below, so nothing of this object
            // is touched after the callback has run.
            if (ends) ends(true);
            return;
        case XK_Escape:
            if (ends) ends(false);
            return;
        case XK_BackSpace:
            content.backspace();
            break;
        case XK_Delete:
        case XK_KP_Delete:
            content.deleteForward();
            break;
        case XK_Left:
        case XK_KP_Left:
            content.moveLeft(shift);
            break;
        case XK_Right:
        case XK_KP_Right:
            content.moveRight(shift);
            break;
        case XK_Home:
        case XK_KP_Home:
            content.home(shift);
            break;
        case XK_End:
        case XK_KP_End:
            content.end(shift);
            break;
        case XK_a:
        case XK_A:
            if (control) {
                content.selectAll();
                break;
            }
            [[fallthrough]];
        default:
            // Ctrl combinations often carry a control character as text; they are ignored here.
            if (length > 0 && !control) content.insert(buffer);
            break;
    }
    redraw();
}

void EditWindow::handleEvent(XEvent& event) {
    switch (event.type) {
        case Expose:
            // Exposures come in series with a falling count. As redraw paints the whole field, one
            // pass at the last is enough.
            if (event.xexpose.count == 0) redraw();
            break;
        case KeyPress:
            key(event.xkey);
            break;
        case FocusIn:
            focused = true;
            if (ic) XSetICFocus(ic);
            redraw();
            break;
        case FocusOut:
            // A keyboard grab, such as that of a menu, or focus passing to a child window is not
            // the user leaving the field, so the edit goes on.
            if (event.xfocus.mode == NotifyGrab || event.xfocus.detail == NotifyInferior ||
                event.xfocus.detail == NotifyPointer)
                break;
            focused = false;
            if (ic) XUnsetICFocus(ic);
            if (visible && focusLost) focusLost();
            break;
        case ButtonPress:
            // Wheel notches over the field stay with it; a click places the caret.
            if (event.xbutton.button == Button1) {
                const std::string& text = content.text();
                size_t best = 0;
                double bestDistance = 1e9;
                const double offset = event.xbutton.x - 2 + scroll;
                // Tries every character boundary, including the end of the text, and keeps the
                // nearest; a tie keeps the earlier one. With two characters of 10 pixels and an
                // offset of 12, the distances are 12, 2 and 8, so the caret goes between them.
                for (size_t i = 0; i <= text.size(); ++i) {
                    if (i < text.size() && isContinuation(text[i])) continue;
                    const double d = std::abs(textWidth(text.substr(0, i)) - offset);
                    if (d < bestDistance) bestDistance = d, best = i;
                }
                content.setCaret(best, event.xbutton.state & ShiftMask);
                takeFocus();
                redraw();
            }
            break;
        default:
            break;
    }
}

// ---- TextEdit --------------------------------------------------------------------------------

TextEdit::TextEdit(Frame& f, ITextEditListener& l) : frame(f), listener(l) {}

TextEdit::~TextEdit() = default;

// The line is filled from pendingText each time, so text typed during an earlier show is replaced
// by what setText last gave.
void TextEdit::show(const CRect& r, const CTextEditStyle& style) {
    if (frame.isDestroyed()) return;
    if (!edit) {
        edit = std::make_unique<EditWindow>(frame.connection(), frame.window(), false, "Text field");
        // Both callbacks capture this, which holds because edit is owned here and goes away with
        // this object. Loss of focus counts as accepting the text.
        edit->ends = [this](bool accepted) { end(accepted); };
        edit->focusLost = [this] { end(true); };
    }
    edit->setStyle(style);
    edit->line().setText(pendingText);
    edit->place(int(r.left), int(r.top), int(r.width()), int(r.height()));
    edit->show();
}

void TextEdit::hide() {
    if (edit) edit->hide();
}

bool TextEdit::isVisible() const {
    return edit && edit->isVisible();
}

// May be called before the first show: the text waits in pendingText until there is a window.
void TextEdit::setText(const std::string& text) {
    pendingText = text;
    if (edit) {
        edit->line().setText(text);
        edit->redraw();
    }
}

// Once a window exists its line is the source, even when hidden, so the typed text can still be
// read after the edit has ended.
std::string TextEdit::getText() const {
    return edit ? edit->line().text() : pendingText;
}

// Has no effect before the first show. The redraw comes last, to paint the new selection.
void TextEdit::focusAndSelectAll() {
    if (!edit) return;
    edit->line().selectAll();
    edit->takeFocus();
    edit->redraw();
}

void TextEdit::end(bool accepted) {
    // A listener that hides the field causes a FocusOut of its own; this test keeps one edit from
    // being reported twice.
    if (!isVisible()) return;
    listener.textEditEnded(accepted);
}

}  // namespace x11
