/*
 * Turns sideways drags and mouse-wheel notches into a value and a position in a film strip that
 * wraps round at both ends. mouse loops until the left button is up, inside one beginEdit/endEdit
 * pair, while onWheel makes a single step without that pair. Both clamp the value with bounceValue
 * and move the picture with turn, and draw shows currentFrame.
 */
#include "reverb/controls/CWheel.h"

#include "reverb/controls/ControlSupport.h"

#include <cstdlib>

namespace Kelmora::GUI {

CWheel::CWheel(const CRect& r, float s, CControlListener* l, long t, CCoord height, CBitmap* background,
               bool always)
    : CControl(r, l, t, background), frameHeight(height), turnAlways(always), step(s) {
    // At least 1, because turn divides by it; a strip of 240 with pictures of 10 gives 24.
    if (background && frameHeight > 0) frameCount = std::max<long>(1, background->getHeight() / frameHeight);
}

CWheel::~CWheel() {
    ReleaseOffscreen(offscreen);
}

// Backwards by 30 from frame 0 of 24: 30 % 24 = 6, then 0 + 24 - 6 = 18, so the index stays
// non-negative.
void CWheel::turn(long pixels) {
    if (pixels > 0)
        currentFrame = (currentFrame + pixels) % frameCount;
    else
        currentFrame = (currentFrame + frameCount - (std::labs(pixels) % frameCount)) % frameCount;
}

void CWheel::draw(CDrawContext* context) {
    CDrawContext* target = offscreen ? static_cast<CDrawContext*>(offscreen) : context;
    bounceValue();
    CRect area(0, 0, size.width(), frameHeight);
    if (!offscreen) area.offset(size.left, size.top);
    drawPicture(pBackground, target, area, CPoint(0, currentFrame * frameHeight));
    if (offscreen) offscreen->copyFrom(context, size);
    setDirty(false);
}

void CWheel::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (!bMouseEnabled) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    CCoord lastX = where.h;
    // Stays unclamped through the drag; only its copy in value is bounced.
    float running = value;
    beginEdit();
    while (context->getMouseButtons() & kLButton) {
        const CCoord dx = where.h - lastX;
        lastX = where.h;
        if (dx != 0) {
            oldValue = value;
            const float before = value;
            if (turnAlways) {
                running += float(dx) * step;
                value = running;
            } else {
                value += float(dx) * step;
            }
            bounceValue();
            // Compared after the clamp, so at an end of the range the picture stops together with
            // the value.
            if (turnAlways || value != before) turn(long(dx));
            if (turnAlways) setDirty(true);
        }
        if (isDirty() && listener) listener->valueChanged(context, this);
        getMouseLocation(context, where);
        doIdleStuff();
    }
    endEdit();
}

bool CWheel::onWheel(CDrawContext* context, const CPoint&, float distance) {
    if (!bMouseEnabled) return false;
    value += step * distance * wheelInc;
    bounceValue();
    // The fraction is cut off: half a notch moves the value but not the picture.
    turn(long(distance));
    if (isDirty() && listener) listener->valueChanged(context, this);
    return true;
}

bool CWheel::attached(CView* parent) {
    CControl::attached(parent);
    RemakeOffscreen(offscreen, *this);
    return true;
}

bool CWheel::removed(CView* parent) {
    ReleaseOffscreen(offscreen);
    CControl::removed(parent);
    return true;
}

}  // namespace Kelmora::GUI
