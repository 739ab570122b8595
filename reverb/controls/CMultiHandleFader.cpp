/*
 * Wraps a set of full sliders as one control. The constructor builds them with the fader as their
 * listener, and later calls by tag or index resolve to a slider through FindTag and GetHandleAt,
 * so a failed lookup ends as a null pointer and does nothing. A press travels from mouse into the
 * slider's own drag loop, and its changes come back through valueChanged to the outer listener.
 * Drawing needs attached to have run first if it is to be buffered; without a buffer it goes
 * straight to the given context.
 */
#include "reverb/controls/CMultiHandleFader.h"

namespace Kelmora::GUI {

CMultiHandleFader::CMultiHandleFader(const CRect& r, CControlListener* l, CDoubleClickListener* d, long t,
                                     int32_t count, const int32_t* tagArray, CBitmap* background,
                                     CBitmap* const* handleBitmaps)
    : CMultiControlEx(r, l, t, count, tagArray, background), doubleClickListener(d) {
    // Without tags or pictures there are no handles at all (and none is counted).
    if (count <= 0 || !tagArray || !handleBitmaps) return;
    // Slot i of the handles matches entry i of the base's tags, which is what lets GetHandleAt
    // take an index from FindTag.
    for (int32_t i = 0; i < count; ++i) {
        CBitmap* bitmap = handleBitmaps[i];
        const CCoord handleWidth = bitmap ? bitmap->getWidth() : 1;
        // The travel ends one handle width before the right edge: a fader 300 wide with a 20 wide
        // handle gets r.left to r.left + 280. The fader is both listener and double-click listener
        // of the handle, and the last argument turns the handle's own offscreen off because the
        // fader buffers the whole picture.
        auto* handle = new CHorizontalSliderEx(r, this, tagArray[i], r.left, r.left + r.width() - handleWidth,
                                               bitmap, nullptr, CPoint(0, 0), kLeft, this, false);
        handle->setFreeClick(false);
        // The handle's centre marks its value.
        handle->setOffsetHandle(CPoint(-(handleWidth / 2), 0));
        handles.push_back(handle);
    }
}

CMultiHandleFader::~CMultiHandleFader() {
    // The fader holds one reference to its buffer and one to each handle from their creation, and
    // gives them back here.
    if (offscreen) offscreen->forget();
    for (CHorizontalSliderEx* handle : handles) handle->forget();
}

CHorizontalSliderEx* CMultiHandleFader::GetHandleAt(int32_t index) const {
    return index >= 0 && size_t(index) < handles.size() ? handles[size_t(index)] : nullptr;
}

CHorizontalSliderEx* CMultiHandleFader::GetHandleByTag(int32_t tag) const {
    // An unknown tag becomes index -1, which GetHandleAt answers with null.
    return GetHandleAt(FindTag(tag));
}

bool CMultiHandleFader::IndexAtPoint(const CPoint& point, int32_t& index) const {
    for (size_t i = 0; i < handles.size(); ++i) {
        if (handles[i]->GetHandleRect().pointInside(point)) {
            // The handle's position is turned back into an entry index through its tag, so with
            // duplicate tags the first entry is reported. On a miss index is left untouched.
            index = FindTag(int32_t(handles[i]->getTag()));
            return true;
        }
    }
    return false;
}

bool CMultiHandleFader::TagAtPoint(const CPoint& point, int32_t& tag) const {
    // Handles are searched in build order, while draw paints later ones on top; where two overlap,
    // the lower one is found.
    for (const CHorizontalSliderEx* handle : handles) {
        if (handle->GetHandleRect().pointInside(point)) {
            tag = int32_t(handle->getTag());
            return true;
        }
    }
    return false;
}

void CMultiHandleFader::SetTagValue(int32_t tag, float v) {
    SetValueAt(FindTag(tag), v);
}

void CMultiHandleFader::SetValueAt(int32_t index, float v) {
    // The value goes to the handle alone and the base's array is not updated; isDirty therefore
    // has to ask the handles too.
    if (CHorizontalSliderEx* handle = GetHandleAt(index)) handle->setValue(v);
}

float CMultiHandleFader::GetTagValue(int32_t tag) const {
    return GetValueAt(FindTag(tag));
}

float CMultiHandleFader::GetValueAt(int32_t index) const {
    const CHorizontalSliderEx* handle = GetHandleAt(index);
    return handle ? handle->getValue() : 0.f;
}

void CMultiHandleFader::SetTagMin(int32_t tag, float v) {
    // The limit is written twice: to the handle, whose drag uses it and which GetTagMin reads, and
    // to the base's range array, so the two stay equal.
    if (CHorizontalSliderEx* handle = GetHandleByTag(tag)) handle->setMin(v);
    CMultiControlEx::SetTagMin(tag, v);
}

float CMultiHandleFader::GetTagMin(int32_t tag) const {
    const CHorizontalSliderEx* handle = GetHandleByTag(tag);
    return handle ? handle->getMin() : 0.f;
}

void CMultiHandleFader::SetTagMax(int32_t tag, float v) {
    if (CHorizontalSliderEx* handle = GetHandleByTag(tag)) handle->setMax(v);
    CMultiControlEx::SetTagMax(tag, v);
}

float CMultiHandleFader::GetTagMax(int32_t tag) const {
    const CHorizontalSliderEx* handle = GetHandleByTag(tag);
    return handle ? handle->getMax() : 0.f;
}

void CMultiHandleFader::SetTagDefault(int32_t tag, float v) {
    if (CHorizontalSliderEx* handle = GetHandleByTag(tag)) handle->setDefaultValue(v);
}

float CMultiHandleFader::GetTagDefault(int32_t tag) const {
    const CHorizontalSliderEx* handle = GetHandleByTag(tag);
    return handle ? handle->getDefaultValue() : 0.f;
}

bool CMultiHandleFader::isDirty() const {
    if (CMultiControlEx::isDirty()) return true;
    // A handle moved by SetValueAt or by a drag shows up here, since the base compares only its
    // own arrays.
    for (const CHorizontalSliderEx* handle : handles)
        if (handle->isDirty()) return true;
    return false;
}

void CMultiHandleFader::setDirty(bool val) {
    CMultiControlEx::setDirty(val);
    // Clearing must reach the handles, or isDirty would stay true after a draw. Marking dirty
    // needs no such pass, because the base's answer is enough.
    if (!val)
        for (CHorizontalSliderEx* handle : handles) handle->setDirty(false);
}

void CMultiHandleFader::draw(CDrawContext* context) {
    CDrawContext* target = offscreen ? static_cast<CDrawContext*>(offscreen) : context;
    const CPoint topLeft(size.left, size.top);
    // With transparency on, what already lies behind the fader is copied into the buffer first, so
    // it shows through where the background and handles leave gaps.
    if (offscreen && bTransparencyEnabled) {
        CRect area(size);
        offscreen->copyTo(context, area, topLeft);
    }
    drawPicture(pBackground, target, size, topLeft);
    for (CHorizontalSliderEx* handle : handles) handle->draw(target);
    if (offscreen) offscreen->copyFrom(context, size, topLeft);
    // Comes last, once background and handles are both drawn, because it declares the handles'
    // values shown as well.
    setDirty(false);
}

void CMultiHandleFader::mouse(CDrawContext* context, CPoint& where, long buttons) {
    bool doubleClick = false;
    if (doubleClickListener) {
        // -1 stands for "ask the context". It must be resolved before the bit tests, as -1 has
        // every bit set and would pass for a left press.
        if (buttons == -1) buttons = context->getMouseButtons();
        CFrame* frame = getFrame();
        if (buttons & kLButton)
            doubleClick = (!frame || frame->getFocusView() != this) && isDoubleClick();
        else if (buttons & kRButton)
            doubleClick = true;
    }
    // The handle's drag loop moves the point it is given, so each handle is tested against this
    // untouched copy of the press.
    const CPoint press = where;
    // A view that goes away during a handle's drag must not be touched afterwards.
    remember();
    for (CHorizontalSliderEx* handle : handles) {
        if (!handle->GetHandleRect().pointInside(press)) continue;
        if (doubleClick) {
            doubleClickListener->OnDoubleClick(context, this, handle->getTag());
            break;
        }
        CPoint point = press;
        handle->mouse(context, point, buttons);
        where = point;
    }
    forget();
}

bool CMultiHandleFader::attached(CView* parent) {
    CMultiControlEx::attached(parent);
    for (CHorizontalSliderEx* handle : handles) {
        // The handles are not added to a container here, so they get their frame and the attached
        // call by hand.
        handle->setParentFrame(getFrame());
        handle->attached(parent);
    }
    // Attaching again replaces the buffer instead of leaking the earlier one.
    if (offscreen) offscreen->forget();
    offscreen = nullptr;
    // Covers the parent from its origin, so the fader draws in its parent's coordinates.
    if (getFrame() && size.right > 0 && size.bottom > 0)
        offscreen = new COffscreenContext(getFrame(), size.right, size.bottom, kBlackCColor);
    return true;
}

bool CMultiHandleFader::removed(CView* parent) {
    if (offscreen) offscreen->forget();
    offscreen = nullptr;
    // Handles are detached before the base, the reverse of attached.
    for (CHorizontalSliderEx* handle : handles) handle->removed(parent);
    CMultiControlEx::removed(parent);
    return true;
}

void CMultiHandleFader::valueChanged(CDrawContext* context, CControl*) {
    // Passes the fader instead of the handle, so the listener sees a single control and reads the
    // entries back by tag.
    if (listener) listener->valueChanged(context, this);
}

}  // namespace Kelmora::GUI
