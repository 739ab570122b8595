#include "platform/os/message_box.h"

#include "platform/os/modal_dialog.h"
#include "platform/os/realtime_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// Keeps a zenity box with the window it was asked for (the window of the dialogs' owner), in front
// of it, but not modal: the host's other windows keep their keys.
void AddZenityParent(std::vector<std::string>& args) {
    if (const unsigned long parent = CurrentDialogParentWindow())
        args.push_back("--attach=" + std::to_string(parent));
}

// zenity shows the question with exactly our buttons and prints the label of the one clicked;
// closing the window prints nothing. Nothing when zenity could not show it (no display).
std::optional<int> ZenityAnswer(const ProgramResult& ran, const std::vector<Button>& buttons) {
    if (ran.exitCode < 0 || ran.exitCode > 5) return std::nullopt;
    std::string chosen = ran.output;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    for (const Button& b : buttons)
        if (chosen == b.label) return b.id;
    return kMessageBoxIdCancel;
}

std::vector<std::string> ZenityQuestion(const MessageBoxRequest& r, const std::vector<Button>& buttons) {
    std::vector<std::string> args = {"zenity",      "--question",           "--switch",        "--no-wrap",
                                     "--no-markup", "--title=" + r.caption, "--text=" + r.text};
    for (const Button& b : buttons) args.push_back(std::string("--extra-button=") + b.label);
    AddZenityParent(args);
    return args;
}

// kdialog's yes/no(/cancel) boxes with our labels: exit 0, 1 and 2 are the first, second and
// third button.
std::vector<std::string> KdialogQuestion(const MessageBoxRequest& r, const std::vector<Button>& buttons) {
    const bool three = buttons.size() == 3;
    std::vector<std::string> args = {
        "kdialog",       "--title",     r.caption,        three ? "--yesnocancel" : "--yesno",
        r.text,          "--yes-label", buttons[0].label, "--no-label",
        buttons[1].label};
    if (three) args.insert(args.end(), {"--cancel-label", buttons[2].label});
    if (const unsigned long parent = CurrentDialogParentWindow())
        args.insert(args.begin() + 1, {"--attach", std::to_string(parent)});
    return args;
}

std::optional<int> KdialogAnswer(const ProgramResult& ran, const std::vector<Button>& buttons) {
    if (ran.exitCode < 0 || ran.exitCode > 2) return std::nullopt;
    if (size_t(ran.exitCode) < buttons.size()) return buttons[size_t(ran.exitCode)].id;
    return kMessageBoxIdCancel;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void Answer(const MessageBoxAnswer& answered, int id) {
    if (answered) answered(id);
}

class DesktopPresenter final : public MessageBoxPresenter {
public:
    void Present(const MessageBoxRequest& r, const MessageBoxAnswer& answered) override {
        std::fprintf(stderr, "[%s] %s\n", r.caption.c_str(), r.text.c_str());
        const std::vector<Button> buttons = ButtonsOf(r.style);
        if (!buttons.empty())
            Ask(r, buttons, answered);
        else
            Notify(r, answered);
    }

private:
    // Failing to ask must never read as consent: every way out that asks nobody answers Cancel.
    static void Ask(const MessageBoxRequest& r, const std::vector<Button>& buttons,
                    const MessageBoxAnswer& answered) {
        if (!HasDisplay()) return Answer(answered, kMessageBoxIdCancel);
        const bool zenity = ProgramOnPath("zenity");
        if (!zenity && !ProgramOnPath("kdialog")) return Answer(answered, kMessageBoxIdCancel);
        const std::vector<std::string> args =
            zenity ? ZenityQuestion(r, buttons) : KdialogQuestion(r, buttons);
        const bool asked =
            StartDialogProgram(args, [buttons, zenity, answered](std::optional<ProgramResult> ran) {
                std::optional<int> id;
                if (ran) id = zenity ? ZenityAnswer(*ran, buttons) : KdialogAnswer(*ran, buttons);
                Answer(answered, id.value_or(kMessageBoxIdCancel));
            });
        if (!asked) Answer(answered, kMessageBoxIdCancel);
    }

    // Nobody waits for a notice: it is the owner's dialog when the owner is free (it ends with the
    // owner, and gives way to a later dialog of the owner), else it runs on its own; either way it
    // ends with the host process. A notice whose text is on screen already is not shown again
    // until that one is answered (one broken file, one notice, however many instances a host
    // makes). When zenity cannot show it, xmessage does; a notice the user dismissed was shown.
    static void Notify(const MessageBoxRequest& r, const MessageBoxAnswer& answered) {
        if (HasDisplay()) ShowNotice(r);
        Answer(answered, kMessageBoxIdOk);
    }

    static void ShowNotice(const MessageBoxRequest& r) {
        std::vector<std::string> xmessage = {"xmessage", "-center", "-title", r.caption,
                                             "-buttons", "OK",      r.text};
        std::vector<std::string> args;
        std::vector<std::string> environment;
        if (ProgramOnPath("zenity")) {
            const unsigned icon = r.style & kMessageBoxIconMask;
            const char* kind = icon == kMessageBoxIconError     ? "--error"
                               : icon == kMessageBoxIconWarning ? "--warning"
                                                                : "--info";
            args = {"zenity", kind, "--no-wrap", "--no-markup", "--title=" + r.caption, "--text=" + r.text};
            AddZenityParent(args);
            // zenity ends with $ZENITY_OK when its OK button closes it and with $ZENITY_ESC when it
            // is closed unanswered (Escape, the close button; 1 when unset: the code it also ends
            // with when it cannot open its display). Both 0: an error exit means it showed nothing.
            environment = {"ZENITY_OK=0", "ZENITY_ESC=0"};
        } else {
            args = std::move(xmessage);
            xmessage.clear();
        }
        const NoticeScope notice(r.caption + "\n" + r.text, std::move(xmessage), std::move(environment));
        if (!notice.Claimed()) return;
        if (StartDialogProgram(args, {})) return;
        if (std::unique_ptr<DialogProcess> own = DialogProcess::Start(args)) own->Detach();
    }
};

DesktopPresenter defaultPresenter;
std::atomic<MessageBoxPresenter*> installed{nullptr};

}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    return installed.exchange(presenter);
}

void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned style,
                    const MessageBoxAnswer& answered) {
    if (IsRealtimeThread()) {
        if (answered) answered(ButtonsOf(style).empty() ? 0 : kMessageBoxIdCancel);
        return;
    }
    MessageBoxPresenter* presenter = installed.load();
    if (presenter == nullptr) presenter = &defaultPresenter;
    presenter->Present(MessageBoxRequest{owner, text, caption, style}, answered);
}

}  // namespace platform::os
