/*
 * Implements the view tree: a plain view with its dirty mark, background and mouse area, and a
 * container that passes drawing, presses and attachment on to its children. A container owns one
 * reference to each entry in its list, while the pointers to parent view and frame are not
 * counted. Children use coordinates relative to their container, so drawing and mouse calls shift
 * by its corner on the way in, except where shiftsContext is off. Redraws are driven by the dirty
 * marks: update repaints a whole container if its own mark is set, else it looks for dirty
 * children.
 */
#include "platform/vstgui/CView.h"

#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

// The mouse area starts equal to the view's rectangle, and setViewSize takes that equality as the
// sign that the two should move together.
CView::CView(const CRect& r) : size(r), mouseableArea(r) {}

CView::~CView() {
    if (pBackground) pBackground->forget();
}

void CView::drawPicture(CBitmap* bitmap, CDrawContext* context, const CRect& rect,
                        const CPoint& offset) const {
    if (!bitmap) return;
    if (bTransparencyEnabled)
        bitmap->drawTransparent(context, rect, offset);
    else
        bitmap->draw(context, rect, offset);
}

void CView::draw(CDrawContext* context) {
    drawPicture(pBackground, context, size);
    setDirty(false);
}

// The rectangle is ignored and the whole view drawn; the clip set by the container keeps the paint
// inside the area being updated.
void CView::drawRect(CDrawContext* context, const CRect&) {
    draw(context);
}

void CView::update(CDrawContext* context) {
    if (isDirty()) {
        draw(context);
        // Cleared here as well, because an override of draw need not clear the mark itself.
        setDirty(false);
    }
}

// Does nothing, yet the press is used up: a container stops at the topmost enabled view that is
// hit, so views beneath this one do not get it.
void CView::mouse(CDrawContext*, CPoint&, long) {}

bool CView::onWheel(CDrawContext*, const CPoint&, float) {
    return false;
}

bool CView::hitTest(const CPoint& where, long) {
    // All four edges belong to the area.
    return where.h >= mouseableArea.left && where.h <= mouseableArea.right && where.v >= mouseableArea.top &&
           where.v <= mouseableArea.bottom;
}

void CView::looseFocus(CDrawContext*) {}
void CView::takeFocus(CDrawContext*) {}

// Does not set the frame. The container does that beforehand, since overrides such as the slider's
// need it in this call.
bool CView::attached(CView* parent) {
    pParentView = parent;
    bAttached = true;
    return true;
}

bool CView::removed(CView*) {
    bAttached = false;
    return true;
}

bool CView::isTypeOf(const char* name) const {
    return name && std::strcmp(name, "CView") == 0;
}

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // Must be compared before size is overwritten. A mouse area that was set apart from the view's
    // rectangle stays where it is.
    if (mouseableArea == size) mouseableArea = rect;
    size = rect;
    if (invalidate) setDirty(true);
}

void CView::setBackground(CBitmap* background) {
    // The new reference comes before the old one is dropped, so setting the same bitmap again
    // cannot delete it.
    if (background) background->remember();
    if (pBackground) pBackground->forget();
    pBackground = background;
    setDirty(true);
}

VSTGUIEditorInterface* CView::getEditor() const {
    return pParentFrame ? pParentFrame->getEditor() : nullptr;
}

