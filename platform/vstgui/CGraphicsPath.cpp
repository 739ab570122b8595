/*
 * Collects an outline as a list of figures, where figureOpen decides whether addLine extends the
 * last one or begins another; closing, starting, adding a rectangle and resetting all clear it.
 */
#include "platform/vstgui/CGraphicsPath.h"

#include <cmath>

void CGraphicsPath::addLine(double x1, double y1, double x2, double y2) {
    if (!figureOpen) {
        figures.push_back({});
        figureOpen = true;
    }
    auto& points = figures.back().points;
    // The comparison is exact, so (0, 0)-(1, 0) followed by (1, 0)-(1, 1) stores three points, not
    // four.
    if (points.empty() || points.back().x != x1 || points.back().y != y1) points.push_back({x1, y1});
    points.push_back({x2, y2});
}

void CGraphicsPath::addRectangle(const CRect& r) {
    startFigure();
    figures.push_back({{{double(r.left), double(r.top)},
                        {double(r.right), double(r.top)},
                        {double(r.right), double(r.bottom)},
                        {double(r.left), double(r.bottom)}},
                       true});
    figureOpen = false;
}

void CGraphicsPath::closeFigure() {
    if (figureOpen && !figures.empty()) figures.back().closed = true;
    figureOpen = false;
}

void CGraphicsPath::startFigure() {
    figureOpen = false;
}

void CGraphicsPath::reset() {
    figures.clear();
    figureOpen = false;
}

CPoint CGraphicsPath::getLastPoint() const {
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
        if (!it->points.empty()) {
            const Point& p = it->points.back();
            // Truncates towards zero, so -1.5 becomes -1.
            return CPoint(CCoord(std::trunc(p.x)), CCoord(std::trunc(p.y)));
        }
    }
    return CPoint(0, 0);
}
