#include "platform/os/message_box.h"

#include "platform/os/modal_dialog.h"
#include "platform/os/realtime_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace platform::os {
namespace {

// One button of a question: its label and the answer it gives.
struct Button {
    const char* label;
    int id;
};

// The buttons of a question style; empty for a box with one OK button.
std::vector<Button> ButtonsOf(unsigned style) {
    switch (style & kMessageBoxButtonsMask) {
        case kMessageBoxOkCancel:
            return {{"OK", kMessageBoxIdOk}, {"Cancel", kMessageBoxIdCancel}};
        case kMessageBoxAbortRetryIgnore:
            return {{"Abort", kMessageBoxIdAbort},
                    {"Retry", kMessageBoxIdRetry},
                    {"Ignore", kMessageBoxIdIgnore}};
        case kMessageBoxYesNoCancel:
            return {{"Yes", kMessageBoxIdYes}, {"No", kMessageBoxIdNo}, {"Cancel", kMessageBoxIdCancel}};
        case kMessageBoxYesNo:
            return {{"Yes", kMessageBoxIdYes}, {"No", kMessageBoxIdNo}};
        case kMessageBoxRetryCancel:
            return {{"Retry", kMessageBoxIdRetry}, {"Cancel", kMessageBoxIdCancel}};
        default:
            return {};
    }
}

// Keeps a zenity box in front of the window it was asked for (the window of the dialogs' owner).
void AddZenityParent(std::vector<std::string>& args) {
    if (const unsigned long parent = CurrentDialogParentWindow()) {
        args.emplace_back("--modal");
        args.push_back("--attach=" + std::to_string(parent));
    }
}

// zenity shows the question with exactly our buttons and prints the label of the one clicked;
// closing the window prints nothing. Nothing when zenity could not show it.
std::optional<int> AskWithZenity(const MessageBoxRequest& r, const std::vector<Button>& buttons) {
    std::vector<std::string> args = {"zenity",      "--question",           "--switch",        "--no-wrap",
                                     "--no-markup", "--title=" + r.caption, "--text=" + r.text};
    for (const Button& b : buttons) args.push_back(std::string("--extra-button=") + b.label);
    AddZenityParent(args);
    const std::optional<ProgramResult> ran = RunDialogProgram(args);
    if (!ran || ran->exitCode < 0 || ran->exitCode > 5) return std::nullopt;  // not started, or no display
    std::string chosen = ran->output;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    for (const Button& b : buttons)
        if (chosen == b.label) return b.id;
    return kMessageBoxIdCancel;
}

// kdialog's yes/no(/cancel) boxes with our labels: exit 0, 1 and 2 are the first, second and
// third button. Nothing when kdialog could not show it.
std::optional<int> AskWithKdialog(const MessageBoxRequest& r, const std::vector<Button>& buttons) {
    const bool three = buttons.size() == 3;
    std::vector<std::string> args = {
        "kdialog",       "--title",     r.caption,        three ? "--yesnocancel" : "--yesno",
        r.text,          "--yes-label", buttons[0].label, "--no-label",
        buttons[1].label};
    if (three) args.insert(args.end(), {"--cancel-label", buttons[2].label});
    if (const unsigned long parent = CurrentDialogParentWindow())
        args.insert(args.begin() + 1, {"--attach", std::to_string(parent)});
    const std::optional<ProgramResult> ran = RunDialogProgram(args);
    if (!ran || ran->exitCode < 0 || ran->exitCode > 2) return std::nullopt;
    if (size_t(ran->exitCode) < buttons.size()) return buttons[size_t(ran->exitCode)].id;
    return kMessageBoxIdCancel;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

class DesktopPresenter final : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& r) override {
        std::fprintf(stderr, "[%s] %s\n", r.caption.c_str(), r.text.c_str());
        const std::vector<Button> buttons = ButtonsOf(r.style);
        // One dialog at a time: a box asked for while another is open is not shown (and a
        // question so left unasked is no consent).
        if (DialogOpenOnThisThread()) return buttons.empty() ? 0 : kMessageBoxIdCancel;
        if (!buttons.empty()) {
            // Failing to ask must never read as consent.
            if (!HasDisplay()) return kMessageBoxIdCancel;
            if (std::optional<int> answer = AskWithZenity(r, buttons)) return *answer;
            if (std::optional<int> answer = AskWithKdialog(r, buttons)) return *answer;
            return kMessageBoxIdCancel;
        }
        if (!HasDisplay()) return kMessageBoxIdOk;
        const unsigned icon = r.style & kMessageBoxIconMask;
        const char* kind = icon == kMessageBoxIconError     ? "--error"
                           : icon == kMessageBoxIconWarning ? "--warning"
                                                            : "--info";
        std::vector<std::string> args = {
            "zenity", kind, "--no-wrap", "--no-markup", "--title=" + r.caption, "--text=" + r.text};
        AddZenityParent(args);
        const std::optional<ProgramResult> shown = RunDialogProgram(args);
        if (!shown || shown->exitCode < 0 || shown->exitCode > 5)
            RunDialogProgram({"xmessage", "-center", "-title", r.caption, "-buttons", "OK", r.text});
        return kMessageBoxIdOk;
    }
};

DesktopPresenter defaultPresenter;
std::atomic<MessageBoxPresenter*> installed{nullptr};

}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return installed.exchange(presenter);
}

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style) {
    if (IsRealtimeThread()) return 0;
    MessageBoxPresenter* presenter = installed.load();
    if (presenter == nullptr) presenter = &defaultPresenter;
    return presenter->Present(MessageBoxRequest{owner, text, caption, style});
}

}  // namespace platform::os
