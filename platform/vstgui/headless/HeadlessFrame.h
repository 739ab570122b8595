// The headless backend: a frame with no window. Tests drive it with scripted presses, moves and
// releases (with modifiers) and a fake millisecond clock, answer its popup menus, file dialogs
// and text fields from scripts, and read its picture back (pixels or a PNG file).
#pragma once

#include "platform/os/modal_dialog.h"
#include "platform/vstgui/CPlatform.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFrame;

namespace headless {

std::unique_ptr<IPlatformFrame> createHeadlessFrame(CFrame& frame, void* parentWindow);

// One state of the pointer: where it is and which buttons and modifiers are down.
struct PointerState {
    CPoint where;
    long buttons = 0;
};

// Answers popup menus from a queue of choices, each a path of item texts from the root.
class ScriptedMenuPresenter : public IMenuPresenter {
public:
    struct ShownItem {
        std::string text;
        unsigned flags = 0;
        bool separator = false;
        bool submenu = false;
        std::vector<ShownItem> children;
    };

    // The next showing picks this path ({"Factory", "Rooms", "Small"}); an empty path cancels.
    void choose(std::vector<std::string> path) { choices.push_back(std::move(path)); }
    long track(CMenuPopup& root, const CPoint& where, CMenuObserver& observer) override;

    // What the last showing looked like (submenus as far as they were opened).
    const std::vector<ShownItem>& lastShown() const { return shown; }
    CPoint lastWhere() const { return where; }
    int showCount() const { return count; }

private:
    std::deque<std::vector<std::string>> choices;
    std::vector<ShownItem> shown;
    CPoint where;
    int count = 0;
};

// Answers file dialogs from a queue, at once; records what was asked. Held (hold(true)), a
// dialog stays open until the test releases it with its answer. Its dialogs are its owner's (the
// headless frame's): started, refused while another is open and ended as a frame's dialog
// programs are -- the script is what runs in place of the program.
class ScriptedFileDialog : public IFileDialog {
public:
    // owner: the frame the dialogs belong to; null: an owner of its own (a dialog without frame).
    explicit ScriptedFileDialog(platform::os::DialogOwner* owner = nullptr);
    void answer(std::optional<std::vector<std::string>> paths) { answers.push_back(std::move(paths)); }
    bool start(const CFileDialogRequest& request, Done done) override;
    const std::vector<CFileDialogRequest>& requests() const { return asked; }

    void hold(bool on) { holding = on; }
    bool isOpen() const { return !open.expired(); }
    // Answers the open dialog (nothing: cancelled); false when none is open.
    bool release(std::optional<std::vector<std::string>> paths);
    // Ends the open dialog unanswered (its frame closed).
    void cancel();

private:
    // The answer a held dialog hands on; the owner's dialog holds it, so it goes with the dialog.
    struct Pending {
        std::optional<std::vector<std::string>> paths;
    };

    std::unique_ptr<platform::os::DialogOwner> ownOwner;
    platform::os::DialogOwner* owner;
    std::deque<std::optional<std::vector<std::string>>> answers;
    std::vector<CFileDialogRequest> asked;
    bool holding = false;
    std::weak_ptr<Pending> open;
};

// Answers value-entry boxes from a queue of (result, typed text); records what was asked. With
// nothing queued a box answers 2 (cancelled).
class ScriptedValueEntryBox : public IValueEntryBox {
public:
    struct Asked {
        CValueEntryRequest request;
        std::string text;  // the text the box opened with
    };
    // The next box answers result; with result 1 the text becomes typed.
    void answer(int result, std::string typed = {}) { answers.push_back({result, std::move(typed)}); }
    int run(const CValueEntryRequest& request, std::string& text) override;
    const std::vector<Asked>& requests() const { return asked; }

private:
    std::deque<std::pair<int, std::string>> answers;
    std::vector<Asked> asked;
};

// A popup window without a window system: it remembers its title, size, place and visibility;
// tests click its close box.
class HeadlessPopupWindow : public IPlatformPopupWindow {
public:
    HeadlessPopupWindow(long width, long height, IPopupWindowListener* listener);
    ~HeadlessPopupWindow() override;
    // The headless twin behind a popup, or null when it has another backend.
    static HeadlessPopupWindow* of(IPlatformPopupWindow* popup);
    // Every headless popup alive, oldest first.
    static const std::vector<HeadlessPopupWindow*>& all();

    void* getSystemWindow() const override { return nullptr; }
    void setTitle(const std::string& t) override { title = t; }
    std::string getTitle() const override { return title; }
    void show() override;
    void showAt(const CPoint& screen) override;
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    CPoint getPosition() override { return position; }
    void setSize(long w, long h) override { size = CPoint(w, h); }
    void pollEvents() override {}

    // The user moves the window or clicks its close box.
    void moveTo(const CPoint& screen) { position = screen; }
    void clickCloseBox();
    CPoint getSize() const { return size; }

private:
    IPopupWindowListener* listener;
    std::string title;
    CPoint size;
    CPoint position;
    bool visible = false;
    bool placed = false;
};

std::unique_ptr<IPlatformPopupWindow> createHeadlessPopupWindow(void* ownerWindow, long width, long height,
                                                                IPopupWindowListener* listener);

// A text field without a window: tests type into it and end the edit.
class HeadlessTextEdit : public IPlatformTextEdit {
public:
    explicit HeadlessTextEdit(ITextEditListener& l) : listener(l) {}
    void show(const CRect& frameRect, const CTextEditStyle& s) override;
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void setText(const std::string& t) override { text = t; }
    std::string getText() const override { return text; }
    void focusAndSelectAll() override { selectedAll = true; }

