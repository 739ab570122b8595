/*
 * Runs the root of a view tree: input from the platform goes to the modal view, the focus view or
 * the children, and their drawing lands in one Cairo picture that the platform presents. Presses,
 * wheel moves and handled key presses end in idle(), which delivers pending events, polls the
 * dialog, updates the views and presents when something changed. Idle, presses and wheel notches
 * hold a reference meanwhile, because a handler may drop the frame. Process-wide slots choose the
 * backend for frames and popups, with headless ones as fallback.
 */
#include "platform/vstgui/CFrame.h"

#include "platform/os/modal_dialog.h"
#include "platform/vstgui/headless/HeadlessFrame.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace {

PlatformFrameFactory& factorySlot() {
    static PlatformFrameFactory factory = nullptr;
    return factory;
}

// A local static is built on the first call, so a hook can be registered while other static
// objects are still being set up.
std::vector<IWheelHook*>& wheelHooks() {
    static std::vector<IWheelHook*> hooks;
    return hooks;
}

}  // namespace

void setPlatformFrameFactory(PlatformFrameFactory factory) {
    factorySlot() = factory;
}

// Null and duplicates are ignored, so a hook hears each notch at most once.
void addWheelHook(IWheelHook* hook) {
    auto& hooks = wheelHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void removeWheelHook(IWheelHook* hook) {
    std::erase(wheelHooks(), hook);
}

// The registered backend makes the frame; without one, or where it cannot serve the parent, the
// frame is headless.
static std::unique_ptr<IPlatformFrame> createRegisteredFrame(CFrame& frame, void* parentWindow) {
    if (factorySlot())
        if (auto platform = factorySlot()(frame, parentWindow)) return platform;
    return headless::createHeadlessFrame(frame, parentWindow);
}

static PopupWindowFactory& popupFactorySlot() {
    static PopupWindowFactory factory = nullptr;
    return factory;
}

// Never null: callers get the wrapper, which reads the registered factory only when a frame is
// made, so a backend set later still takes effect.
PlatformFrameFactory getPlatformFrameFactory() {
    return &createRegisteredFrame;
}

void setPopupWindowFactory(PopupWindowFactory factory) {
    popupFactorySlot() = factory;
}

// Only the size of r is kept: (10, 20, 310, 220) gives a frame of (0, 0, 300, 200). The picture is
// made before the backend receives the frame, so one that draws or presents at once finds it.
CFrame::CFrame(const CRect& r, void* parent, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, r.width(), r.height()), this), pEditor(editor), parentWindow(parent) {
    shiftsContext = false;
    pParentFrame = this;
    makeBacking();
    platform = getPlatformFrameFactory()(*this, parent);
    bAttached = true;
}

CFrame::~CFrame() {
    // No answer may reach a control once the controls go.
    cancelDialog();
    // Cleared directly rather than through setFocusView, so the view gets no looseFocus during
    // teardown, and before removeAll, so neither pointer outlasts its view. The platform goes
    // after the views, which may still ask the frame for it.
    pFocusView = nullptr;
    pModalView = nullptr;
    removeAll();
    platform.reset();
    if (backing) cairo_surface_destroy(backing);
}

// The sides are at least one pixel, even for an empty frame. A new picture starts blank, hence the
// dirty mark that makes the next idle show the views again.
void CFrame::makeBacking() {
    if (backing) cairo_surface_destroy(backing);
    backing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::max<CCoord>(1, size.width())),
                                         int(std::max<CCoord>(1, size.height())));
    bDirty = true;
}

