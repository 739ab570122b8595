// The interfaces through which the kit reaches the system: the frame's window with its input
// source and clock, the popup-menu presenter, the text-entry field and the file dialog. The kit
// core never talks to a window system; a backend (headless/ for tests, an X11 one for hosts)
// implements these and registers its factory.
#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFrame;
class CMenuPopup;

namespace platform::os {
class DialogOwner;
}

// Mouse buttons and modifier keys as one bit set.
enum CButton {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
    kApple = 1 << 6
};
inline constexpr long kModifierMask = kShift | kControl | kAlt | kApple;
inline constexpr long kButtonMask = kLButton | kMButton | kRButton;

enum CCursorType {
    kCursorDefault = 0,
    kCursorWait,
    kCursorHSize,
    kCursorVSize,
    kCursorSizeAll,
    kCursorNESWSize,
    kCursorNWSESize,
    kCursorCopy,
    kCursorNotAllowed,
    kCursorHand
};

// Receives what happens while a popup menu is shown: a popup about to open (its items may still
// be filled) and the item under the pointer. An observer answers true when the event was its own.
class CMenuObserver {
public:
    virtual ~CMenuObserver() = default;
    virtual bool popupOpening(CMenuPopup* popup) = 0;
    virtual bool itemHighlighted(CMenuPopup* popup, long position) = 0;
};

// Shows a popup menu modally and answers the chosen command id, or -1 when nothing was chosen.
class IMenuPresenter {
public:
    virtual ~IMenuPresenter() = default;
    virtual long track(CMenuPopup& root, const CPoint& whereInFrame, CMenuObserver& observer) = 0;
};

// What a one-line text entry field looks like.
struct CTextEditStyle {
    std::string fontFamily;
    long fontSize = 12;
    long horizontalAlign = 1;  // 0 left, 1 centred, 2 right
    bool multiLine = false;
    CColor textColor = kBlackCColor;
    CColor backColor = kWhiteCColor;
    size_t maxLength = 255;
};

// The owner of a text entry field hears how an edit ends.
class ITextEditListener {
public:
    virtual ~ITextEditListener() = default;
    // accepted: Return or loss of focus; false: Escape.
    virtual void textEditEnded(bool accepted) = 0;
};

// A text entry field over the frame (the platform's child edit window).
class IPlatformTextEdit {
public:
    virtual ~IPlatformTextEdit() = default;
    virtual void show(const CRect& frameRect, const CTextEditStyle& style) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() const = 0;
    virtual void focusAndSelectAll() = 0;
};

struct CFileDialogType {
    std::string name;       // "Preset File"
    std::string extension;  // without the dot: "fxp"
};

struct CFileDialogRequest {
    enum Kind { kLoadFile, kSaveFile, kMultipleFiles, kFolder } kind = kLoadFile;
    std::string title;
    std::string initialPath;  // folder, or folder and proposed file name
    std::vector<CFileDialogType> types;
};

// A file or folder dialog that runs beside the host: nobody waits for it.
class IFileDialog {
public:
    // The chosen paths; nothing when cancelled.
    using Done = std::function<void(std::optional<std::vector<std::string>>)>;
    virtual ~IFileDialog() = default;
    // Opens the dialog without waiting. `done` hears the answer at once or later from the frame's
    // idle, never after the frame was closed. False when no dialog could be opened (one is
    // already open for this frame, no dialog program): `done` is then not called.
    virtual bool start(const CFileDialogRequest& request, Done done) = 0;
};

// A small borderless box in which the user types one value (the value-entry box of a control).
struct CValueEntryRequest {
    CPoint centre;          // frame coordinates of the box's centre
    CRect control;          // frame coordinates of the control edited: the box opens next to it
                            // (empty: centred at `centre`); either way inside the screen
    long widthInChars = 8;  // the field's width in characters (brought into 3..63)
    size_t maxLength = 63;  // characters the field takes at most
};

// Runs the value-entry box modally over a frame. Answers 1 when confirmed with Return (text then
// holds what was typed), 2 when cancelled (Escape, a click outside, loss of focus; text
// unchanged), 0 when it could not be shown (one already open) and -1 when the system failed.
class IValueEntryBox {
public:
    virtual ~IValueEntryBox() = default;
    virtual int run(const CValueEntryRequest& request, std::string& text) = 0;
};

// The system side of one frame: its window, the pointer and buttons, the clock and the services
// that need a window.
class IPlatformFrame {
public:
    virtual ~IPlatformFrame() = default;

