// The file and folder dialog of the desktop: zenity, else kdialog, started with an argument
// vector (no shell), so titles, names and paths from outside stay one argument each. Neither
// program present: the dialog answers cancelled and says why on stderr.
#pragma once

#include "platform/vstgui/CPlatform.h"

#include <string>
#include <vector>

namespace platform::os {
class DialogOwner;
}

class SystemFileDialog : public IFileDialog {
public:
    // The dialog is modal for `owner`'s window (null: the thread's current dialog owner, if any):
    // kept in front of it, and the owner is serviced (keeps drawing) while it is open. A request
    // while another dialog is open on the thread answers cancelled.
    explicit SystemFileDialog(platform::os::DialogOwner* owner = nullptr) : owner(owner) {}
    std::optional<std::vector<std::string>> run(const CFileDialogRequest& request) override;

    // The argument vectors for each program (tests read them); `parentWindow` (0: none) is the
    // window the dialog belongs to.
    static std::vector<std::string> zenityArguments(const CFileDialogRequest& request,
                                                    unsigned long parentWindow = 0);
    static std::vector<std::string> kdialogArguments(const CFileDialogRequest& request,
                                                     unsigned long parentWindow = 0);

private:
    platform::os::DialogOwner* owner;
};