void CFrame::idle() {
    if (platform) {
        remember();  // what the events or a dialog's answer do may close the editor and drop the frame
        platform->dispatchPendingEvents();
        // remember() added one reference, so a count above 1 means somebody else still holds the
        // frame. If the handlers dropped it, the count is 1 here and forget() below frees the
        // frame; the result is therefore kept in a local, and no member may be touched after it
        // turns false.
        bool alive = getNbReference() > 1;
        if (alive) {
            platform->pollDialog();
            alive = getNbReference() > 1;
        }
        forget();
        if (!alive) return;
    }
    // Views may follow drags in their update even when clean: what they draw there is shown too.
    const bool dirty = isDirty();
    CDrawContext context(this, nullptr);
    update(&context);
    if (!dirty && !context.hasDrawn()) return;
    // Cairo may hold back drawing; the flush completes it before the pixels are read outside
    // Cairo.
    cairo_surface_flush(backing);
    if (platform) platform->present(size);
}

bool CFrame::isDialogOpen() const {
    const platform::os::DialogOwner* owner = getDialogOwner();
    return owner != nullptr && owner->DialogOpen();
}

void CFrame::cancelDialog() {
    if (platform::os::DialogOwner* owner = getDialogOwner()) owner->CancelDialog();
}

void CFrame::redraw() {
    CDrawContext context(this, nullptr);
    draw(&context);
    cairo_surface_flush(backing);
    if (platform) platform->present(size);
}

void CFrame::doIdleStuff() {
    if (platform) platform->pollEvents();
    if (pEditor)
        pEditor->doIdleStuff();
    else
        idle();
}

unsigned long CFrame::getTicks() const {
    return platform ? platform->getTicks() : 0;
}

// The frame's own mode counts only without an editor; a negative answer from the editor selects
// circular mode.
long CFrame::getKnobMode() const {
    if (!pEditor) return knobMode;
    const long mode = pEditor->getKnobMode();
    return mode < 0 ? long(kCircularMode) : mode;
}

void CFrame::setFocusView(CView* view) {
    if (view == pFocusView) return;
    CView* old = pFocusView;
    // Switched before looseFocus is called, so a view that clears the focus again from there
    // returns at once instead of recursing.
    pFocusView = view;
    if (old) old->looseFocus(nullptr);
}

void CFrame::setCursor(CCursorType type) {
    cursor = type;
    if (platform) platform->setCursor(type);
}

void CFrame::beginEdit(long index) {
    if (pEditor) pEditor->beginEdit(index);
}

void CFrame::endEdit(long index) {
    if (pEditor) pEditor->endEdit(index);
}

void* CFrame::getSystemWindow() const {
    return platform ? platform->getSystemWindow() : nullptr;
}

// The picture is replaced before the platform is resized, so a backend that presents during the
// resize finds one of the new size.
bool CFrame::setSize(long width, long height) {
    if (width <= 0 || height <= 0) return false;
    size = CRect(0, 0, width, height);
    mouseableArea = size;
    makeBacking();
    if (platform) platform->setSize(width, height);
    return true;
}

bool CFrame::getSize(CRect* rect) const {
    if (!rect) return false;
    *rect = size;
    return true;
}

// The location is filled in even when the result is false for a pointer outside the frame.
bool CFrame::getCurrentLocation(CPoint& where) {
    where = getPlatformMouseLocation();
    return size.pointInside(where);
}

CView* CFrame::getCurrentView() const {
    return getViewAt(getPlatformMouseLocation(), true);
}

void CFrame::invalidate(const CRect& rect) {
    for (CView* view : children) {
        if (view->getViewSize().rectOverlap(rect)) view->setDirty(true);
    }
}

void CFrame::onMouseDown(const CPoint& where, long buttons, unsigned long eventTime) {
    // Recorded before the press is delivered, so views handling it can already read it; the rising
    // serial tells apart two presses that are otherwise equal.
    lastPress = CPress{lastPress.serial + 1, eventTime, buttons, where};
    remember();
    {
        // The inner scope ends this context before idle() opens its own on the same picture.
        CDrawContext context(this, nullptr);
        CPoint w(where);
        mouse(&context, w, buttons);
    }
    idle();
    forget();
}

bool CFrame::onMouseWheel(const CPoint& where, float distance) {
    CDrawContext context(this, nullptr);
    const bool used = onWheel(&context, where, distance);
    idle();
    return used;
}

