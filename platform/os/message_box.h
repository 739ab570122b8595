#pragma once
// Message boxes, the Linux stand-in for MessageBoxA.
//
// Every box goes through one process-wide presenter. The default presenter shows the text
// with a desktop dialog program (zenity, else kdialog; a notice zenity cannot show, with xmessage;
// an argument vector, never a shell) when a display is available and always logs it to stderr; tests install
// a recording presenter instead. No box is ever waited for: it runs beside the host (modal_dialog.h) and its
// answer comes later, from the dialog owner's idle. A box with more than one button is a question: the user's
// button is the answer, and when nobody could be asked (no owner, no display, no dialog program, another
// dialog of the owner open) the answer is Cancel, at once, never consent. A box with one button is a notice:
// nobody waits for it. The box stays in front of the window of the thread's dialog owner. A thread marked as
// real-time (the audio thread, see realtime_thread.h) never shows a box: the request is dropped there.
#include <functional>
#include <string>

namespace platform::os {

using WindowHandle = void*;  // the owner window (a native window id cast to a pointer) or null

constexpr unsigned kMessageBoxTaskModal = 0x2000;  // MB_TASKMODAL: one OK button, no icon

// The buttons of a box (the low four bits of the style) and the icon bits, as MessageBoxA has them.
constexpr unsigned kMessageBoxOkCancel = 0x1;
constexpr unsigned kMessageBoxAbortRetryIgnore = 0x2;
constexpr unsigned kMessageBoxYesNoCancel = 0x3;
constexpr unsigned kMessageBoxYesNo = 0x4;
constexpr unsigned kMessageBoxRetryCancel = 0x5;
constexpr unsigned kMessageBoxButtonsMask = 0xF;
constexpr unsigned kMessageBoxIconError = 0x10;
constexpr unsigned kMessageBoxIconQuestion = 0x20;
constexpr unsigned kMessageBoxIconWarning = 0x30;
constexpr unsigned kMessageBoxIconMask = 0xF0;

// The answers (button ids).
constexpr int kMessageBoxIdOk = 1;
constexpr int kMessageBoxIdCancel = 2;
constexpr int kMessageBoxIdAbort = 3;
constexpr int kMessageBoxIdRetry = 4;
constexpr int kMessageBoxIdIgnore = 5;
constexpr int kMessageBoxIdYes = 6;
constexpr int kMessageBoxIdNo = 7;

struct MessageBoxRequest {
    WindowHandle owner = nullptr;
    std::string text;
    std::string caption;
    unsigned style = 0;
};

// Hears the button id a box was answered with.
using MessageBoxAnswer = std::function<void(int buttonId)>;

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the box WITHOUT waiting. `answered` (may be empty) hears the button id: at once (a
    // presenter answering from a script, a box that could not be asked, a notice), or later from
    // the current dialog owner's idle; never when the owner closed first.
    virtual void Present(const MessageBoxRequest& request, const MessageBoxAnswer& answered) = 0;
};

// Installs `presenter` (not owned) for the whole process; null restores the default one.
// Returns the presenter that was installed before.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// Shows one box through the installed presenter and never waits. A notice (one button) is shown
// through the current dialog owner, or started on its own when there is none or the owner has a
// dialog open (it still ends with the host process); a notice whose caption and text are on screen
// already is not shown again until that one has ended; `answered` hears kMessageBoxIdOk at once. A question
// is asked through the current owner and answered later; one that cannot be asked answers kMessageBoxIdCancel
// at once. On a real-time thread nothing is shown: a question answers Cancel, a notice 0.
void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style,
                    const MessageBoxAnswer& answered = {});

}  // namespace platform::os