// Adds the corner of each container above the view; the frame is left out because it does not
// shift its children. In a container at (10, 20) inside one at (5, 5), the point (1, 2) becomes
// (16, 27).
CPoint& CView::localToFrame(CPoint& point) const {
    for (const CView* p = pParentView; p; p = p->pParentView) {
        if (p->isContainer() && p != pParentFrame) point.offset(p->size.left, p->size.top);
    }
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const {
    for (const CView* p = pParentView; p; p = p->pParentView) {
        if (p->isContainer() && p != pParentFrame) point.offset(-p->size.left, -p->size.top);
    }
    return point;
}

// The frame reports the pointer in its own coordinates, hence the conversion. With neither a frame
// nor a context the point stays unchanged.
void CView::getMouseLocation(CDrawContext* context, CPoint& point) {
    if (pParentFrame) {
        point = pParentFrame->getPlatformMouseLocation();
        frameToLocal(point);
    } else if (context) {
        context->getMouseLocation(point);
    }
}

// ---------------------------------------------------------------------------------------------

CViewContainer::CViewContainer(const CRect& r, CFrame* parent, CBitmap* background) : CView(r) {
    pParentFrame = parent;
    // setBackground takes a reference of its own, so the caller keeps the one it had.
    if (background) setBackground(background);
}

CViewContainer::~CViewContainer() {
    removeAll();
}

void CViewContainer::addView(CView* view) {
    if (!view) return;
    view->remember();
    children.push_back(view);
    // Frame and parent are set before attached, which may use both. This happens even if the
    // container is not attached yet; its own attached then calls the children's again, so
    // overrides must cope with a second call.
    view->setParentFrame(pParentFrame);
    view->setParentView(this);
    view->attached(this);
    view->setDirty(true);
}

void CViewContainer::addView(CView* view, const CRect& area, bool mouseEnabled) {
    if (!view) return;
    view->setMouseableArea(area);
    view->setMouseEnabled(mouseEnabled);
    addView(view);
}

void CViewContainer::removeView(CView* view, bool) {
    auto it = std::find(children.begin(), children.end(), view);
    if (it == children.end()) return;
    // Out of the list first, so that code run by the calls below no longer finds the view here.
    // The reference is held until the end, as dropping it may delete the view.
    children.erase(it);
    // Only a container inside a living frame can hold the frame's focus view.
    if (bAttached && pParentFrame && pParentFrame->getFocusView() == view)
        pParentFrame->setFocusView(nullptr);
    view->removed(this);
    // removed may have given the view a new parent, which must not be wiped.
    if (view->getParentView() == this) view->setParentView(nullptr);
    view->forget();
    setDirty(true);
}

void CViewContainer::removeAll(bool) {
    // Each view leaves first, then loses the container's reference (it may be the last).
    std::vector<CView*> leaving;
    // The swap empties the container before any view is told, so changes to children during these
    // calls cannot disturb the loop. References are dropped in a second pass, which keeps the
    // siblings alive while each view leaves.
    leaving.swap(children);
    for (CView* view : leaving) {
        if (bAttached && pParentFrame && pParentFrame->getFocusView() == view)
            pParentFrame->setFocusView(nullptr);
        view->removed(this);
        if (view->getParentView() == this) view->setParentView(nullptr);
    }
    for (CView* view : leaving) view->forget();
    setDirty(true);
}

bool CViewContainer::isChild(CView* view) const {
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(long index) const {
    if (index < 0 || index >= long(children.size())) return nullptr;
    return children[size_t(index)];
}

// Searches from the last added view down, since that one is drawn on top. The point is shifted
// like a press: (15, 26) on a container at (10, 20) becomes (5, 6). Unlike mouse, it also finds
// views with the mouse disabled. In a deep search a container without a hit inside is itself the
// result.
CView* CViewContainer::getViewAt(const CPoint& p, bool deep) const {
    CPoint where(p);
    if (shiftsContext) where.offset(-size.left, -size.top);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        CRect area;
        view->getMouseableArea(area);
        // Edges included, as for a press (hitTest).
        if (!where.isInside(area)) continue;
        if (deep && view->isContainer()) {
            if (CView* inner = static_cast<CViewContainer*>(view)->getViewAt(where, deep)) return inner;
        }
        return view;
    }
    return nullptr;
}

void CViewContainer::enterContext(CDrawContext* context, CPoint& saved) const {
    // The whole offset is saved and later put back, so nested containers can each add their corner
    // and undo it exactly.
    saved = context->offset;
    if (shiftsContext) context->offset.offset(size.left, size.top);
}

void CViewContainer::leaveContext(CDrawContext* context, const CPoint& saved) const {
    context->offset = saved;
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (pBackground) {
        // The picture is read from the same place as rect, so a partial repaint fits what is
        // around it: a rect at (30, 10) starts at (30, 10) in the picture, plus backgroundOffset.
        pBackground->draw(context, rect,
                          CPoint(rect.left + backgroundOffset.h, rect.top + backgroundOffset.v));
    } else if (!bTransparencyEnabled) {
        // A transparent container without picture leaves what lies under it.
        context->setFillColor(backgroundColor);
        context->fillRect(rect);
    }
}

void CViewContainer::draw(CDrawContext* context) {
    drawRect(context, size);
}

void CViewContainer::drawChildren(CDrawContext* context, const CRect& area) {
    for (CView* view : children) {
        const CRect& bounds = view->getViewSize();
        if (!bounds.rectOverlap(area)) continue;
        // A view drawn only in part keeps a redraw it was waiting for.
        const bool whole = area.left <= bounds.left && area.top <= bounds.top && area.right >= bounds.right &&
                           area.bottom >= bounds.bottom;
        // Read before drawing, which clears the mark. With area 0 to 50 across, a dirty view at 40
        // to 60 stays dirty, while one at 10 to 30 is done.
        const bool pending = view->isDirty();
        view->drawRect(context, area);
        view->setDirty(pending && !whole);
    }
}

// Cuts the update to the container, moves it into the children's coordinates and paints
// background, then children. The old clip is read before the shift and restored after it is
// undone, so both calls work with the same offset.
void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    if (!context) return;
    CRect saveClip;
    context->getClipRect(saveClip);
    CPoint saved;
    CRect local(updateRect);
    local.bound(size);
    if (shiftsContext) local.offset(-size.left, -size.top);
    enterContext(context, saved);
    CRect clip(local);
    CRect current;
    // The new clip can only narrow the one in force, so a nested container cannot paint outside
    // the area its parent is updating.
    clip.bound(context->getClipRect(current));
    context->setClipRect(clip);
    drawBackgroundRect(context, local);
    drawChildren(context, local);
    leaveContext(context, saved);
    context->setClipRect(saveClip);
    bDirty = false;
}

