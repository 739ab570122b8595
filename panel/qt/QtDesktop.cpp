/*
 * Serves the dialog host's requests for message boxes, tray icons and pop-up menus with Qt
 * widgets. Boxes and menus block their caller in a nested event loop, so each is recorded while
 * open and stopAsking can close it from inside that loop. Tray icons are kept by owner window and
 * id, and their activations pass through TrayClicks before being posted to the owner. A timer
 * polls for the tray, and its return drops the old icons and tells the main window to add them
 * again.
 */
#include "panel/qt/QtDesktop.h"

#include "panel/host/DialogHost.h"
#include "panel/qt/TrayClicks.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cstdio>

namespace panel::qt {

using namespace panel::host;

namespace {

constexpr int kProgramIcon = 128;
constexpr int kTrayPollMs = 2000;

// Without a screen (the offscreen platform) nobody can answer a modal box: it is written to
// the error stream and taken as answered with its default button.
bool headless() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QIcon drawProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x1F, 0x5F, 0xAF));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.2, size * 0.2);
        // A microphone: capsule, stand and foot.
        const double s = size;
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(s * 0.38, s * 0.14, s * 0.24, s * 0.42), s * 0.12, s * 0.12);
        QPen pen(Qt::white, std::max(1.0, s * 0.07));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // starting at 180 and sweeping 180 more draws the lower half, the cradle under the
        // capsule.
        p.drawArc(QRectF(s * 0.28, s * 0.26, s * 0.44, s * 0.42), 180 * 16, 180 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.68), QPointF(s * 0.5, s * 0.82));
        p.drawLine(QPointF(s * 0.36, s * 0.84), QPointF(s * 0.64, s * 0.84));
        // Painting must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

// The record's tip holds at most 63 bytes; a character cut at the end is left out (the
// decoder keeps an incomplete sequence back instead of emitting it).
QString QtDesktop::tipText(const NotifyIconData& data) {
    // Bytes after the first NUL are ignored; with no NUL the whole array is text.
    const auto end = std::find(data.tip.begin(), data.tip.end(), '\0');
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(QByteArrayView(data.tip.data(), end - data.tip.begin()));
}

