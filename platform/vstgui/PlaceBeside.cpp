/*
 * Tries four spots around the anchor in a fixed order, takes the first that lies wholly on the
 * screen, and pulls the result back inside if none does.
 */
#include "platform/vstgui/PlaceBeside.h"

#include <algorithm>

CPoint PlaceBeside(const CRect& anchor, const CPoint& boxSize, const CRect& screen, long gap) {
    const long width = boxSize.h;
    const long height = boxSize.v;
    CPoint at(anchor.right + gap, anchor.top);
    if (screen.isEmpty()) return at;

    const auto fits = [&](long left, long top) {
        return left >= screen.left && top >= screen.top && left + width <= screen.right &&
               top + height <= screen.bottom;
    };
    // The inner max keeps the bounds in order, as std::clamp requires: a box 900 high on a screen
    // from 0 to 600 would otherwise give an upper bound of -300.
    const long levelTop = std::clamp(anchor.top, screen.top, std::max(screen.top, screen.bottom - height));
    const long levelLeft = std::clamp(anchor.left, screen.left, std::max(screen.left, screen.right - width));
    const CPoint candidates[] = {
        CPoint(anchor.right + gap, levelTop),
        CPoint(anchor.left - gap - width, levelTop),
        CPoint(levelLeft, anchor.bottom + gap),
        CPoint(levelLeft, anchor.top - gap - height),
    };
    // If no candidate fits, this one stays, and the final clamping may move it over the anchor.
    at = candidates[0];
    for (const CPoint& candidate : candidates) {
        if (fits(candidate.h, candidate.v)) {
            at = candidate;
            break;
        }
    }
    // Inside the screen, the top-left corner first.
    at.h = std::max(std::min(at.h, screen.right - width), screen.left);
    at.v = std::max(std::min(at.v, screen.bottom - height), screen.top);
    return at;
}