void CViewContainer::update(CDrawContext* context) {
    if (!context) return;
    // Tests the container's own mark, not isDirty, which is also true for a dirty child and would
    // turn each small change into a full redraw.
    if (bDirty) {
        draw(context);
        return;
    }
    CPoint saved;
    enterContext(context, saved);
    for (size_t i = 0; i < children.size(); ++i) {
        CView* view = children[i];
        // A nested container looks for its own dirty children, so it is not repainted as one piece
        // here.
        if (view->isContainer() || !view->isDirty()) {
            view->update(context);
            continue;
        }
        // Repaint what lies under the dirty view, then every view over that place in drawing order.
        const CRect area = view->getViewSize();
        CRect saveClip;
        context->getClipRect(saveClip);
        CRect clip(area);
        clip.bound(saveClip);
        context->setClipRect(clip);
        drawBackgroundRect(context, area);
        // List order is drawing order: views before the dirty one are painted under it, later ones
        // over it.
        for (CView* other : children) {
            if (other == view) {
                view->update(context);
                view->setDirty(false);
            } else if (other->getViewSize().rectOverlap(area)) {
                // Drawing clears the view's dirty mark, but only this overlap was drawn: a view
                // that was waiting for its own redraw keeps waiting for it.
                const bool pending = other->isDirty();
                other->drawRect(context, area);
                if (pending) other->setDirty(true);
            }
        }
        context->setClipRect(saveClip);
    }
    leaveContext(context, saved);
}

// The caller's point is left alone, since the view gets the shifted copy and may move it during a
// drag. The context is shifted for the call too, so that what the view draws meanwhile lands in
// the right place.
void CViewContainer::mouse(CDrawContext* context, CPoint& where, long buttons) {
    CPoint local(where);
    if (shiftsContext) local.offset(-size.left, -size.top);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(local, buttons)) continue;
        CPoint saved;
        enterContext(context, saved);
        view->remember();  // the view may take itself out while it handles the press
        view->mouse(context, local, buttons);
        leaveContext(context, saved);
        view->forget();
        return;
    }
}

bool CViewContainer::onWheel(CDrawContext* context, const CPoint& where, float distance) {
    CPoint local(where);
    if (shiftsContext) local.offset(-size.left, -size.top);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CView* view = *it;
        if (!view->getMouseEnabled() || !view->hitTest(local)) continue;
        CPoint saved;
        enterContext(context, saved);
        // The answer of the topmost view hit is final: if it does not use the wheel, the views
        // beneath are not asked.
        const bool used = view->onWheel(context, local, distance);
        leaveContext(context, saved);
        return used;
    }
    return false;
}

bool CViewContainer::isDirty() const {
    if (bDirty) return true;
    return std::any_of(children.begin(), children.end(), [](const CView* v) { return v->isDirty(); });
}

// Touches the container's own mark only, so isDirty can still be true after setDirty(false) while
// a child waits for its redraw.
void CViewContainer::setDirty(bool val) {
    bDirty = val;
}

bool CViewContainer::attached(CView* parent) {
    CView::attached(parent);
    for (CView* view : children) {
        // Handed down again because the container may have been filled before it got its frame; a
        // nested container passes it further in the same way.
        view->setParentFrame(pParentFrame);
        view->attached(this);
    }
    return true;
}

bool CViewContainer::removed(CView* parent) {
    // The children are told but stay in the list with their parent and references, so the
    // container can be attached again as it is.
    for (CView* view : children) view->removed(this);
    return CView::removed(parent);
}

bool CViewContainer::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CViewContainer") == 0) || CView::isTypeOf(name);
}
