/*
 * Runs a dialog without native windows: it holds the controls, a message queue, timers and window
 * state, and tells listeners when something changes. User actions are queued first and take effect
 * in controlProc, which updates the control and then sends a command or notification to the
 * attached procedure. The loops in pump, settle and runModal take one message at a time through
 * peekAndDispatchOne and ask the clock to wait when the queue is empty. Handlers run inside that
 * dispatch, so endDialog just marks the end and the loop stops after they return.
 */
#include "panel/host/DialogHost.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace panel::host {

// The first name gets 0xC000 and the second 0xC001. For a known name emplace inserts nothing and
// yields the stored number, so a name keeps its number for the life of the process.
uint32_t registerWindowMessage(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, uint32_t> numbers;
    std::lock_guard lock(mutex);
    auto [it, inserted] = numbers.emplace(name, 0xC000u + static_cast<uint32_t>(numbers.size()));
    return it->second;
}

namespace {
// Rounds halves away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, while -7 gives -11.
// The product is formed in 64 bits so it cannot overflow, and the denominator must be positive.
int mulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}
}  // namespace

DialogHost::DialogHost(DialogTemplate dialogTemplate, Clock& clock, Desktop& desktop)
    : clock_(clock),
      desktop_(desktop),
      controls_(std::move(dialogTemplate.controls)),
      title_(std::move(dialogTemplate.caption)) {
    fonts_[FontRole::Dialog] = Font{dialogTemplate.fontFace, dialogTemplate.fontPoints, 400};
    const Rect client = duToPixels(DuRect{0, 0, dialogTemplate.cxDu, dialogTemplate.cyDu});
    // The template gives the client area; the frame is added around it here and taken off again in
    // clientRect, so both must use the same four constants.
    windowRect_ =
        Rect{0, 0, client.width() + kFrameLeft + kFrameRight, client.height() + kFrameTop + kFrameBottom};
}

// ---------------------------------------------------------------- controls

const Control* DialogHost::find(int id) const {
    // Several labels may share -1, so a search for it would hit an arbitrary one.
    if (id == -1) return nullptr;
    auto it = std::find_if(controls_.begin(), controls_.end(), [id](const Control& c) { return c.id == id; });
    return it == controls_.end() ? nullptr : &*it;
}

Control* DialogHost::findMutable(int id) {
    return const_cast<Control*>(std::as_const(*this).find(id));
}

void DialogHost::changed(const Control& control, ControlChange change) {
    // Listeners are called straight from the list, so a callback must not add or remove listeners.
    for (HostListener* l : listeners_) l->controlChanged(control, change);
}

void DialogHost::windowChanged() {
    for (HostListener* l : listeners_) l->windowChanged();
}

