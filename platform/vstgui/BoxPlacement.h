// Where a small window that belongs to a control opens (a value-entry box, a value window): next
// to the control, never off the screen.
#pragma once

#include "platform/vstgui/CGeometry.h"

// A box of width x height placed right below `control`, centred on it, `gap` pixels apart; above
// it when the screen has no room below; then shifted into `screen` (its top left kept on the
// screen when the box is larger than the screen). All rectangles in one coordinate system.
CRect placeBoxNextTo(const CRect& control, CCoord width, CCoord height, const CRect& screen, CCoord gap = 2);

// The same box centred on a point, shifted into `screen`.
CRect placeBoxAt(const CPoint& centre, CCoord width, CCoord height, const CRect& screen);