    // Typing replaces the selection (all of the text after focusAndSelectAll), else appends.
    void type(const std::string& characters);
    void pressReturn() { listener.textEditEnded(true); }
    void pressEscape() { listener.textEditEnded(false); }

    const CRect& rect() const { return area; }
    const CTextEditStyle& style() const { return editStyle; }

private:
    ITextEditListener& listener;
    std::string text;
    CRect area;
    CTextEditStyle editStyle;
    bool visible = false;
    bool selectedAll = false;
};

// Owns the dialogs started while it handles a press, a wheel notch or its idle, as a window's
// frame does (DialogOwner): a scripted file dialog held open, or a dialog program watched from
// its idle; while one is open, presses and wheel notches start nothing.
class HeadlessFrame : public IPlatformFrame, public platform::os::DialogOwner {
public:
    explicit HeadlessFrame(CFrame& frame);
    ~HeadlessFrame() override;

    // The headless side of a frame, or null when the frame has another backend.
    static HeadlessFrame* of(CFrame& frame);

    // A press at where with these buttons and modifiers; while the control's mouse loop runs,
    // each pass moves on to the next state of then (one state per pass, the clock advancing
    // by stepMs), and after the last state every button is up.
    // The press is stamped with the fake clock's time, as the window system stamps its events.
    void press(const CPoint& where, long buttons, std::vector<PointerState> then = {});
    void click(const CPoint& where, long buttons = 1) { press(where, buttons); }
    // A click the window system stamped at eventTime, handled now (the clock may be far on: an
    // editor that reads its input late).
    void clickStamped(unsigned long eventTime, const CPoint& where, long buttons = kLButton);
    // Press at from, move in steps to to with the same buttons, release there.
    void drag(const CPoint& from, const CPoint& to, long buttons = 1, int steps = 8);
    bool wheel(const CPoint& where, float distance, long modifiers = 0);

    // For controls that start a drag in mouse and follow it in the frame's idle (update) until
    // the release: a press that stays down after mouse returns, moves of the held pointer (each
    // followed by an idle pass) and the release (one more pass). A control that loops in mouse
    // instead sees the press for one pass and then every button up.
    void hold(const CPoint& where, long buttons = kLButton);
    void moveHeld(const CPoint& to);
    void release();

    // The pointer (hovering) and modifier state outside a press.
    void setPointer(const CPoint& where, long buttons = 0) { state = {where, buttons}; }
    // Whether the pointer counts as over the frame's window: by default while it lies inside the
    // frame; set false for a window on top of the frame (or the pointer outside), nullopt for the
    // default again.
    void setPointerOverWindow(std::optional<bool> over) { overWindow = over; }
    // Where the frame's window lies on a screen of this area (by default at (0, 0) on a screen
    // that is not known).
    void setScreen(const CPoint& frameOrigin, const CRect& area) {
        screenOrigin = frameOrigin;
        screenArea = area;
    }
    void advanceClock(unsigned long ms) { ticks += ms; }
    void setStepMs(unsigned long ms) { stepMs = ms; }
    void setDoubleClickTime(unsigned long ms) { doubleClickTime = ms; }

    // Draws what is dirty and returns the picture's pixel / writes it as PNG.
    CColor pixel(CCoord x, CCoord y);
    bool writePNG(const std::string& path);

    ScriptedMenuPresenter& menus() { return menuPresenter; }
    ScriptedFileDialog& files() { return fileDialog; }
    ScriptedValueEntryBox& valueEntries() { return valueEntryBox; }
    // The text field of the edit in progress (the last one shown), or null.
    HeadlessTextEdit* activeTextEdit() const;
    CCursorType cursor() const { return currentCursor; }
    int presentCount() const { return presents; }

    // IPlatformFrame
    void* getSystemWindow() const override { return nullptr; }
    long getMouseButtons() override;
    CPoint getMouseLocation() override;
    unsigned long getTicks() override { return ticks; }
    unsigned long getDoubleClickTime() override { return doubleClickTime; }
    void setCursor(CCursorType type) override { currentCursor = type; }
    bool setSize(long, long) override { return true; }
    void present(const CRect&) override { ++presents; }
    void pollEvents() override;
    IMenuPresenter* getMenuPresenter() override { return &menuPresenter; }
    IFileDialog* getFileDialog() override { return &fileDialog; }
    platform::os::DialogOwner* dialogOwner() override { return this; }
    void pollDialog() override { PollDialog(); }
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditListener& listener) override;
    bool isPointerOverWindow() override;
    IValueEntryBox* getValueEntryBox() override { return &valueEntryBox; }
    CPoint frameToScreen(const CPoint& where) override { return where + screenOrigin; }
    CRect getScreenArea() override { return screenArea; }

private:
    void advance();
    void runPress(const CPoint& where, long buttons, const std::vector<PointerState>& then,
                  unsigned long eventTime);

    CFrame& frame;
    PointerState state;
    std::deque<PointerState> script;
    bool scripted = false;
    bool advancedThisPass = false;
    unsigned long pollsWithoutAdvance = 0;
    unsigned long ticks = 1000;
    unsigned long stepMs = 10;
    unsigned long doubleClickTime = 500;
    CCursorType currentCursor = kCursorDefault;
    int presents = 0;
    ScriptedMenuPresenter menuPresenter;
    ScriptedFileDialog fileDialog{this};
    ScriptedValueEntryBox valueEntryBox;
    std::optional<bool> overWindow;
    CPoint screenOrigin;
    CRect screenArea;
    std::vector<HeadlessTextEdit*> textEdits;  // not owned; each removes itself when destroyed
    friend class TrackedTextEdit;
};

}  // namespace headless
