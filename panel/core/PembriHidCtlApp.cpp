#include "panel/core/PembriHidCtlApp.h"

#include "panel/core/MainDialogTemplate.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/host/DialogHost.h"

namespace panel::core {

CPembriHid_CtlApp::CPembriHid_CtlApp(PanelContext context, std::string instanceName,
                                     std::filesystem::path lockFolder)
    : context_(std::move(context)),
      instanceName_(std::move(instanceName)),
      lockFolder_(std::move(lockFolder)) {}

bool CPembriHid_CtlApp::InitInstance() {
    app_count = lockFolder_.empty() ? platform::os::SingleInstanceLock::acquire(instanceName_)
                                    : platform::os::SingleInstanceLock::acquireIn(lockFolder_, instanceName_);
    if (!app_count) {
        context_.desktop.messageBox(
            host::MessageBoxRequest{"已经启动一个应用程序", "警告", host::MB_OK, false});
        return false;
    }
    host::DialogHost host(mainDialogTemplate(), context_.clock, context_.desktop);
    {
        CPembriHid_CtlDlg dialog(host, context_);
        if (onDialogCreated) onDialogCreated(host, dialog);
        exitCode_ = dialog.DoModal();
    }
    return false;
}

}  // namespace panel::core
