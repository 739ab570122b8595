/*
 * Runs a slider whose handle moves vertically, with zero at the bottom or, under kZeroAtTop, at
 * the top. mouse tells a press on the handle from one beside it, opens the edit and starts the
 * drag; update then turns pointer positions into values until the release closes the edit. The
 * handle's top lies between minPosition and maxPosition, and the hit test and the drawing compute
 * it with the same formula, so a change to one has to be made in the other.
 */
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFControlStyle.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFStandardControls.h"

#include <algorithm>
#include <new>

namespace GenericPluginFramework {

GPFVerticalSlider::GPFVerticalSlider(const CRect& r, long t, long minPos, long maxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& o, long s)
    : CVerticalSlider(r, nullptr, t, minPos, maxPos, handle, background, o, kBottom),
      minPosition(minPos),
      maxPosition(maxPos),
      sliderStyle(s) {
    setListener(this);
}

int32_t GPFVerticalSlider::SetPicture(int32_t index, CBitmap* picture) {
    if (index == 0) {
        setBackground(picture);
        return 0;
    }
    if (index == 1) {
        setHandle(picture);
        return 0;
    }
    // Index 0 is the background and 1 the handle; other indices change nothing.
    return CommonCode::Refused;
}

// With positions 20 to 120, a travel of 100, a handle 10 high and zero at the bottom, y = 75 gives
// 120 + 10 - 75 = 55, less 5 is 50, so the value is 0.5.
float GPFVerticalSlider::ValueAt(long y) const {
    const long travel = Travel();
    if (travel <= 0) return 0.f;
    const long handleHeight = pHandle ? pHandle->getHeight() : 0;
    // Distance of the point from the value-0 end, less half the handle: the handle's centre
    // jumps to the point.
    const long fromZero = (sliderStyle & kZeroAtTop) ? y - minPosition : maxPosition + handleHeight - y;
    // Presses within half a handle of either end, or beyond it, give exactly 0 or 1.
    const long distance = std::clamp(fromZero - handleHeight / 2, 0L, travel);
    return float(distance) / float(travel);
}

// Works from the distance moved since the press, so the handle keeps its place under the pointer.
// With a travel of 100, moving 25 pixels towards the value-1 end adds 0.25. Without travel the
// value stays as it is.
float GPFVerticalSlider::GrabbedValueAt(long y) const {
    const long travel = Travel();
    if (travel <= 0) return value;
    const long moved = (sliderStyle & kZeroAtTop) ? y - drag.start.v : drag.start.v - y;
    return std::clamp(drag.startValue + float(moved) / float(travel), 0.f, 1.f);
}

bool GPFVerticalSlider::IsOnHandle(long y) const {
    if (!pHandle) return false;
    const float shown = std::clamp(value, 0.f, 1.f);
    // The position formula puts 1 at minPosition, the upper end, so kZeroAtTop needs the value
    // mirrored first.
    const float v = (sliderStyle & kZeroAtTop) ? 1.f - shown : shown;
    const long top = long(float(maxPosition) * (1.f - v) + float(minPosition) * v);
    // The bottom edge is exclusive: a handle 10 high at 70 covers 70 to 79.
    return y >= top && y < top + long(pHandle->getHeight());
}

void GPFVerticalSlider::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!context) return;
    // The press's buttons, read before the double-click test looks at the pointer.
    if (buttons == -1) buttons = context->getMouseButtons();
    if (OnMouseDown(context, where) != 0) return;
    // Only the left button starts a drag, and a running drag is not started again, which keeps
    // BeginEdit and EndEdit paired.
    if (drag.running || !(buttons & kLButton)) return;
    BeginEdit();
    // A press on the handle takes it where it is (a click changes nothing); a press beside it
    // brings the handle's centre to the pointer.
    grabbedHandle = IsOnHandle(where.v);
    if (!grabbedHandle) setValue(ValueAt(where.v));
    // Comes after setValue, so a press beside the handle starts the drag from the value it has
    // just jumped to.
    drag.Start(where, value, (buttons & kAlt) != 0);
    valueChanged(context, this);
    drawHandle(context);
}

