// An outline made of line segments, for the antialiased curves and fills of the displays.
// Segments added one after another join into one figure, as polylines do.
#pragma once

#include "platform/vstgui/CGeometry.h"

#include <vector>

class CGraphicsPath {
public:
    enum FillMode { kAlternate, kWinding };

    explicit CGraphicsPath(FillMode mode = kAlternate) : fillMode(mode) {}

    // Adds the segment (x1, y1)-(x2, y2); it continues the current figure when it starts where the
    // figure ends, else it is joined to it by a straight line (as a path of lines is).
    void addLine(double x1, double y1, double x2, double y2);
    void addRectangle(const CRect& rect);
    void closeFigure();
    void startFigure();
    void reset();

    bool isEmpty() const { return figures.empty(); }
    // The last point added; (0, 0) for an empty path.
    CPoint getLastPoint() const;
    FillMode getFillMode() const { return fillMode; }
    void setFillMode(FillMode mode) { fillMode = mode; }

    struct Point {
        double x, y;
    };
    struct Figure {
        std::vector<Point> points;
        bool closed = false;
    };
    const std::vector<Figure>& getFigures() const { return figures; }

private:
    std::vector<Figure> figures;
    bool figureOpen = false;
    FillMode fillMode;
};
