#include "panel/qt/PanelFrontEnd.h"

namespace panel::qt {

PanelFrontEnd::PanelFrontEnd(FrontEndOptions options) : options_(std::move(options)) {}

PanelFrontEnd::~PanelFrontEnd() = default;

int PanelFrontEnd::run() {
    core::PanelContext context{clock_, desktop_, options_.driver ? *options_.driver : systemDriver_, &notifier_,
                               options_.libraryFolder, options_.workingFolder};
    core::CPembriHid_CtlApp app(context, options_.instanceName, options_.lockFolder);
    app.onDialogCreated = [this](host::DialogHost& host, core::CPembriHid_CtlDlg& dialog) {
        window_ = std::make_unique<DialogWindow>(host, [&dialog](int id) { return dialog.OnCtlColor(id); });
        desktop_.setMainWindow(&host);
        // Nothing may post to the window or wait on its queue once it is destroyed.
        window_->onDestroyed = [this, &host] {
            notifier_.unregisterWindow();
            desktop_.setMainWindow(nullptr);
            clock_.forgetQueue(host.queue());
        };
        if (onWindowCreated) onWindowCreated(host, dialog, *window_);
    };
    app.InitInstance();
    window_.reset();
    // The program ends normally however its dialog ended (quit code 0, Escape, second start).
    return 0;
}

}  // namespace panel::qt
