/*
 * Smooths incoming values and shows the result by laying a centred strip of one picture frame over
 * another. SetValue updates the shared value and marks the view dirty; draw picks the two frames
 * and the strip's width from it. The smoothing works per call, not per unit of time, so its speed
 * depends on how often SetValue is called.
 */
#include "eq/product/editor/MagicEye.h"

#include <cmath>

#include "eq/gpf/gui/GPFVstEditor.h"

MagicEye::MagicEye(const CRect& size, CBitmap* picture, long frames)
    : CView(size),
      picture(picture),
      frames(frames < 1 ? 1 : frames),
      frameHeight(picture ? static_cast<long>(picture->getHeight()) / (frames < 1 ? 1 : frames) : 0),
      width(static_cast<long>(size.width())) {
    if (picture) picture->remember();
}

MagicEye::~MagicEye() {
    if (picture) picture->forget();
}

void MagicEye::SetValue(float v) {
    // One NaN or infinity would stay in the running average for good.
    if (!std::isfinite(v)) return;
    const float e = value;
    // The old value picks the weights: from 0.8, an input of 1 gives 0.94 and an input of 0 gives
    // 0.776.
    if (e > 0.5f)
        value = v >= e ? 0.3f * e + 0.7f * v : 0.97f * e + 0.03f * v;
    else
        value = v >= e ? v : 0.93f * e + 0.07f * v;
    setDirty(true);
}

void MagicEye::DrawColumns(CDrawContext* context, long frame, long from, long to) {
    // A picture with fewer frames skips the missing ones instead of reading below its last row.
    if (!picture || to <= from || frame >= frames) return;
    const CRect part(size.left + from, size.top, size.left + to, size.top + frameHeight);
    picture->draw(context, part, CPoint(from, frame * frameHeight));
}

void MagicEye::draw(CDrawContext* context) {
    const float e = value;
    if (e > 0.5f) {
        // Above half, frame 1 widens over frame 2 as the value grows: 0.75 at width 40 gives h =
        // 10, columns 10 up to 31. At or below half, frame 0 narrows over frame 1 until one column
        // is left at 0.5.
        const long h = static_cast<long>(std::floor((1.0f - e) * width + 0.499f));
        DrawColumns(context, 2, 0, width);
        DrawColumns(context, 1, h, width - h + 1);
    } else {
        const long h = static_cast<long>(std::floor(e * width + 0.499f));
        DrawColumns(context, 1, 0, width);
        DrawColumns(context, 0, h, width - h + 1);
    }
    setDirty(false);
}

namespace GenericPluginFramework {

MagicEye* CreateMagicEye(GPFVstEditor* editor, long x, long y, long pictureId, long frames) {
    if (editor == nullptr || editor->getFrame() == nullptr) return nullptr;
    auto* picture = new CBitmap(pictureId);
    if (!picture->isLoaded()) {
        picture->forget();
        return nullptr;
    }
    // Same division as in the constructor, so the view is exactly one frame high.
    const long height = static_cast<long>(picture->getHeight()) / (frames < 1 ? 1 : frames);
    auto* eye =
        new MagicEye(CRect(x, y, x + static_cast<long>(picture->getWidth()), y + height), picture, frames);
    picture->forget();
    editor->getFrame()->addView(eye);
    eye->forget();  // the frame holds it now
    return eye;
}

}  // namespace GenericPluginFramework
