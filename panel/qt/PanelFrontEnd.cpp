#include "panel/qt/PanelFrontEnd.h"

#include "panel/core/ControlIds.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace panel::qt {

namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end. Both ends
// never block: a handler that found the pipe full (a stop is pending anyway) must not hang.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const int savedErrno = errno;  // the interrupted code may be about to read it
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void postExitCommand(host::DialogHost& host) {
    host.post(host::WM_COMMAND, host::makeWParam(static_cast<uint16_t>(core::idc::kExitCommand), 0));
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
    app.onInstanceLocked = [this](platform::os::SingleInstanceLock& lock) {
        // Every wait of the panel runs Qt's event loop, so the checks are answered throughout.
        lockWatch_ = std::make_unique<QSocketNotifier>(lock.fd(), QSocketNotifier::Read);
        QObject::connect(lockWatch_.get(), &QSocketNotifier::activated, [&lock] { lock.answerChecks(); });
    };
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
        if (desktop_.stoppedAsking()) postExitCommand(host);  // a stop came before the window
    };
    app.InitInstance();
    window_.reset();
    lockWatch_.reset();  // before the app releases the lock and its descriptor
    // The program ends normally however its dialog ended (quit code 0, Escape, second start).
    return 0;
}

void PanelFrontEnd::requestExit() {
    desktop_.stopAsking();
    if (!host_) return;
    // What is still queued (the user's clicks, device reports, a notice waiting for a command to
    // end) belongs to a program that is ending: the exit comes next, nothing before it.
    host_->queue().discard([](const host::Message&) { return true; });
    postExitCommand(*host_);
}

void PanelFrontEnd::exitOnTerminationSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &desktop_);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] {
        char bytes[64];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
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
