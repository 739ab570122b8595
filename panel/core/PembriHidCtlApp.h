#pragma once
// The application: refuses to run twice for one user, then runs the main dialog modally; when
// the dialog ends, the program ends.
#include "panel/core/PanelContext.h"
#include "platform/os/single_instance.h"

#include <functional>
#include <optional>
#include <string>

namespace panel::host {
class DialogHost;
}

namespace panel::core {

class CPembriHid_CtlDlg;

class CPembriHid_CtlApp {
public:
    // `instanceName` names the per-user lock that keeps a second copy from starting.
    explicit CPembriHid_CtlApp(PanelContext context, std::string instanceName = "ZelvoPanel");

    // Runs once the dialog exists and before it is shown: a front end attaches itself here.
    std::function<void(host::DialogHost&, CPembriHid_CtlDlg&)> onDialogCreated;
    // Runs once the lock against a second copy is held, before the dialog exists: the front end
    // answers the lock's checks from its event loop for as long as InitInstance runs.
    std::function<void(platform::os::SingleInstanceLock&)> onInstanceLocked;

    // Always false, so that no further message loop follows.
    bool InitInstance();

    // The dialog's modal result or quit code, once InitInstance has run it.
    std::optional<int> exitCode() const { return exitCode_; }

private:
    PanelContext context_;
    std::string instanceName_;
    // Held for the program's life; the system drops it when the process ends. Empty when no
    // lock could be made and the program runs without it.
    std::optional<platform::os::SingleInstanceLock> app_count;
    std::optional<int> exitCode_;
};

}  // namespace panel::core
