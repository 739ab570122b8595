// ZelvoPanel: the control panel of the USB karaoke interface.
#include "panel/qt/PanelFrontEnd.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName("ZelvoPanel");
    // The window may hide into the notification area; only the program's own exit ends it.
    application.setQuitOnLastWindowClosed(false);
    panel::qt::PanelFrontEnd frontEnd;
    // Ctrl+C or a stop from the session ends it as its own exit command does.
    frontEnd.exitOnTerminationSignals();
    return frontEnd.run();
}
