#pragma once
// Where a small window (a value editor, an entry box) goes so that it sits next to the control it
// belongs to without covering it, and stays on the screen.
#include "platform/vstgui/CGeometry.h"

// The top-left corner for a box of boxSize (width h, height v) beside `anchor`, all in the same
// (screen) coordinates: right of the anchor, top edges level; where that leaves the screen, left of
// it; where neither side has room, below it, else above it, left edges level. The result is then
// moved to lie inside `screen` (its top-left corner wins for a box larger than the screen). An
// empty screen rectangle means the screen is not known: the box is placed right of the anchor.
CPoint PlaceBeside(const CRect& anchor, const CPoint& boxSize, const CRect& screen, long gap = 4);
