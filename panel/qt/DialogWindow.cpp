#include "panel/qt/DialogWindow.h"

#include "panel/qt/QtDesktop.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace panel::qt {

using namespace panel::host;

namespace {

// A button whose check state only the host changes: a click reports, the host flips.
template <typename Button>
class HostButton final : public Button {
public:
    using Button::Button;

protected:
    void nextCheckState() override {}
};

// Two stacked arrows that step a number field; they hold no number of their own.
class UpDownArrows final : public QWidget {
public:
    UpDownArrows(QWidget* parent, std::function<void(bool up)> step) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (bool up : {true, false}) {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // A held arrow repeats, as the platform's up-down does; each repeat reaches the
            // program as a click like any other, so one made while the last waits is lost.
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            arrow->setObjectName(up ? "up" : "down");
            connect(arrow, &QToolButton::clicked, this, [step, up] { step(up); });
            layout->addWidget(arrow);
        }
    }
};

// A group frame drawn as the original platform draws one: an etched rectangle whose top line
// runs through the middle of the caption, so the frame's rectangle reaches up to the caption's
// top and the controls placed inside it sit clear of the line.
class FrameBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // The y of the top line: half the caption's height.
    int lineY() const { return QFontMetrics(font()).height() / 2; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect box = rect().adjusted(0, lineY(), -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(box.adjusted(1, 1, 0, 0));
        if (title().isEmpty()) return;
        const QFontMetrics metrics(font());
        constexpr int kIndent = 8, kGap = 2;
        const QSize text = metrics.size(0, title());
        const QRect caption(kIndent - kGap, 0, text.width() + 2 * kGap, text.height());
        p.fillRect(caption, palette().brush(QPalette::Window));
        style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
};

// Font faces of the original platform and what stands in for them here; the CJK face covers
// the Chinese texts that the Latin faces lack.
void registerSubstitutes() {
    static const bool done = [] {
        QFont::insertSubstitutions("Arial",
                                   {"Liberation Sans", "Arimo", "DejaVu Sans", "WenQuanYi Micro Hei"});
        QFont::insertSubstitutions("MS Sans Serif",
                                   {"Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"});
        return true;
    }();
    (void)done;
}

}  // namespace

DialogWindow::DialogWindow(DialogHost& host, TextColour textColour)
    : host_(&host), textColour_(std::move(textColour)) {
    registerSubstitutes();
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A fixed dialog frame: title, system menu, minimise and close boxes, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const std::vector<Control>& controls = host.controls();
    widgets_.reserve(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        widgets_.push_back(makeWidget(controls[i]));
        if (controls[i].id != -1) indexOf_[controls[i].id] = i;
    }
    // Frames are drawn beneath the controls they hold.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == ControlKind::GroupBox) widgets_[i]->lower();
    for (size_t i = 0; i < controls.size(); ++i) apply(i);
    host.addListener(this);
}

DialogWindow::~DialogWindow() {
    if (host_) host_->removeListener(this);
}

QWidget* DialogWindow::control(int id) const {
    auto it = indexOf_.find(id);
    return it == indexOf_.end() ? nullptr : widgets_[it->second];
}

QFont DialogWindow::fontFor(FontRole role) const {
    const host::Font* f = host_ ? host_->font(role) : nullptr;
    if (!f) f = host_ ? host_->font(FontRole::Dialog) : nullptr;
    QFont font(f ? QString::fromStdString(f->face) : QString("MS Sans Serif"));
    font.setWeight(f && f->weight >= 600 ? QFont::Bold : QFont::Normal);
    if (role == FontRole::Dialog) {
        // The dialog font is given in points at the original's 96 dots per inch.
        font.setPixelSize(std::max(1, ((f ? f->height : 8) * 96 + 36) / 72));
        return font;
    }
    // The program's fonts give the cell height (ascent + descent) in pixels; Qt sizes by the
    // em, so take the largest em whose cell fits (ascent and descent round up separately, so
    // one proportional step can still come out a pixel too tall).
    const int cell = f ? f->height : 16;
    int em = cell;
    font.setPixelSize(em);
    const int measured = QFontMetrics(font).height();
    if (measured > cell) em = std::max(1, cell * cell / measured);
    for (font.setPixelSize(em); em > 1 && QFontMetrics(font).height() > cell;) font.setPixelSize(--em);
    return font;
}