void GPFVerticalSlider::update(CDrawContext* context) {
    if (!drag.running) {
        CVerticalSlider::update(context);
        return;
    }
    switch (drag.Follow(context, true, [this] { return value; })) {
        case GPFDrag::kBusy:
            return;
        case GPFDrag::kReleased:
            EndEdit();
            drawHandle(context);  // the release always shows the final value
            break;
        case GPFDrag::kMoved:
            if (drag.fine) {
                // Fine dragging measures from the press and needs five times the way: with a
                // travel of 100, 50 pixels change the value by 0.1. The lower limit of 1 avoids a
                // division by zero.
                const long moved =
                    (sliderStyle & kZeroAtTop) ? drag.where.v - drag.start.v : drag.start.v - drag.where.v;
                setValue(drag.startValue + float(moved) / float(5 * std::max(1L, Travel())));
            } else {
                setValue(grabbedHandle ? GrabbedValueAt(drag.where.v) : ValueAt(drag.where.v));
            }
            valueChanged(context, this);
            drawHandle(context);
            break;
        case GPFDrag::kStill:
            // The frame may have painted the background under a dirty slider (the press marks it).
            if (isDirty()) drawHandle(context);
            break;
    }
    drag.EndPass();
}

void GPFVerticalSlider::drawHandle(CDrawContext* context) {
    if (!context) return;
    // Painting the background first wipes the handle from its old position.
    if (pBackground) pBackground->draw(context, size, offset);
    const float shown = std::clamp(value, 0.f, 1.f);
    const float v = (sliderStyle & kZeroAtTop) ? 1.f - shown : shown;
    // With positions 20 to 120, a shown value of 0.25 puts the handle's top at 120 * 0.75 + 20 *
    // 0.25 = 95.
    const long top = long(float(maxPosition) * (1.f - v) + float(minPosition) * v);
    if (pHandle) {
        const CRect handleRect(size.left, top, size.left + pHandle->getWidth(), top + pHandle->getHeight());
        if (transparentHandle)
            pHandle->drawTransparent(context, handleRect);
        else
            pHandle->draw(context, handleRect);
    }
    setDirty(false);
}

GPFVerticalSlider* GPFCreateVerticalSlider(GPFVstEditor* editor, long x, long y, long tag, long travel,
                                           long handleId, long backgroundId, long style, long offsetFlag,
                                           GPFVerticalSliderMaker make) {
    const GPFSliderStyle& defaults = GPFCurrentSliderStyle();
    // A travel or picture id of 0 means the current slider style's default.
    if (travel == 0) travel = defaults.travel;
    if (handleId == 0) handleId = defaults.handlePictureId;
    if (backgroundId == 0) backgroundId = defaults.backgroundPictureId;
    CBitmap* handle = GPFGetPicture(handleId, true);
    CBitmap* background = backgroundId ? GPFGetPicture(backgroundId, true) : nullptr;
    // A background id still 0 after the defaults gives a slider without background, but an id
    // whose picture cannot be loaded makes the creation fail.
    if (!handle || (backgroundId && !background) || !editor || travel <= 0) return nullptr;
    // The height is the travel plus one handle, so the handle still fits inside at its lowest
    // position.
    const CRect r(x, y, x + handle->getWidth(), y + handle->getHeight() + travel);
    const CPoint cut = offsetFlag ? CPoint(x, y) : CPoint(0, 0);
    GPFVerticalSlider* slider =
        make ? make(r, tag, y, y + travel, handle, background, cut, style)
             : new (std::nothrow) GPFVerticalSlider(r, tag, y, y + travel, handle, background, cut, style);
    return GPFRegisterControl(editor, slider);
}

}  // namespace GenericPluginFramework
