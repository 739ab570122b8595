#pragma once
// Message boxes, the Linux stand-in for MessageBoxA.
//
// Every box goes through one process-wide presenter. The default presenter shows the text
// with a desktop dialog program (zenity, else kdialog; an argument vector, never a shell) when a
// display is available and always logs it to stderr; tests install a recording presenter
// instead. A box with more than one button is a question: the user's button is the answer, and
// when nobody could be asked (no display, no dialog program, the window closed) the answer is
// Cancel, never consent. The box is modal for the window of the thread's dialog owner
// (modal_dialog.h): it stays in front of it, which keeps drawing while the box is open, and a box
// asked for while another dialog is open on the thread is not shown (a question answers Cancel,
// a box with one button 0). A thread marked as real-time (the audio
// thread, see realtime_thread.h) never shows a box: the request is dropped there, because a box
// blocks its thread.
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

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the box and returns when the user has dismissed it; the result is the button id.
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Installs `presenter` (not owned) for the whole process; null restores the default one.
// Returns the presenter that was installed before.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// Shows one box through the installed presenter. Returns the button id of the answer (1, IDOK,
// for a box with one button once it was dismissed), 0 when it could not be shown (on a real-time
// thread, or a box with one button while another dialog is open).
int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style);

}  // namespace platform::os
