#include "panel/qt/PanelFrontEnd.h"

#include "panel/core/ControlIds.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace panel::qt {

namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}
}  // namespace

PanelFrontEnd::PanelFrontEnd(FrontEndOptions options) : options_(std::move(options)) {}

PanelFrontEnd::~PanelFrontEnd() = default;

int PanelFrontEnd::run() {
    core::PanelContext context{clock_,
                               desktop_,
                               options_.driver ? *options_.driver : systemDriver_,
                               &notifier_,
                               options_.libraryFolder,
                               options_.workingFolder};
    core::CPembriHid_CtlApp app(context, options_.instanceName);
    app.onDialogCreated = [this](host::DialogHost& host, core::CPembriHid_CtlDlg& dialog) {
        window_ = std::make_unique<DialogWindow>(host, [&dialog](int id) { return dialog.OnCtlColor(id); });
        desktop_.setMainWindow(&host);
        // Nothing may post to the window or wait on its queue once it is destroyed.
        host_ = &host;
        window_->onDestroyed = [this, &host] {
            host_ = nullptr;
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

void PanelFrontEnd::requestExit() {
    desktop_.closeMessageBoxes();
    if (host_)
        host_->post(host::WM_COMMAND, host::makeWParam(static_cast<uint16_t>(core::idc::kExitCommand), 0));
}

void PanelFrontEnd::exitOnTerminationSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &desktop_);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        requestExit();
    });
    struct sigaction action {};
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace panel::qt
