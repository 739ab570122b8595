/*
 * Plays the part of the window system without a display: pointer, menus, file dialogs, value
 * entry, popup windows and text edits take their input from calls and queued answers. A press
 * loads a script of pointer states and calls the frame's mouse handler; a control that loops
 * inside it moves the script on through getMouseLocation, getMouseButtons and pollEvents. Time is
 * a counter that grows by stepMs per step, so runs do not depend on the real clock. What was shown
 * or asked is recorded for the caller to inspect.
 */
#include "platform/vstgui/headless/HeadlessFrame.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"

#include <cairo.h>

#include <algorithm>

namespace headless {

namespace {

// Loops that forget to move the script on still end: after this many reads of the buttons
// without a pass, the script moves on by itself.
constexpr unsigned long kPollsBeforeForcedAdvance = 100000;

// Declared ahead because the two overloads call each other, one level deeper for each submenu.
ScriptedMenuPresenter::ShownItem snapshot(const CMenuPopup::Item& item);

std::vector<ScriptedMenuPresenter::ShownItem> snapshot(const CMenuPopup& popup) {
    std::vector<ScriptedMenuPresenter::ShownItem> items;
    for (const auto& item : popup.getItems()) items.push_back(snapshot(item));
    return items;
}

ScriptedMenuPresenter::ShownItem snapshot(const CMenuPopup::Item& item) {
    ScriptedMenuPresenter::ShownItem shown{
        item.text, item.flags, item.separator, item.submenu != nullptr, {}};
    if (item.submenu) shown.children = snapshot(*item.submenu);
    return shown;
}

}  // namespace

// A text edit that the frame lists by raw pointer. It takes itself off the list when destroyed, so
// activeTextEdit does not meet a dead edit; a null owner means the frame went first.
class TrackedTextEdit : public HeadlessTextEdit {
public:
    TrackedTextEdit(ITextEditListener& l, HeadlessFrame* o) : HeadlessTextEdit(l), owner(o) {}
    ~TrackedTextEdit() override {
        if (owner) std::erase(owner->textEdits, this);
    }
    HeadlessFrame* owner;
};

std::unique_ptr<IPlatformFrame> createHeadlessFrame(CFrame& frame, void*) {
    return std::make_unique<HeadlessFrame>(frame);
}

// Walks the next queued path of item texts through the menu, telling the observer of each popup
// and item on the way. With {"File", "Open"} it highlights File, opens its submenu, finds Open
// there and returns that item's commandId. The result is -1 when nothing is queued, a text is not
// found, the item is disabled, or the path stops at a submenu or runs on past a plain item. The
// path is used up in each case.
long ScriptedMenuPresenter::track(CMenuPopup& root, const CPoint& at, CMenuObserver& observer) {
    ++count;
    where = at;
    observer.popupOpening(&root);
    long result = -1;
    if (!choices.empty()) {
        const std::vector<std::string> path = std::move(choices.front());
        choices.pop_front();
        CMenuPopup* popup = &root;
        for (size_t depth = 0; depth < path.size() && popup; ++depth) {
            long position = -1;
            for (long i = 0; i < popup->getItemCount(); ++i) {
                const CMenuPopup::Item* item = popup->getItem(i);
                // Of several items with the same text the first one wins.
                if (!item->separator && item->text == path[depth]) {
                    position = i;
                    break;
                }
            }
            if (position < 0) break;
            observer.itemHighlighted(popup, position);
            CMenuPopup::Item* item = popup->getItem(position);
            if (item->submenu) {
                // Reported before the submenu is searched, so items the observer changes now are
                // the ones searched.
                observer.popupOpening(item->submenu);
                popup = item->submenu;
            } else {
                if (depth + 1 == path.size() && !(item->flags & CMenuPopup::kDisabled))
                    result = item->commandId;
                popup = nullptr;
            }
        }
    }
    // Taken after the walk, so it includes what the observer changed in the menus along the way.
    shown = snapshot(root);
    return result;
}

ScriptedFileDialog::ScriptedFileDialog(platform::os::DialogOwner* o) {
    if (o == nullptr) ownOwner = std::make_unique<platform::os::DialogOwner>();
    owner = o != nullptr ? o : ownOwner.get();
}

// The callback owns the Pending and the member open only observes it, so once the callback is gone
// release finds nothing to answer. Unless holding is set, the dialog is answered before start
// returns, from the queue or, with an empty queue, as cancelled.
bool ScriptedFileDialog::start(const CFileDialogRequest& request, Done done) {
    auto pending = std::make_shared<Pending>();
    const bool started = owner->StartHeldDialog(
        [pending, done = std::move(done)](std::optional<platform::os::ProgramResult> ended) {
            done(ended ? std::move(pending->paths) : std::nullopt);
        });
    if (!started) return false;  // one dialog at a time
    // Must be set before release, which finds the dialog through it.
    open = pending;
    asked.push_back(request);
    if (holding) return true;
    std::optional<std::vector<std::string>> paths;
    if (!answers.empty()) {
        paths = std::move(answers.front());
        answers.pop_front();
    }
    release(std::move(paths));
    return true;
}

bool ScriptedFileDialog::release(std::optional<std::vector<std::string>> paths) {
    const std::shared_ptr<Pending> pending = open.lock();
    if (!pending) return false;
    // Stored before the answer, because the callback reads the paths from here; the empty
    // ProgramResult only says that the dialog ended.
    pending->paths = std::move(paths);
    return owner->AnswerHeldDialog(platform::os::ProgramResult{});
}

void ScriptedFileDialog::cancel() {
    if (isOpen()) owner->CancelDialog();
}

// Only a result of 1 changes the caller's text, cut to maxLength; the record in asked keeps the
// text as it was before.
int ScriptedValueEntryBox::run(const CValueEntryRequest& request, std::string& text) {
    asked.push_back({request, text});
    if (answers.empty()) return 2;
    auto [result, typed] = std::move(answers.front());
    answers.pop_front();
    if (result == 1) text = typed.substr(0, request.maxLength);
    return result;
}

namespace {
// Built on first use, so it exists before any popup registers. Constructor and destructor keep it
// to the windows that are alive.
std::vector<HeadlessPopupWindow*>& popups() {
    static std::vector<HeadlessPopupWindow*> list;
    return list;
}
}  // namespace

HeadlessPopupWindow::HeadlessPopupWindow(long width, long height, IPopupWindowListener* l)
    : listener(l), size(width, height) {
    popups().push_back(this);
}

HeadlessPopupWindow::~HeadlessPopupWindow() {
    std::erase(popups(), this);
}

HeadlessPopupWindow* HeadlessPopupWindow::of(IPlatformPopupWindow* popup) {
    return dynamic_cast<HeadlessPopupWindow*>(popup);
}

const std::vector<HeadlessPopupWindow*>& HeadlessPopupWindow::all() {
    return popups();
}

void HeadlessPopupWindow::show() {
    // The default position applies only once: a window already placed comes back where it was.
    if (!placed) position = CPoint(100, 100);
    placed = true;
    visible = true;
}

void HeadlessPopupWindow::showAt(const CPoint& screen) {
    position = screen;
    placed = true;
    visible = true;
}

// With a listener the window stays visible until the listener acts; without one it hides itself.
void HeadlessPopupWindow::clickCloseBox() {
    if (listener)
        listener->popupCloseRequested();
    else
        hide();
}

std::unique_ptr<IPlatformPopupWindow> createHeadlessPopupWindow(void*, long width, long height,
                                                                IPopupWindowListener* listener) {
    return std::make_unique<HeadlessPopupWindow>(width, height, listener);
}

void HeadlessTextEdit::show(const CRect& frameRect, const CTextEditStyle& s) {
    area = frameRect;
    editStyle = s;
    visible = true;
    selectedAll = false;
}

// Replaces the text if it is selected, else appends. The limit cuts the end: "cde" typed after
// "ab" with a maxLength of 4 leaves "abcd".
void HeadlessTextEdit::type(const std::string& characters) {
    if (selectedAll) text.clear();
    selectedAll = false;
    text += characters;
    if (text.size() > editStyle.maxLength) text.resize(editStyle.maxLength);
}

HeadlessFrame::HeadlessFrame(CFrame& f) : frame(f) {}

HeadlessFrame::~HeadlessFrame() {
    CancelDialog();  // before the scripted dialog goes
    // createTextEdit lists TrackedTextEdit objects, which the cast relies on. Edits that outlive
    // the frame then leave its list alone.
    for (HeadlessTextEdit* edit : textEdits) static_cast<TrackedTextEdit*>(edit)->owner = nullptr;
}

HeadlessFrame* HeadlessFrame::of(CFrame& frame) {
    return dynamic_cast<HeadlessFrame*>(frame.getPlatform());
}

// The script is live only while onMouseDown runs. States the control did not read are dropped
// afterwards, so they cannot leak into the next press.
void HeadlessFrame::runPress(const CPoint& where, long buttons, const std::vector<PointerState>& then,
                             unsigned long eventTime) {
    state = {where, buttons};
    // A dialog of the frame is open: the press starts no edit.
    if (DialogOpen()) return;
    const platform::os::DialogOwnerScope scope(this);
    script.assign(then.begin(), then.end());
    scripted = true;
    advancedThisPass = false;
    pollsWithoutAdvance = 0;
    frame.onMouseDown(where, buttons, eventTime);
    scripted = false;
    script.clear();
    ticks += stepMs;
}

void HeadlessFrame::press(const CPoint& where, long buttons, std::vector<PointerState> then) {
    runPress(where, buttons, then, ticks);
    state.buttons = 0;
}

void HeadlessFrame::clickStamped(unsigned long eventTime, const CPoint& where, long buttons) {
    runPress(where, buttons, {}, eventTime);
    state.buttons = 0;
}

void HeadlessFrame::drag(const CPoint& from, const CPoint& to, long buttons, int steps) {
    std::vector<PointerState> then;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target: 0 to 10 in 4
        // steps gives 2, 5, 7, 10.
        const CPoint p(from.h + (to.h - from.h) * i / steps, from.v + (to.v - from.v) * i / steps);
        then.push_back({p, buttons});
    }
    // The buttons go up at the target while the modifier keys stay down, which ends the control's
    // loop.
    then.push_back({to, buttons & kModifierMask});
    press(from, buttons, std::move(then));
}

