// ZelvoPanel: the control panel of the USB karaoke interface.
#include "panel/qt/PanelFrontEnd.h"

#include <QApplication>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

// The lock against a second copy is named by the program's own file (links resolved), so every
// copy of it meets the same one, from a terminal, autostart or a script, by any link to it.
std::string instanceName() {
    std::error_code ec;
    std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    constexpr std::string_view kReplaced = " (deleted)";  // the file was updated while it runs
    if (name.ends_with(kReplaced)) name.resize(name.size() - kReplaced.size());
    return name.empty() ? "ZelvoPanel" : name;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName("ZelvoPanel");
    // The window may hide into the notification area; only the program's own exit ends it.
    application.setQuitOnLastWindowClosed(false);
    panel::qt::FrontEndOptions options;
    options.instanceName = instanceName();
    panel::qt::PanelFrontEnd frontEnd(options);
    // Ctrl+C or a stop from the session ends it as its own exit command does.
    frontEnd.exitOnTerminationSignals();
    return frontEnd.run();
}