QWidget* DialogWindow::makeWidget(const Control& c) {
    const int id = c.id;
    DialogHost* host = host_;
    QWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(this);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        case ControlKind::GroupBox:
            w = new FrameBox(this);
            break;
        case ControlKind::PushButton: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [host, id] { host->userClick(id); });
            w = button;
            break;
        }
        case ControlKind::CheckBox: {
            QAbstractButton* button;
            if (c.pushLike) {
                auto* push = new HostButton<QPushButton>(this);
                push->setAutoDefault(false);
                push->setCheckable(true);
                button = push;
            } else {
                button = new HostButton<QCheckBox>(this);
            }
            connect(button, &QAbstractButton::clicked, this, [host, id] { host->userClick(id); });
            w = button;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new HostButton<QRadioButton>(this);
            radio->setAutoExclusive(false);
            connect(radio, &QAbstractButton::clicked, this, [host, id] { host->userClick(id); });
            w = radio;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(this);
            if (c.digitsOnly)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            edit->setTextMargins(0, 0, 0, 0);
            connect(edit, &QLineEdit::textEdited, this, [host, id, edit](const QString& text) {
                // A refused edit (a disabled field, a non-digit) leaves the field as the host has it.
                if (!host->userEdit(id, text.toStdString()))
                    edit->setText(QString::fromStdString(host->text(id)));
            });
            w = edit;
            break;
        }
        case ControlKind::UpDown:
            w = new UpDownArrows(this, [host, id](bool up) { host->userUpDown(id, up); });
            break;
        case ControlKind::ListBox:
            w = new QListWidget(this);
            break;
        case ControlKind::ActiveX:
            w = new QWidget(this);
            break;
    }
    if (id != -1) w->setObjectName(QStringLiteral("control_%1").arg(id));
    if (textColour_ && id != -1) {
        if (std::optional<uint32_t> rgb = textColour_(id)) {
            QPalette palette = w->palette();
            const QColor colour(static_cast<int>((*rgb >> 16) & 0xFF), static_cast<int>((*rgb >> 8) & 0xFF),
                                static_cast<int>(*rgb & 0xFF));
            palette.setColor(QPalette::Text, colour);
            palette.setColor(QPalette::WindowText, colour);
            w->setPalette(palette);
        }
    }
    const Rect r = host_->duToPixels(c.rect);
    w->setGeometry(r.left, r.top, r.width(), r.height());
    return w;
}

void DialogWindow::apply(size_t index) {
    const Control& c = host_->controls()[index];
    QWidget* w = widgets_[index];
    const QString text = QString::fromStdString(c.text);
    syncing_ = true;
    w->setFont(fontFor(c.font));
    w->setEnabled(c.enabled);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        // A label whose rectangle holds two lines of its font wraps within it, as a static
        // does. A shorter one keeps to one line and grows to show that line whole: to the
        // right, as the stand-in faces run a little wider than the original's, and down to the
        // line's height (the fallback face of the Chinese glyphs stands taller than the Latin).
        const Rect r = host_->duToPixels(c.rect);
        const QFontMetrics metrics(label->font());
        const bool wraps = r.height() >= 2 * metrics.height();
        label->setWordWrap(wraps);
        const QSize line = metrics.size(0, text);
        label->resize(wraps ? r.width() : std::max(r.width(), line.width() + 1),
                      wraps ? r.height() : std::max(r.height(), line.height()));
    } else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != text) edit->setText(text);
        edit->setMaxLength(c.textLimit > 0 ? c.textLimit : 32767);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        button->setChecked(c.checked);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->clear();
        for (const std::string& item : c.items) list->addItem(QString::fromStdString(item));
    }
    w->setVisible(c.visible);
    syncing_ = false;
}

void DialogWindow::controlChanged(const Control& control, ControlChange) {
    const std::vector<Control>& controls = host_->controls();
    if (controls.empty() || &control < controls.data() || &control >= controls.data() + controls.size())
        return;
    apply(static_cast<size_t>(&control - controls.data()));
}

void DialogWindow::windowChanged() {
    if (!host_) return;
    if (host_->isWindow()) {
        created_ = true;
        syncWindow();
        return;
    }
    if (!created_) return;
    // The program's window is gone: let go of the host before it is destroyed.
    syncing_ = true;
    hide();
    syncing_ = false;
    host_->removeListener(this);
    host_ = nullptr;
    if (onDestroyed) onDestroyed();
}

void DialogWindow::syncWindow() {
    syncing_ = true;
    setWindowTitle(QString::fromStdString(host_->title()));
    setWindowIcon(QtDesktop::iconFor(host_->icon(true)));
    const Rect frame = host_->windowRect();
    const Rect client = host_->clientRect();
    setFixedSize(std::max(1, client.width()), std::max(1, client.height()));
    move(frame.left, frame.top);
    if (!host_->isWindowVisible()) {
        hide();
    } else if (host_->isMinimized()) {
        showMinimized();
    } else {
        // Showing a hidden or minimised window also brings it forward, as a normal show
        // activates a window (the tray's double click relies on it).
        const bool appearing = isMinimized() || !isVisible();
        if (appearing) showNormal();
        // Without a screen there is nothing to bring forward.
        if ((appearing || (host_->isForeground() && !wasForeground_)) &&
            QGuiApplication::platformName() != QLatin1String("offscreen")) {
            raise();
            activateWindow();
        }
    }
    wasForeground_ = host_->isForeground();
    syncing_ = false;
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The window's close box is the program's close command; the program decides.
    event->ignore();
    if (host_ && !syncing_) host_->userSysCommand(SC_CLOSE);
}

void DialogWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || syncing_ || !host_) return;
    if (isMinimized() && !host_->isMinimized())
        host_->userSysCommand(SC_MINIMIZE);
    else if (!isMinimized() && host_->isMinimized())
        host_->userSysCommand(SC_RESTORE);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!host_) return QWidget::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Escape:
            host_->userCancel();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            host_->post(WM_COMMAND, makeWParam(IDOK, BN_CLICKED));
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace panel::qt
