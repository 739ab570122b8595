// The one-line text field of the X11 backend, drawn by the kit itself: a small window over the
// field's rectangle with caret, selection, cursor keys, Home/End, Backspace/Delete and UTF-8
// input through the input method. The value-entry box uses the same field.
#pragma once

#include "platform/vstgui/CPlatform.h"
#include "platform/vstgui/FallbackText.h"
#include "platform/vstgui/x11/X11Connection.h"

#include <cairo.h>

#include <functional>
#include <string>

namespace x11 {

class Frame;

// Text, caret and selection of a one-line field; positions are byte offsets on UTF-8 boundaries.
class LineText {
public:
    const std::string& text() const { return value; }
    void setText(const std::string& text);
    void selectAll();
    // Inserts typed characters in place of the selection, as far as the limit (in characters) allows.
    void insert(const std::string& utf8);
    void backspace();
    void deleteForward();
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void home(bool extend);
    void end(bool extend);
    void setCaret(size_t position, bool extend);
    size_t caret() const { return caretAt; }
    size_t selectionStart() const { return std::min(caretAt, anchor); }
    size_t selectionEnd() const { return std::max(caretAt, anchor); }
    bool hasSelection() const { return caretAt != anchor; }
    void setLimit(size_t characters) { limit = characters; }

private:
    void eraseSelection();
    std::string value;
    size_t caretAt = 0;
    size_t anchor = 0;
    size_t limit = 255;
};

// A window showing a LineText. ends(true) on Return, Tab, Up or Down, ends(false) on Escape;
// focusLost on loss of the keyboard focus.
class EditWindow : public EventTarget {
public:
    // parent: the frame's window (a field over the frame) or the root (a borderless box of its own).
    // name: the window's name while it has the focus (scripted tests wait for it).
    EditWindow(Connection& connection, Window parent, bool overrideRedirect, const char* name);
    ~EditWindow() override;

    Window window() const { return win; }
    LineText& line() { return content; }
    void setStyle(const CTextEditStyle& style);
    void place(int x, int y, int width, int height);
    void show();
    void hide();
    bool isVisible() const { return visible; }
    void takeFocus();
    void redraw();
    // Width of text in the style's font, in pixels.
    double textWidth(const std::string& text);

    std::function<void(bool accepted)> ends;
    std::function<void()> focusLost;

    void handleEvent(XEvent& event) override;

private:
    void key(XKeyEvent& event);
    void setFont(cairo_t* cr);
    kittext::FontRequest textFont() const;

    Connection& conn;
    const char* name;
    Window win = 0;
    cairo_surface_t* surface = nullptr;
    XIM im = nullptr;
    XIC ic = nullptr;
    LineText content;
    CTextEditStyle style;
    int width = 1, height = 1;
    double scroll = 0;
    bool visible = false;
    bool focused = false;
};

// The kit's text field (IPlatformTextEdit) on an EditWindow inside the frame's window.
class TextEdit : public IPlatformTextEdit {
public:
    TextEdit(Frame& frame, ITextEditListener& listener);
    ~TextEdit() override;
    void show(const CRect& frameRect, const CTextEditStyle& style) override;
    void hide() override;
    bool isVisible() const override;
    void setText(const std::string& text) override;
    std::string getText() const override;
    void focusAndSelectAll() override;

private:
    void end(bool accepted);
    Frame& frame;
    ITextEditListener& listener;
    std::unique_ptr<EditWindow> edit;
    std::string pendingText;
};

}  // namespace x11
