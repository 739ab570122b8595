#pragma once
// The desktop services of the dialog host on Qt: message boxes, the notification-area icon
// (QSystemTrayIcon), pop-up menus and the cursor.
//
// The tray icon reports its clicks to the owner window as the callback message of its
// record, the way the shell does: a right click as WM_RBUTTONUP, a double click as
// WM_LBUTTONDBLCLK. When a tray appears after having been absent (a desktop panel restarted),
// the registered message "TaskbarCreated" is posted so the program adds its icon again.
#include "panel/host/Desktop.h"

#include <QIcon>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class QMenu;
class QMessageBox;
class QSystemTrayIcon;

namespace panel::qt {

class QtDesktop final : public QObject, public host::Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;

    int messageBox(const host::MessageBoxRequest& request) override;
    bool notifyIcon(uint32_t operation, const host::NotifyIconData& data) override;
    uint32_t trackPopupMenu(const host::PopupMenu& menu, host::Point at) override;
    host::Point cursorPos() override;

    // The window that hears of a restarted tray; null when none.
    void setMainWindow(host::DialogHost* window) { mainWindow_ = window; }
    int messageBoxesShown() const { return messageBoxes_; }
    // The program is ending: the message boxes and the menu on show close (as OK, and as no
    // choice), and later ones are answered so at once without being shown. Each runs a loop of
    // its own that would hold the exit back until the user answered.
    void stopAsking();
    bool stoppedAsking() const { return stoppedAsking_; }
    // A tray icon that is on show right now, for tests and diagnostics.
    bool trayIconShown() const;
    QSystemTrayIcon* trayIcon(uint32_t id) const;

    // The tip text of an icon record (UTF-8, at most 63 bytes).
    static QString tipText(const host::NotifyIconData& data);
    // The picture of an icon resource (the program's own icon is drawn, not loaded).
    static QIcon iconFor(int icon);

private:
    void checkTray();

    struct Key {
        host::DialogHost* window;
        uint32_t id;
        bool operator<(const Key& o) const { return window != o.window ? window < o.window : id < o.id; }
    };
    std::map<Key, std::unique_ptr<QSystemTrayIcon>> icons_;
    host::DialogHost* mainWindow_ = nullptr;
    bool trayWasAvailable_ = false;
    int messageBoxes_ = 0;
    std::vector<QMessageBox*> openBoxes_;
    QMenu* openMenu_ = nullptr;
    bool stoppedAsking_ = false;
    QTimer trayWatch_;
};

}  // namespace panel::qt
