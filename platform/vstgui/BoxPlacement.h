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

// For a window of its own (a value window with a title bar) that must not cover its control: the
// top-left corner for a box of boxSize (width h, height v) right of `anchor`, top edges level;
// where that leaves the screen, left of it; where neither side has room, below it, else above it,
// left edges level; then shifted into `screen`. An empty screen rectangle means the screen is not
// known: the box is placed right of the anchor.
CPoint PlaceBeside(const CRect& anchor, const CPoint& boxSize, const CRect& screen, long gap = 4);
