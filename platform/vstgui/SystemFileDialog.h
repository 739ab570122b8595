// The file and folder dialog of the desktop: zenity, else kdialog, started with an argument
// vector (no shell), so titles, names and paths from outside stay one argument each. Neither
// program present: the dialog answers cancelled and says why on stderr.
#pragma once

#include "platform/vstgui/CPlatform.h"

#include <functional>
#include <string>
#include <vector>

class SystemFileDialog : public IFileDialog {
public:
    // idle is called every few milliseconds while the dialog is open (the editor keeps drawing).
    explicit SystemFileDialog(std::function<void()> idle = {}) : idle(std::move(idle)) {}
    std::optional<std::vector<std::string>> run(const CFileDialogRequest& request) override;

    // The argument vectors for each program (tests read them).
    static std::vector<std::string> zenityArguments(const CFileDialogRequest& request);
    static std::vector<std::string> kdialogArguments(const CFileDialogRequest& request);

private:
    std::function<void()> idle;
};