void HeadlessFrame::hold(const CPoint& where, long buttons) {
    // Two held states: one for the pass the press itself may take, one for the frame's idle
    // after it. A looping control runs through them and then sees the buttons up.
    const PointerState held{where, buttons};
    runPress(where, buttons, {held, held}, ticks);
    // Whatever the control did, the buttons stay down until release().
    state = {state.where, buttons};
}

// No script runs here, so the frame's idle sees exactly this position with the buttons as hold
// left them.
void HeadlessFrame::moveHeld(const CPoint& to) {
    state.where = to;
    frame.idle();
    ticks += stepMs;
}

void HeadlessFrame::release() {
    state.buttons &= ~kButtonMask;
    frame.idle();
    ticks += stepMs;
}

bool HeadlessFrame::wheel(const CPoint& where, float distance, long modifiers) {
    state = {where, modifiers};
    if (DialogOpen()) return false;
    const platform::os::DialogOwnerScope scope(this);
    return frame.deliverWheelNotch(where, distance);
}

// An exhausted script lifts the buttons but keeps position and modifiers, so a loop that waits for
// the release ends.
void HeadlessFrame::advance() {
    ticks += stepMs;
    pollsWithoutAdvance = 0;
    if (!script.empty()) {
        state = script.front();
        script.pop_front();
    } else {
        state.buttons &= ~kButtonMask;
    }
}

