#pragma once
// ZelvoPanel on a Qt desktop: the panel's application and dialog with the Qt clock, desktop
// services, window and udev device notifications. `main` runs it; tests run it in-process.
#include "panel/core/PembriHidCtlApp.h"
#include "panel/core/PembriHidCtlDlg.h"
#include "panel/qt/DialogWindow.h"
#include "panel/qt/QtClock.h"
#include "panel/qt/QtDesktop.h"
#include "panel/qt/UdevDeviceNotifier.h"
#include "platform/hid/PembriLibrary.h"
#include "platform/vaudio/VirtualAudioDriver.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace panel::qt {

struct FrontEndOptions {
    // Where RIZOZAVAZIZEZ.dll is loaded from: the program's own folder.
    std::filesystem::path libraryFolder = platform::hid::programFolder();
    // Where the INI files live: the working directory.
    std::filesystem::path workingFolder = ".";
    // Names the per-user lock against a second copy.
    std::string instanceName = "ZelvoPanel";
    // The virtual audio driver; null: the system's (on Linux: none present).
    platform::vaudio::DriverAccess* driver = nullptr;
};

class PanelFrontEnd {
public:
    explicit PanelFrontEnd(FrontEndOptions options = {});
    ~PanelFrontEnd();

    // Runs the program to its end (a QApplication must exist); returns the process exit code.
    int run();
    // Ends the program the way the tray menu's "退出" does, before anything still queued; safe
    // to call at any time. From then on no message box or menu is shown or waited for (those on
    // show close).
    void requestExit();
    // SIGINT and SIGTERM then end the program cleanly through requestExit (once per process).
    void exitOnTerminationSignals();

    // Called once the window exists, before the dialog starts; for tests.
    std::function<void(host::DialogHost&, core::CPembriHid_CtlDlg&, DialogWindow&)> onWindowCreated;

    QtDesktop& desktop() { return desktop_; }
    QtClock& clock() { return clock_; }
    UdevDeviceNotifier& notifier() { return notifier_; }

private:
    FrontEndOptions options_;
    QtClock clock_;
    QtDesktop desktop_;
    UdevDeviceNotifier notifier_;
    platform::vaudio::SystemDriverAccess systemDriver_;
    std::unique_ptr<DialogWindow> window_;
    std::unique_ptr<QSocketNotifier> lockWatch_;  // answers the one-copy lock's checks
    host::DialogHost* host_ = nullptr;            // while the dialog's window exists
};

}  // namespace panel::qt
