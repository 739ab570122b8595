// Points and rectangles of the GUI kit: integer pixels, rectangles as left, top, right, bottom
// with right and bottom exclusive.
#pragma once

#include <algorithm>

using CCoord = long;

// Plain coordinate pair that also serves as a size or a distance, as in the second CRect
// constructor below.
struct CPoint {
    CCoord h = 0;
    CCoord v = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord x, CCoord y) : h(x), v(y) {}

    // Moves this point itself and returns it, so calls can be chained; operator+ and operator-
    // leave both operands alone and return a new point.
    CPoint& offset(CCoord dx, CCoord dy) {
        h += dx;
        v += dy;
        return *this;
    }
    // All four edges of r count as inside (unlike CRect::pointInside).
    bool isInside(const struct CRect& r) const;

    constexpr bool operator==(const CPoint&) const = default;
    CPoint operator+(const CPoint& o) const { return {h + o.h, v + o.v}; }
    CPoint operator-(const CPoint& o) const { return {h - o.h, v - o.v}; }
    CPoint& operator+=(const CPoint& o) {
        h += o.h;
        v += o.v;
        return *this;
    }
    CPoint& operator-=(const CPoint& o) {
        h -= o.h;
        v -= o.v;
        return *this;
    }
    // Some callers name the coordinates x and y.
    CCoord x() const { return h; }
    CCoord y() const { return v; }
};

struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    // The second argument is an extent, not a corner: origin (10, 20) with size (30, 40) gives
    // right 40 and bottom 60.
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.h), top(origin.v), right(origin.h + size.h), bottom(origin.v + size.v) {}

    // No +1 is needed because right is exclusive: left 2 and right 5 cover 3 pixels. An inverted
    // rectangle gives a negative width.
    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    CCoord getWidth() const { return width(); }
    CCoord getHeight() const { return height(); }
    CPoint getTopLeft() const { return {left, top}; }
    bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& offset(CCoord dx, CCoord dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Both edges of each axis shift by the same difference, so the size is kept: left 10 moved to
    // x 4 offsets left and right by -6.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    // Each side gives up dx, so the width shrinks by twice that, and a negative dx grows it. The
    // edges may cross: width 4 with an inset of 3 ends at -2, which isEmpty reports as empty.
    CRect& inset(CCoord dx, CCoord dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect& setWidth(CCoord w) {
        right = left + w;
        return *this;
    }
    CRect& setHeight(CCoord h) {
        bottom = top + h;
        return *this;
    }
    // Shrinks this rectangle to its intersection with r (empty when they do not meet).
    CRect& bound(const CRect& r) {
        left = std::max(left, r.left);
        top = std::max(top, r.top);
        right = std::min(right, r.right);
        bottom = std::min(bottom, r.bottom);
        // Without a common area the edges have crossed by now. Spans 0 to 10 and 20 to 30 give
        // left 20 and right 10, so right is pulled up to 20 and the width is 0, not negative.
        if (right < left) right = left;
        if (bottom < top) bottom = top;
        return *this;
    }
    CRect& unite(const CRect& r) {
        // An empty rectangle adds nothing to a union, so collecting areas from a default CRect
        // does not drag the result towards (0, 0).
        if (isEmpty()) {
            *this = r;
            return *this;
        }
        if (r.isEmpty()) return *this;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        return *this;
    }
    // Left and top edges inside, right and bottom outside.
    bool pointInside(const CPoint& p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    // Strict comparisons fit the exclusive edges: 0 to 10 and 10 to 20 touch but share no pixel,
    // so they do not overlap.
    bool rectOverlap(const CRect& r) const {
        return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }

    constexpr bool operator==(const CRect&) const = default;
};

// Defined down here because it needs the complete CRect. A point with h equal to r.right passes
// here but fails pointInside.
inline bool CPoint::isInside(const CRect& r) const {
    return h >= r.left && h <= r.right && v >= r.top && v <= r.bottom;
}
