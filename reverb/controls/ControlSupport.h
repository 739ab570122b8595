// Small helpers the reverb's controls share: the film-strip frame choice, the offscreen each
// control draws through, and a draw context for notifications made outside a mouse press.
#pragma once

#include "platform/vstgui/vstgui.h"

namespace Kelmora::GUI {

// Vertical offset of the picture of a film strip that shows a fraction: 0 shows the first
// picture, 1 the last, anything negative (or NaN) the first; in between the fraction picks the
// picture whose band holds it.
CCoord FilmStripOffset(float shown, long frameCount, CCoord frameHeight);

// Replaces *offscreen with a new one of the view's size on its frame (black background), or
// null when the view has no frame.
void RemakeOffscreen(COffscreenContext*& offscreen, CView& view);
void ReleaseOffscreen(COffscreenContext*& offscreen);

}  // namespace Kelmora::GUI
