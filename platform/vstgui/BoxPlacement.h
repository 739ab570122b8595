// Where a small window that belongs to a control or a menu opens (a value-entry box, a value
// window, a submenu): next to what opened it, never off the screen.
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

// A submenu of width x height opened from the item of `parentMenu` whose top is at `itemTop`: beside
// the parent menu, touching it, its top level with the item's (moved up where the screen ends
// below). It opens on the side the menus cascade to (`*towardsRight`: true for the first submenu
// of a menu), on the other side when that one has no room on the screen, and where neither side
// has room, on the roomier one, shifted into the screen (only a screen too narrow for both menus
// side by side makes it cover its parent). `*towardsRight` becomes the side taken, for the
// submenus it opens in turn. Returns the top-left corner.
CPoint placeSubmenu(const CRect& parentMenu, CCoord itemTop, CCoord width, CCoord height, const CRect& screen,
                    bool* towardsRight);
