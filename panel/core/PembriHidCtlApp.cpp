/*
 * Runs the program's single pass: take the per-user lock, build the dialog host from the template,
 * run the dialog modally and keep its result. If another copy holds the lock, it warns and stops
 * before any window exists, leaving exitCode empty.
 */
#include "panel/core/PembriHidCtlApp.h"

#include "panel/core/MainDialogTemplate.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/host/DialogHost.h"

#include <cstdio>

namespace panel::core {

CPembriHid_CtlApp::CPembriHid_CtlApp(PanelContext context, std::string instanceName)
    : context_(std::move(context)), instanceName_(std::move(instanceName)) {}

bool CPembriHid_CtlApp::InitInstance() {
    auto instance = platform::os::SingleInstanceLock::acquire(instanceName_);
    switch (instance.outcome) {
        case platform::os::SingleInstanceLock::Outcome::HeldByAnotherCopy:
            context_.desktop.messageBox(
                host::MessageBoxRequest{"已经启动一个应用程序", "警告", host::MB_OK, false});
            return false;
        case platform::os::SingleInstanceLock::Outcome::Unavailable:
            // Refusing to start over a lock that cannot be made would leave the user with no panel.
            std::fprintf(stderr, "%s: cannot make sure that only one copy runs (%s); starting anyway\n",
                         instanceName_.c_str(), instance.reason.c_str());
            break;
        case platform::os::SingleInstanceLock::Outcome::Acquired:
            // Moved into the member first, so the callback gets the lock that outlives this call,
            // not the emptied local one.
            app_count = std::move(instance.lock);
            if (onInstanceLocked) onInstanceLocked(*app_count);
            break;
    }
    host::DialogHost host(mainDialogTemplate(), context_.clock, context_.desktop);
    {
        // The inner block destroys the dialog before its host, which the dialog refers to until
        // its end.
        CPembriHid_CtlDlg dialog(host, context_);
        if (onDialogCreated) onDialogCreated(host, dialog);
        exitCode_ = dialog.DoModal();
    }
    return false;
}

}  // namespace panel::core
