#pragma once
// Message boxes, the Linux stand-in for MessageBoxA.
//
// Every box goes through one process-wide presenter. The default presenter shows the text
// with a desktop dialog program when a display is available and always logs it to stderr;
// tests install a recording presenter instead. A thread marked as real-time (the audio
// thread, see realtime_thread.h) never shows a box: the request is dropped there, because a box
// blocks its thread.
#include <string>

namespace platform::os {

using WindowHandle = void*;  // the owner window (a native window id cast to a pointer) or null

constexpr unsigned kMessageBoxTaskModal = 0x2000;  // MB_TASKMODAL: one OK button, no icon
constexpr unsigned kMessageBoxYesNo = 0x0004;      // MB_YESNO: a question answered Yes or No
constexpr int kMessageBoxIdYes = 6;                // IDYES
constexpr int kMessageBoxIdNo = 7;                 // IDNO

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

// Shows one box through the installed presenter. Returns 1 (IDOK) once it was dismissed,
// 0 when it could not be shown (on a real-time thread).
int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style);

}  // namespace platform::os