bool CFrame::deliverWheelNotch(const CPoint& where, float distance) {
    remember();
    bool used = false;
    const auto hooks = wheelHooks();  // a hook may remove itself
    for (IWheelHook* hook : hooks) {
        // The copy may still list a hook that an earlier one removed during this notch, and
        // perhaps destroyed; it is compared by address only and skipped.
        if (std::find(wheelHooks().begin(), wheelHooks().end(), hook) == wheelHooks().end()) continue;
        if ((used = hook->wheelNotch(*this, where, distance))) break;
    }
    // onMouseWheel runs idle() itself, so either branch idles once for the notch.
    if (used)
        idle();
    else
        used = onMouseWheel(where, distance);
    forget();
    return used;
}

bool CFrame::isPointerOverWindow() const {
    return platform && platform->isPointerOverWindow();
}

void CFrame::mouse(CDrawContext* context, CPoint& where, long buttons) {
    // A press elsewhere takes the edit away from the control under edit first.
    if (pFocusView) {
        CView* target = getViewAt(where, true);
        // A press on no view gives a null target and ends the edit too.
        if (target != pFocusView) setFocusView(nullptr);
    }
    // While a modal view is set it gets every press, including those outside its bounds.
    if (pModalView) {
        pModalView->mouse(context, where, buttons);
        return;
    }
    CViewContainer::mouse(context, where, buttons);
}

long CFrame::onKeyDown(VstKeyCode& keyCode) {
    // The modal view takes keys ahead of the focus view; with neither, -1 reports the key as
    // unused.
    CView* target = pModalView ? pModalView : pFocusView;
    if (!target) return -1;
    const long result = target->onKeyDown(keyCode);
    idle();
    return result;
}

long CFrame::onKeyUp(VstKeyCode& keyCode) {
    CView* target = pModalView ? pModalView : pFocusView;
    return target ? target->onKeyUp(keyCode) : -1;
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance) {
    if (pModalView) return pModalView->onWheel(context, where, distance);
    return CViewContainer::onWheel(context, where, distance);
}

void CFrame::draw(CDrawContext* context) {
    CViewContainer::draw(context);
}

bool CFrame::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CFrame") == 0) || CViewContainer::isTypeOf(name);
}

void CFrame::addMenuObserver(CMenuObserver* observer) {
    if (observer && std::find(menuObservers.begin(), menuObservers.end(), observer) == menuObservers.end())
        menuObservers.push_back(observer);
}

void CFrame::removeMenuObserver(CMenuObserver* observer) {
    menuObservers.erase(std::remove(menuObservers.begin(), menuObservers.end(), observer),
                        menuObservers.end());
}

bool CFrame::popupOpening(CMenuPopup* popup) {
    // Walking a copy lets observers register or leave during the call; the first to return true
    // ends the round.
    const auto observers = menuObservers;
    for (CMenuObserver* observer : observers)
        if (observer->popupOpening(popup)) return true;
    return false;
}

bool CFrame::itemHighlighted(CMenuPopup* popup, long position) {
    const auto observers = menuObservers;
    for (CMenuObserver* observer : observers)
        if (observer->itemHighlighted(popup, position)) return true;
    return false;
}

long CFrame::getPlatformMouseButtons() const {
    return platform ? platform->getMouseButtons() : 0;
}

CPoint CFrame::getPlatformMouseLocation() const {
    return platform ? platform->getMouseLocation() : CPoint();
}

std::unique_ptr<IPlatformPopupWindow> createPopupWindow(void* ownerWindow, long width, long height,
                                                        IPopupWindowListener* listener) {
    // A registered factory may decline by returning null, and the popup is then headless, as with
    // frames.
    if (popupFactorySlot())
        if (auto popup = popupFactorySlot()(ownerWindow, width, height, listener)) return popup;
    return headless::createHeadlessPopupWindow(ownerWindow, width, height, listener);
}