    virtual void* getSystemWindow() const = 0;
    // Current mouse buttons and modifiers (CButton bits).
    virtual long getMouseButtons() = 0;
    // Current pointer position in frame coordinates.
    virtual CPoint getMouseLocation() = 0;
    // Milliseconds of a monotonic clock.
    virtual unsigned long getTicks() = 0;
    virtual unsigned long getDoubleClickTime() = 0;
    virtual void setCursor(CCursorType type) = 0;
    virtual bool setSize(long width, long height) = 0;
    // Shows the area of the frame's picture that changed.
    virtual void present(const CRect& area) = 0;
    // Lets the system deliver pending events; mouse loops call it on every pass.
    virtual void pollEvents() = 0;
    // Delivers what the window system has queued for the frame (presses, wheel, keys, exposures);
    // the frame's idle calls it first.
    virtual void dispatchPendingEvents() {}

    virtual IMenuPresenter* getMenuPresenter() = 0;
    virtual IFileDialog* getFileDialog() = 0;
    // What the frame's dialogs (file dialogs, questions, notices) belong to: the one place that
    // starts them and knows whether one is open (null: the frame shows none). They run beside the
    // host: the frame's idle looks at the open one without waiting (pollDialog) and hands its
    // answer on; closing the frame ends it unanswered. While it is open the frame's presses,
    // wheel and keys start no edit.
    virtual platform::os::DialogOwner* dialogOwner() { return nullptr; }
    virtual void pollDialog() {}
    virtual std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditListener& listener) = 0;

    // True while the pointer is over this frame's own window (not over a window on top of it, such
    // as a popup menu or an open text field, nor outside it): what hover help asks.
    virtual bool isPointerOverWindow() { return false; }
    // The modal value-entry box over this frame; null when the backend has none.
    virtual IValueEntryBox* getValueEntryBox() { return nullptr; }
    // A point of the frame in screen coordinates, and the area of the screen the frame is on
    // (empty when not known): windows opened beside a control (a value editor) are placed with them.
    virtual CPoint frameToScreen(const CPoint& where) { return where; }
    virtual CRect getScreenArea() { return CRect(); }
};

// Sees every wheel notch before the frame under the pointer gets it. The backends deliver the
// wheel as notches of +1 (away from the user) or -1 to the frame under the pointer through
// CFrame::deliverWheelNotch, which offers each notch to the installed hooks in installation order;
// a hook answering true takes the notch and the frame's own wheel handling does not see it.
// Hooks are called on the GUI thread only.
class IWheelHook {
public:
    virtual ~IWheelHook() = default;
    virtual bool wheelNotch(CFrame& frame, const CPoint& whereInFrame, float distance) = 0;
};
void addWheelHook(IWheelHook* hook);
void removeWheelHook(IWheelHook* hook);

// A top-level window of its own beside the host's editor window (a popup parameter editor): with a
// title and a close box, transient for the host's top-level window, hidden until shown. A kit
// frame goes inside it: new CFrame(rect, popup->getSystemWindow(), editor).
class IPopupWindowListener {
public:
    virtual ~IPopupWindowListener() = default;
    // The user clicked the close box. The window stays as it is; the listener usually hides it.
    virtual void popupCloseRequested() = 0;
};

class IPlatformPopupWindow {
public:
    virtual ~IPlatformPopupWindow() = default;
    // The window a frame inside is created in (null for the headless backend).
    virtual void* getSystemWindow() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string getTitle() const = 0;
    // Shows the window; the first showing places it at (100, 100) on the screen, later ones leave
    // it where it is (where the user moved it).
    virtual void show() = 0;
    // Moves the window's top-left corner to a point of the screen and shows it.
    virtual void showAt(const CPoint& screen) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The top-left corner on the screen.
    virtual CPoint getPosition() = 0;
    // The size of the window's inside (where the frame goes).
    virtual void setSize(long width, long height) = 0;
    // Lets the system deliver the window's pending events (the close box); the owner's idle calls it.
    virtual void pollEvents() = 0;
};

// Creates a popup window of this inside size, owned by the host's window (the window the editor
// was opened in; null: no owner), through the registered popup factory; without one, or when it
// answers null (no window system, a null owner), the headless twin is made. The listener (may be
// null: the close box then hides the window) outlives the window.
std::unique_ptr<IPlatformPopupWindow> createPopupWindow(void* ownerWindow, long width, long height,
                                                        IPopupWindowListener* listener);
using PopupWindowFactory = std::unique_ptr<IPlatformPopupWindow> (*)(void* ownerWindow, long width,
                                                                     long height,
                                                                     IPopupWindowListener* listener);
void setPopupWindowFactory(PopupWindowFactory factory);

// Creates the platform side of a frame in a parent window (null parent: no window at all). A
// factory may answer null (it cannot serve that parent): the frame is then headless.
using PlatformFrameFactory = std::unique_ptr<IPlatformFrame> (*)(CFrame& frame, void* parentWindow);

// The factory new frames use. Without one the headless backend is used. The X11 backend registers
// itself when it is linked in (every user of the kit links it).
void setPlatformFrameFactory(PlatformFrameFactory factory);
PlatformFrameFactory getPlatformFrameFactory();
