/*
 * Picks film-strip pictures and manages the offscreen a control owns; ReleaseOffscreen nulls the
 * pointer, so a second release does nothing.
 */
#include "reverb/controls/ControlSupport.h"

namespace Kelmora::GUI {

CCoord FilmStripOffset(float shown, long frameCount, CCoord frameHeight) {
    if (!(shown >= 0.f) || frameCount < 1 || frameHeight <= 0) return 0;
    const CCoord span = frameHeight * (frameCount - 1);
    // Values above 1 are not clamped by the caller: they keep the last picture.
    const CCoord y = shown >= 1.f ? span : CCoord(shown * float(span));
    // With 24 pictures of 10 the span is 230: 0.3 gives y = 69, the first r above it is 70, and 60
    // is returned. A y of 230 leaves the loop for the last picture.
    for (CCoord r = 0; r <= span; r += frameHeight) {
        if (y < r) return std::max<CCoord>(r - frameHeight, 0);
    }
    return span;
}

void RemakeOffscreen(COffscreenContext*& offscreen, CView& view) {
    ReleaseOffscreen(offscreen);
    CFrame* frame = view.getFrame();
    if (!frame || view.getWidth() <= 0 || view.getHeight() <= 0) return;
    offscreen = new COffscreenContext(frame, view.getWidth(), view.getHeight(), kBlackCColor);
}

void ReleaseOffscreen(COffscreenContext*& offscreen) {
    if (offscreen) offscreen->forget();
    offscreen = nullptr;
}

}  // namespace Kelmora::GUI