void DialogHost::removeListener(HostListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

std::string DialogHost::text(int id) const {
    const Control* c = find(id);
    return c ? c->text : std::string();
}

void DialogHost::setText(int id, const std::string& text) {
    Control* c = findMutable(id);
    // Writing the same text is silent, so a listener that writes a value back does not set off an
    // endless exchange. No EN_CHANGE is sent from here either; that comes from typed input in
    // controlProc.
    if (!c || c->text == text) return;
    c->text = text;
    changed(*c, ControlChange::Text);
}

bool DialogHost::checked(int id) const {
    const Control* c = find(id);
    return c && c->checked;
}

void DialogHost::setChecked(int id, bool on) {
    Control* c = findMutable(id);
    if (!c || c->checked == on) return;
    c->checked = on;
    changed(*c, ControlChange::Check);
}

bool DialogHost::enabled(int id) const {
    const Control* c = find(id);
    return c && c->enabled;
}

void DialogHost::enable(int id, bool on) {
    Control* c = findMutable(id);
    if (!c || c->enabled == on) return;
    c->enabled = on;
    changed(*c, ControlChange::Enabled);
}

bool DialogHost::visible(int id) const {
    const Control* c = find(id);
    return c && c->visible;
}

void DialogHost::show(int id, bool on) {
    Control* c = findMutable(id);
    if (!c || c->visible == on) return;
    c->visible = on;
    changed(*c, ControlChange::Visible);
}

void DialogHost::setFont(int id, FontRole role) {
    Control* c = findMutable(id);
    if (!c) return;
    c->font = role;
    // Reported even when the role is unchanged, unlike the text, check, enable and visibility
    // setters.
    changed(*c, ControlChange::Font);
}

void DialogHost::setRange(int id, int lower, int upper) {
    Control* c = findMutable(id);
    if (!c) return;
    c->rangeLower = lower;
    c->rangeUpper = upper;
    changed(*c, ControlChange::Range);
}

void DialogHost::limitText(int id, int characters) {
    // Applies to input typed later; text already present and text set by the program are not cut.
    if (Control* c = findMutable(id)) c->textLimit = characters;
}

const Font* DialogHost::font(FontRole role) const {
    auto it = fonts_.find(role);
    return it == fonts_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- user actions

namespace {
bool takesInput(const Control* c) {
    return c && c->visible && c->enabled;
}
}  // namespace

bool DialogHost::userClick(int id) {
    const Control* c = find(id);
    // Checked here to answer the caller, and again in controlProc, because a message ahead in the
    // queue may disable or hide the control before this click is delivered.
    if (!takesInput(c)) return false;
    post(WM_HOST_USERCLICK, 0, 0, id);
    return true;
}

bool DialogHost::userUpDown(int id, bool upArrow) {
    const Control* c = find(id);
    if (!takesInput(c) || c->kind != ControlKind::UpDown) return false;
    // The arrow pointing toward the range's upper bound reports +1.
    const bool ascending = c->rangeLower <= c->rangeUpper;
    // With a range of 0 to 100 the up arrow gives +1; with 100 to 0 ascending is false, so up
    // gives -1 and down gives +1.
    const int delta = (upArrow == ascending) ? 1 : -1;
    post(WM_HOST_USERDELTA, static_cast<uintptr_t>(delta), 0, id);
    return true;
}

void DialogHost::discardUpDownClicks() {
    queue_.discard([](const Message& m) { return m.message == WM_HOST_USERDELTA; });
}

bool DialogHost::userEdit(int id, const std::string& text) {
    const Control* c = find(id);
    if (!takesInput(c) || c->kind != ControlKind::Edit) return false;
    // Empty text passes, since all_of is true for an empty range, so a digits-only edit can be
    // cleared.
    if (c->digitsOnly &&
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    Message m{WM_HOST_USEREDIT, 0, 0, id, std::vector<uint8_t>(text.begin(), text.end())};
    queue_.post(std::move(m));
    return true;
}

// ---------------------------------------------------------------- messages

void DialogHost::post(uint32_t message, uintptr_t wParam, intptr_t lParam, int target) {
    queue_.post(Message{message, wParam, lParam, target, {}});
}

void DialogHost::postData(uint32_t message, uintptr_t wParam, const uint8_t* bytes, size_t length) {
    // The bytes are copied into the message, so the caller may release its buffer as soon as this
    // returns.
    queue_.post(Message{message, wParam, 0, 0, std::vector<uint8_t>(bytes, bytes + length)});
}

intptr_t DialogHost::send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Runs the handler at once, ahead of anything queued, and yields 0 when no procedure is
    // attached.
    return procedure_ ? procedure_->windowProc(message, wParam, lParam) : 0;
}

void DialogHost::dispatch(Message& message) {
    // Target 0 means the dialog itself. A message for a control that does not exist is dropped.
    if (message.target != 0) {
        if (Control* c = findMutable(message.target)) controlProc(*c, message);
        return;
    }
    const intptr_t lParam =
        message.payload.empty() ? message.lParam : reinterpret_cast<intptr_t>(message.payload.data());
    // A payload pointer is valid only until this call returns, because the message dies with the
    // loop step; a handler that needs the bytes later must copy them.
    send(message.message, message.wParam, lParam);
}

PeekResult DialogHost::peekAndDispatchOne(int* exitCode) {
    // Timers have no thread of their own: they become messages only when a loop comes through
    // here, so a long handler delays them.
    postDueTimers();
    std::optional<Message> m = queue_.take();
    if (!m) return PeekResult::Empty;
    if (m->message == WM_QUIT) {
        if (exitCode) *exitCode = static_cast<int>(m->wParam);
        return PeekResult::Quit;
    }
    dispatch(*m);
    return PeekResult::Dispatched;
}

void DialogHost::controlProc(Control& control, const Message& message) {
    switch (message.message) {
        case WM_LBUTTONDOWN:
            pressed_.insert(control.id);
            break;
        // The press is erased before the enabled test, so releasing on a disabled button still
        // forgets it and a later release alone is no click.
        case WM_LBUTTONUP:
            // A press and release on the same button is a click, as its own window would see it.
            if (pressed_.erase(control.id) && control.enabled) click(control);
            break;
        case WM_HOST_USERCLICK:
            if (takesInput(&control)) click(control);
            break;
        case WM_HOST_USERDELTA:
            if (takesInput(&control) && control.kind == ControlKind::UpDown) {
                // This can live on the stack because send returns only after the handler is done
                // with it.
                NmUpDown n{
                    {control.id, UDN_DELTAPOS}, 0, static_cast<int>(static_cast<intptr_t>(message.wParam))};
                send(WM_NOTIFY, static_cast<uintptr_t>(control.id), reinterpret_cast<intptr_t>(&n));
            }
            break;
        case WM_HOST_USEREDIT:
            if (takesInput(&control) && control.kind == ControlKind::Edit) {
                std::string text(message.payload.begin(), message.payload.end());
                // The limit counts bytes: with a limit of 3, "1234" is stored as "123".
                if (control.textLimit > 0 && text.size() > static_cast<size_t>(control.textLimit))
                    text.resize(static_cast<size_t>(control.textLimit));
                const int id = control.id;
                setText(id, text);
                // Sent even when the text equals the old one and setText reported nothing.
                send(WM_COMMAND, makeWParam(static_cast<uint16_t>(id), EN_CHANGE));
            }
            break;
        default:
            break;
    }
}

void DialogHost::click(Control& control) {
    const int id = control.id;
    if (control.kind == ControlKind::CheckBox) {
        // The state flips before the command is sent, so a handler that asks checked() sees the
        // new value.
        setChecked(id, !control.checked);
    } else if (control.kind == ControlKind::RadioButton) {
        // The group runs from the nearest group start before the button to the next one.
        const auto self = controls_.begin() + (&control - controls_.data());
        // With group starts at positions 4 and 8, a click on 5 walks back to 4 and forward to 8,
        // so positions 4 to 7 form the group.
        auto first = self;
        while (first != controls_.begin() && !first->groupStart) --first;
        // Begins one past the clicked button, otherwise a button that starts its group would end
        // it at once.
        auto last = self + 1;
        while (last != controls_.end() && !last->groupStart) ++last;
        for (auto it = first; it != last; ++it)
            if (it->kind == ControlKind::RadioButton && it->id != id) setChecked(it->id, false);
        setChecked(id, true);
    }
    send(WM_COMMAND, makeWParam(static_cast<uint16_t>(id), BN_CLICKED));
}

// ---------------------------------------------------------------- life

void DialogHost::create() {
    created_ = true;
    ended_ = false;
    // Reset before WM_INITDIALOG because a handler that hides the window raises it through
    // showWindow, and the automatic showing below is then skipped.
    hiddenDuringCreate_ = false;
    send(WM_INITDIALOG);
    if (!hiddenDuringCreate_ && !ended_ && !visible_) {
        visible_ = true;
        foreground_ = true;
        windowChanged();
    }
}

// True means the queue ran empty and the dialog lives on; false means it was ended or a quit
// message arrived.
bool DialogHost::pump() {
    while (!ended_) {
        int code = 0;
        switch (peekAndDispatchOne(&code)) {
            case PeekResult::Empty:
                return true;
            case PeekResult::Quit:
                quitCode_ = code;
                return false;
            case PeekResult::Dispatched:
                break;
        }
    }
    return false;
}

bool DialogHost::settle() {
    for (;;) {
        if (!pump()) return false;
        // Ends with true only under a clock that can report that nothing more will happen. A
        // running timer always supplies a next deadline, so it keeps this loop going.
        if (!clock_.waitIdle(queue_, nextTimerDue())) return true;
    }
}

int DialogHost::runModal() {
    create();
    quitCode_.reset();
    // If WM_INITDIALOG already ended the dialog, the loop is skipped but destroy still runs.
    while (!ended_) {
        int code = 0;
        const PeekResult r = peekAndDispatchOne(&code);
        if (r == PeekResult::Quit) {
            quitCode_ = code;
            break;
        }
        if (r == PeekResult::Empty && !clock_.waitIdle(queue_, nextTimerDue())) break;
    }
    destroy();
    // A result given to endDialog wins over the quit code, and -1 is returned when there is
    // neither.
    if (result_) return *result_;
    return quitCode_.value_or(-1);
}

void DialogHost::destroy() {
    // Makes a repeated call harmless: WM_DESTROY goes out once per creation.
    if (!created_) return;
    send(WM_DESTROY);
    created_ = false;
    visible_ = false;
    // Cleared after the handler has run, so timers it started during WM_DESTROY go too.
    timers_.clear();
    windowChanged();
}

void DialogHost::endDialog(int result) {
    result_ = result;
    ended_ = true;
}

// ---------------------------------------------------------------- timers

void DialogHost::setTimer(uintptr_t id, uint32_t ms) {
    // Setting an existing id replaces its interval and restarts the wait from now.
    timers_[id] = Timer{ms, clock_.tickCount() + ms};
}

void DialogHost::killTimer(uintptr_t id) {
    // A WM_TIMER already in the queue is still delivered.
    timers_.erase(id);
}

void DialogHost::postDueTimers() {
    const uint32_t now = clock_.tickCount();
    for (auto& [id, t] : timers_) {
        // The signed difference works across the wrap of the tick count: due 0xFFFFFFFE at tick 5
        // gives 7 and fires. It holds while the two lie less than 2^31 ms apart.
        if (static_cast<int32_t>(now - t.due) >= 0) {
            post(WM_TIMER, id);
            // Counted from now, so missed periods are not made up: a 100 ms timer due at 1000 and
            // seen at 1350 posts one message and is next due at 1450.
            t.due = now + t.interval;
        }
    }
}

std::optional<uint32_t> DialogHost::nextTimerDue() const {
    std::optional<uint32_t> next;
    for (const auto& [id, t] : timers_)
        if (!next || static_cast<int32_t>(t.due - *next) < 0) next = t.due;
    return next;
}

// ---------------------------------------------------------------- window

void DialogHost::setTitle(const std::string& title) {
    title_ = title;
    windowChanged();
}

void DialogHost::showWindow(int command) {
    if (command == SW_HIDE) {
        // While the dialog is being created the window is not yet visible, so this records the
        // wish to stay hidden for create to honour.
        if (!created_ || !visible_) hiddenDuringCreate_ = true;
        visible_ = false;
    } else if (command == SW_MINIMIZE) {
        // A minimized window counts as visible; only SW_HIDE clears that state.
        visible_ = true;
        minimized_ = true;
    } else {
        visible_ = true;
        minimized_ = false;
    }
    windowChanged();
}

void DialogHost::setForeground() {
    foreground_ = true;
    windowChanged();
}

void DialogHost::setIcon(int icon, bool big) {
    (big ? bigIcon_ : smallIcon_) = icon;
    windowChanged();
}

void DialogHost::setWindowPos(const Rect& rect) {
    windowRect_ = rect;
    windowChanged();
}

Rect DialogHost::clientRect() const {
    return Rect{0, 0, windowRect_.width() - kFrameLeft - kFrameRight,
                windowRect_.height() - kFrameTop - kFrameBottom};
}

Rect DialogHost::duToPixels(const DuRect& du) const {
    const int left = mulDiv(du.x, kBaseUnitX, 4);
    const int top = mulDiv(du.y, kBaseUnitY, 8);
    // Width and height are scaled on their own and then added, so controls of equal size in dialog
    // units stay equal in pixels wherever rounding puts their corner.
    return Rect{left, top, left + mulDiv(du.cx, kBaseUnitX, 4), top + mulDiv(du.cy, kBaseUnitY, 8)};
}

Rect DialogHost::controlScreenRect(int id) const {
    const Control* c = find(id);
    if (!c) return {};
    Rect r = duToPixels(c->rect);
    const Point o = clientOrigin();
    return Rect{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

void DialogHost::defaultSysCommand(uint32_t command) {
    // The low four bits of a system command are reserved for the system, so 0xF023 is masked to
    // 0xF020 before comparing.
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            showWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            showWindow(SW_SHOWNORMAL);
            break;
        case SC_CLOSE:
            // Closing is posted as a Cancel click, so OnCancel decides whether the dialog really
            // ends, and not before the current handler has returned.
            post(WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED));
            break;
        default:
            break;
    }
}

int DialogHost::messageBox(const std::string& text, const std::string& caption, uint32_t type) {
    return desktop_.messageBox(MessageBoxRequest{text, caption, type, true});
}

}  // namespace panel::host
