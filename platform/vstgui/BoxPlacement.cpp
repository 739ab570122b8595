/*
 * Computes positions from plain rectangles and keeps no state between calls. Three of the four
 * public functions choose a preferred spot first and a fallback side when room runs out, while
 * placeBoxAt only centres the box. All of them finish in keptOnScreen, except that PlaceBeside
 * returns early for an empty screen.
 */
#include "platform/vstgui/BoxPlacement.h"

#include <algorithm>

namespace {

// Shifts a box into the screen; a box larger than the screen keeps its top left on it.
CRect keptOnScreen(CCoord left, CCoord top, CCoord width, CCoord height, const CRect& screen) {
    // The order matters: the left edge is applied last, so it wins for an oversized box. On a
    // screen from 0 to 100, a box 120 wide at 10 goes to -20, then to 0.
    left = std::max(std::min(left, screen.right - width), screen.left);
    top = std::max(std::min(top, screen.bottom - height), screen.top);
    return CRect(left, top, left + width, top + height);
}

}  // namespace

CRect placeBoxNextTo(const CRect& control, CCoord width, CCoord height, const CRect& screen, CCoord gap) {
    const CCoord left = control.left + (control.width() - width) / 2;
    const CCoord below = control.bottom + gap;
    const CCoord above = control.top - gap - height;
    // Below when it fits there, else above when that fits, else where more of it shows.
    CCoord top = below;
    // With a screen ending at 600, a control from 570 to 590, height 40 and gap 2, below would end
    // at 632, so the box goes to 528.
    if (below + height > screen.bottom &&
        (above >= screen.top || control.top - screen.top > screen.bottom - control.bottom))
        top = above;
    return keptOnScreen(left, top, width, height, screen);
}

CRect placeBoxAt(const CPoint& centre, CCoord width, CCoord height, const CRect& screen) {
    return keptOnScreen(centre.h - width / 2, centre.v - height / 2, width, height, screen);
}

CPoint PlaceBeside(const CRect& anchor, const CPoint& boxSize, const CRect& screen, long gap) {
    const long width = boxSize.h;
    const long height = boxSize.v;
    CPoint at(anchor.right + gap, anchor.top);
    // Must come before the shift, which would drag the box to the empty rectangle's corner.
    if (screen.isEmpty()) return at;

    const auto fits = [&](long left, long top) {
        return left >= screen.left && top >= screen.top && left + width <= screen.right &&
               top + height <= screen.bottom;
    };
    // The inner max keeps the upper bound from falling under the lower one for an oversized box,
    // which std::clamp does not allow.
    const long levelTop = std::clamp(anchor.top, screen.top, std::max(screen.top, screen.bottom - height));
    const long levelLeft = std::clamp(anchor.left, screen.left, std::max(screen.left, screen.right - width));
    const CPoint candidates[] = {
        CPoint(anchor.right + gap, levelTop),
        CPoint(anchor.left - gap - width, levelTop),
        CPoint(levelLeft, anchor.bottom + gap),
        CPoint(levelLeft, anchor.top - gap - height),
    };
    // Stays in force when no candidate fits; the final shift may then cover the anchor.
    at = candidates[0];
    for (const CPoint& candidate : candidates) {
        if (fits(candidate.h, candidate.v)) {
            at = candidate;
            break;
        }
    }
    const CRect kept = keptOnScreen(at.h, at.v, width, height, screen);
    return CPoint(kept.left, kept.top);
}

CPoint placeSubmenu(const CRect& parentMenu, CCoord itemTop, CCoord width, CCoord height, const CRect& screen,
                    bool* towardsRight) {
    const CCoord roomRight = screen.right - parentMenu.right;
    const CCoord roomLeft = parentMenu.left - screen.left;
    bool right = towardsRight == nullptr || *towardsRight;
    // With 80 free on the right, 150 on the left and width 100, a rightward cascade turns left. At
    // width 200 neither side fits and left still wins as roomier; equal room keeps the direction.
    if ((right ? roomRight : roomLeft) < width) {
        const bool otherFits = (right ? roomLeft : roomRight) >= width;
        if (otherFits || (right ? roomLeft > roomRight : roomRight > roomLeft)) right = !right;
    }
    if (towardsRight != nullptr) *towardsRight = right;
    const CCoord left = right ? parentMenu.right : parentMenu.left - width;
    const CRect kept = keptOnScreen(left, itemTop, width, height, screen);
    return CPoint(kept.left, kept.top);
}
