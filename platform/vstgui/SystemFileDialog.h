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
    // The dialog belongs to `owner` (null: the thread's current dialog owner): kept in front of
    // its window and watched from its idle. A request while the owner has a dialog open, without
    // an owner or without a dialog program is refused.
    explicit SystemFileDialog(platform::os::DialogOwner* owner = nullptr) : owner(owner) {}
    bool start(const CFileDialogRequest& request, Done done) override;

    // The argument vectors for each program (tests read them); `parentWindow` (0: none) is the
    // window the dialog belongs to.
    static std::vector<std::string> zenityArguments(const CFileDialogRequest& request,
                                                    unsigned long parentWindow = 0);
    static std::vector<std::string> kdialogArguments(const CFileDialogRequest& request,
                                                     unsigned long parentWindow = 0);

private:
    platform::os::DialogOwner* owner;
};
