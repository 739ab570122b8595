#pragma once
// The dialog host's window as real Qt widgets: one widget per template control, placed at the
// control's rectangle (dialog units mapped to pixels as the host maps them), with its text,
// font, check state, visibility and enabled state kept in step with the host.
//
// The user's actions become the host's queued user actions (clicks, arrow steps, edits, the
// window's close and minimise, Escape and Enter); the program's own changes reach the widgets
// through HostListener and never raise a notification. Buttons never flip themselves: the
// host decides, as an automatic button does, and the widget follows.
#include "panel/host/DialogHost.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace panel::qt {

class DialogWindow final : public QWidget, public host::HostListener {
public:
    // Text colour (0xRRGGBB) a control asks for; empty for the default.
    using TextColour = std::function<std::optional<uint32_t>(int id)>;

    DialogWindow(host::DialogHost& host, TextColour textColour = {});
    ~DialogWindow() override;

    // The widget of a control, null for an unknown id.
    QWidget* control(int id) const;
    // The font a role is drawn with.
    QFont fontFor(host::FontRole role) const;
    // Called once the host's window is destroyed; the widgets then stay as they are.
    std::function<void()> onDestroyed;

    void controlChanged(const host::Control& control, host::ControlChange change) override;
    void windowChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeWidget(const host::Control& control);
    void apply(size_t index);
    void syncWindow();

    host::DialogHost* host_;
    TextColour textColour_;
    std::vector<QWidget*> widgets_;  // by the host's control index
    std::map<int, size_t> indexOf_;
    bool created_ = false;
    bool syncing_ = false;
    bool wasForeground_ = false;
};

}  // namespace panel::qt