namespace {

QMessageBox::Icon boxIcon(uint32_t type) {
    // Only bits 4 to 7 choose the picture, so a type of 0x34 gives 0x30 and the warning icon
    // whatever its low bits say.
    switch (type & 0xF0) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case 0x30:
            return QMessageBox::Warning;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

QIcon QtDesktop::iconFor(int icon) {
    // Drawn on the first call and then shared, because a QPixmap needs the application object to
    // exist already.
    static const QIcon program = drawProgramIcon();
    if (icon == kProgramIcon) return program;
    // The system's standard icons (32512 and up) map to the style's own pictures.
    QStyle* style = QApplication::style();
    switch (icon) {
        case 32513:
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        case 32514:
            return style->standardIcon(QStyle::SP_MessageBoxQuestion);
        case 32515:
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        case 32516:
            return style->standardIcon(QStyle::SP_MessageBoxInformation);
        case 0:
            return {};
        default:
            return program;
    }
}

QtDesktop::QtDesktop() {
    // Starting from the real state keeps the first poll from taking a tray that was there all
    // along for one that came back.
    trayWasAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    trayWatch_.setInterval(kTrayPollMs);
    connect(&trayWatch_, &QTimer::timeout, this, &QtDesktop::checkTray);
    trayWatch_.start();
}

// Defined here, where QSystemTrayIcon is a complete type, as the map's unique_ptr needs to delete
// it.
QtDesktop::~QtDesktop() = default;

int QtDesktop::messageBox(const MessageBoxRequest& request) {
    if (stoppedAsking_) return IDOK;
    ++messageBoxes_;
    if (headless()) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }
    QMessageBox box(boxIcon(request.type), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::Ok);
    box.setWindowIcon(iconFor(kProgramIcon));
    // The box lives on this stack frame, so its pointer may stay listed only until exec returns.
    // Several can be listed at once, since the loop inside exec can lead to another box.
    openBoxes_.push_back(&box);
    box.exec();
    std::erase(openBoxes_, &box);
    return IDOK;
}

void QtDesktop::stopAsking() {
    // Set before closing, so that code resuming after a closed box or menu cannot open a new one.
    // done() only ends a box's loop; messageBox removes the entry later, once exec returns, so the
    // list does not change under this iteration.
    stoppedAsking_ = true;
    for (QMessageBox* box : openBoxes_) box->done(QMessageBox::Ok);
    if (openMenu_) openMenu_->close();
}

bool QtDesktop::notifyIcon(uint32_t operation, const NotifyIconData& data) {
    const Key key{data.window, data.id};
    auto it = icons_.find(key);
    switch (operation) {
        case NIM_ADD: {
            if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
            auto icon = std::make_unique<QSystemTrayIcon>();
            DialogHost* owner = data.window;
            const uint32_t id = data.id;
            const uint32_t callback = data.callbackMessage;
            if (data.flags & NIF_MESSAGE) {
                // The handler copies the owner, id and callback because the record is only
                // borrowed for this call. Each icon has its own click state, while the clock is
                // shared by all. With a 400 ms interval, triggers at 1000 and 1300 ms post a
                // button-up and then a double click.
                connect(icon.get(), &QSystemTrayIcon::activated, this,
                        [owner, id, callback,
                         clicks = TrayClicks{}](QSystemTrayIcon::ActivationReason why) mutable {
                            static QElapsedTimer clock;
                            if (!clock.isValid()) clock.start();
                            const uint32_t mouse =
                                clicks.message(why, clock.elapsed(),
                                               QGuiApplication::styleHints()->mouseDoubleClickInterval());
                            if (mouse && owner) owner->post(callback, id, static_cast<intptr_t>(mouse));
                        });
            }
            if (data.flags & NIF_ICON) icon->setIcon(iconFor(data.icon));
            if (data.flags & NIF_TIP) icon->setToolTip(tipText(data));
            icon->show();
            // Adding a key that already exists replaces its icon and destroys the former one.
            icons_[key] = std::move(icon);
            return true;
        }
        case NIM_MODIFY:
            // Like the shell: modifying an icon that is not on show fails.
            if (it == icons_.end() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
            if (data.flags & NIF_ICON) it->second->setIcon(iconFor(data.icon));
            if (data.flags & NIF_TIP) it->second->setToolTip(tipText(data));
            return true;
        case NIM_DELETE:
            if (it == icons_.end()) return false;
            // Destroying the QSystemTrayIcon is what takes it out of the tray.
            icons_.erase(it);
            return true;
        default:
            return false;
    }
}

uint32_t QtDesktop::trackPopupMenu(const PopupMenu& popup, Point at) {
    if (stoppedAsking_) return 0;
    QMenu menu;
    std::map<QAction*, uint32_t> commands;
    for (const MenuItem& item : popup.items) {
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        if (item.isDefault) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            menu.setDefaultAction(action);
        }
        commands[action] = item.command;
    }
    openMenu_ = &menu;
    QAction* chosen = menu.exec(QPoint(at.x, at.y));
    openMenu_ = nullptr;
    // A menu dismissed or closed by stopAsking yields a null action, which is not in the map, so
    // the result is 0, meaning no choice.
    auto it = commands.find(chosen);
    return it == commands.end() ? 0 : it->second;
}

Point QtDesktop::cursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

bool QtDesktop::trayIconShown() const {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    for (const auto& [key, icon] : icons_)
        if (icon->isVisible()) return true;
    return false;
}

// Matches the id alone, whichever window owns it; the map keeps ownership, so the pointer dies
// with the icon.
QSystemTrayIcon* QtDesktop::trayIcon(uint32_t id) const {
    for (const auto& [key, icon] : icons_)
        if (key.id == id) return icon.get();
    return nullptr;
}

void QtDesktop::checkTray() {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    // Acts only on the change from absent to present, so a tray that stays does not cause repeated
    // messages.
    if (available && !trayWasAvailable_ && mainWindow_) {
        // The old icons belonged to the tray that went away.
        icons_.clear();
        mainWindow_->post(registerWindowMessage("TaskbarCreated"));
    }
    trayWasAvailable_ = available;
}

}  // namespace panel::qt