long HeadlessFrame::getMouseButtons() {
    if (scripted && ++pollsWithoutAdvance > kPollsBeforeForcedAdvance) advance();
    return state.buttons;
}

CPoint HeadlessFrame::getMouseLocation() {
    // A mouse loop reads the pointer once per pass, before it lets the frame idle: that is
    // where the script moves on.
    if (scripted && !advancedThisPass) {
        advance();
        advancedThisPass = true;
    }
    return state.where;
}

// Ends a pass. A loop that read the location has already moved the script on; one that reads only
// the buttons moves on here, so either way a pass uses one state.
void HeadlessFrame::pollEvents() {
    if (scripted && !advancedThisPass) advance();
    advancedThisPass = false;
}

std::unique_ptr<IPlatformTextEdit> HeadlessFrame::createTextEdit(ITextEditListener& listener) {
    auto edit = std::make_unique<TrackedTextEdit>(listener, this);
    textEdits.push_back(edit.get());
    return edit;
}

bool HeadlessFrame::isPointerOverWindow() {
    if (overWindow) return *overWindow;
    CRect area;
    frame.getSize(&area);
    return area.pointInside(state.where);
}

// Searches from the newest edit back, and gives null when none is visible.
HeadlessTextEdit* HeadlessFrame::activeTextEdit() const {
    for (auto it = textEdits.rbegin(); it != textEdits.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

CColor HeadlessFrame::pixel(CCoord x, CCoord y) {
    frame.idle();
    CDrawContext context(&frame, nullptr);
    return context.getPoint(CPoint(x, y));
}

// False if cairo cannot write the file, for example to a folder that does not exist.
bool HeadlessFrame::writePNG(const std::string& path) {
    frame.idle();
    cairo_surface_t* surface = frame.getBackingSurface();
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace headless
