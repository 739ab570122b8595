// Drawing surfaces of the kit on Cairo. A CDrawContext draws into a frame's picture (or any
// Cairo surface) in local coordinates shifted by its offset; the classic primitives (lines,
// rectangles, ellipses, text) draw opaque, aliased pixels as the kit always did, while the
// antialiased path operations honour the colours' alpha (what the displays need).
#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/FallbackText.h"
#include "platform/vstgui/CFont.h"
#include "platform/vstgui/CGeometry.h"
#include "platform/vstgui/CGraphicsPath.h"
#include "platform/vstgui/CReferenceCounter.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class CBitmap;
class CFrame;

enum CLineStyle { kLineSolid = 0, kLineOnOffDash };

// Classic primitives: kCopyMode paints the pen, kOrMode adds its bits to each pixel's, kXorMode
// keeps the bits where pixel and pen agree (a black pen inverts, a white one leaves the pixel),
// kAntialias paints with smoothed edges.
enum CDrawMode { kCopyMode = 0, kOrMode, kXorMode, kAntialias };

class CDrawContext : public CReferenceCounter {
public:
    // systemContext is the cairo_surface_t to draw into; null means the frame's own picture.
    CDrawContext(CFrame* frame, void* systemContext, void* window = nullptr);
    ~CDrawContext() override;

    // Lines and shapes, in local coordinates.
    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    void getPenLocation(CPoint& point) const;
    void drawLines(const CPoint* points, long count);  // pairs of points, one segment each
    void polyLine(const CPoint* points, long count);
    void drawPolygon(const CPoint* points, long count);
    void fillPolygon(const CPoint* points, long count);
    void drawRect(const CRect& rect);  // outline along the rectangle's inner edge
    void fillRect(const CRect& rect);
    void drawEllipse(const CRect& rect);
    void fillEllipse(const CRect& rect);
    // Arc of the ellipse in rect, counter-clockwise from the ray through point1 to the ray through point2.
    void drawArc(const CRect& rect, const CPoint& point1, const CPoint& point2);
    void fillArc(const CRect& rect, const CPoint& point1, const CPoint& point2);  // a pie
    void drawPoint(const CPoint& point, const CColor& color);
    CColor getPoint(const CPoint& point);

    // Antialiased drawing with alpha, in place of the system's vector graphics.
    void setAntialias(bool on) { antialias = on; }
    bool getAntialias() const { return antialias; }
    void fillPath(const CGraphicsPath& path, const CColor& color);
    void drawPath(const CGraphicsPath& path, const CColor& color, double width = 1.0);
    void drawGraphicsLine(const CPoint& from, const CPoint& to, const CColor& color, double width = 1.0);
    void fillGraphicsRect(const CRect& rect, const CColor& color);
    void drawGraphicsRect(const CRect& rect, const CColor& color, double width = 1.0);

    // Pen, fill and text state.
    void setLineStyle(CLineStyle style) { lineStyle = style; }
    CLineStyle getLineStyle() const { return lineStyle; }
    void setLineWidth(CCoord width) { lineWidth = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return lineWidth; }
    void setDrawMode(CDrawMode mode) { drawMode = mode; }
    CDrawMode getDrawMode() const { return drawMode; }
    void setFillColor(const CColor& color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    // A standard font by number; size 0 is that font's standard size.
    void setFont(long fontID, long size = 0, long style = 0);
    long getFont() const { return fontId; }
    long getFontSize() const { return fontSize; }
    long getFontStyle() const { return fontStyle; }
    long getStringWidth(const char* text);
    // One line of text, vertically centred in rect and clipped to it; opaque fills the text's
    // cell with the fill colour first.
    void drawString(const char* text, const CRect& rect, bool opaque = false, long hAlign = kCenterText);

    // Clipping, in local coordinates.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Mouse state of the frame this context belongs to.
    long getMouseButtons();
    void getMouseLocation(CPoint& point);
    // Waits up to the double-click time for a second press; true when one came.
    bool waitDoubleClick();

    // Whether anything was drawn through this context (the frame shows its picture only then).
    bool hasDrawn() const { return drawCount != 0; }

    void* getWindow() const { return window; }
    void setWindow(void* w) { window = w; }
    CFrame* getFrame() const { return frame; }
    const CPoint& getOffset() const { return offset; }
    void setOffset(const CPoint& o) { offset = o; }
    const CPoint& getOffsetScreen() const { return offsetScreen; }

    // For bitmaps: paints source from sourceOffset into rect.
    void paintSurface(cairo_surface_t* source, const CRect& rect, const CPoint& sourceOffset, double alpha,
                      bool opaque);
    cairo_surface_t* getSurface() const { return surface; }
    cairo_t* getCairo() const { return cr; }

    // Public as in the kit: containers shift these while their children draw.
    CPoint offset;
    CPoint offsetScreen;

protected:
    CDrawContext(CFrame* frame);
    void attachSurface(cairo_surface_t* target);
    // Cairo keeps a context that failed once (a refused text, a singular transform) failed, and it
    // draws nothing more; every item starts here, so a failed one never blanks those after it.
    void renewIfFailed();

private:
    void applyClip();
    void prepareClassic(const CColor& color);
    void strokeClassic();
    // Strokes or fills the current path; in the raster modes it then combines it into the pixels.
    void finishClassic(bool fill);
    void combineRaster(cairo_surface_t* shape);
    void selectFont();
    kittext::FontRequest fontRequest() const;
    void tracePath(const CGraphicsPath& path);
    void arcPath(const CRect& rect, const CPoint& p1, const CPoint& p2, bool pie);

    CFrame* frame = nullptr;
    void* window = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    CPoint pen;
    CRect clipRect;  // in surface coordinates
    CRect surfaceRect;
    CLineStyle lineStyle = kLineSolid;
    CCoord lineWidth = 1;
    CDrawMode drawMode = kCopyMode;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    long fontId = kNormalFont;
    long fontSize = 12;
    long fontStyle = 0;
    bool antialias = true;
    bool rasterGroup = false;  // a classic shape of a raster mode is being drawn aside
    unsigned long drawCount = 0;
};

// A context that draws into a picture of its own; copy it to another context in one step.
class COffscreenContext : public CDrawContext {
public:
    COffscreenContext(CFrame* frame, long width, long height, const CColor backgroundColor = kBlackCColor);
    // Draws into the bitmap itself (drawInBitmap) or into a copy of it.
    COffscreenContext(CDrawContext* context, CBitmap* bitmap, bool drawInBitmap = false);
    ~COffscreenContext() override;

    // Copies this picture, from srcOffset on, onto destRect of dest.
    void copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset = CPoint(0, 0));
    // Copies the pixels of src inside srcRect into this picture at destOffset.
    void copyTo(CDrawContext* src, CRect& srcRect, CPoint destOffset = CPoint(0, 0));
    // Block copy onto dest: the rectangle (left, top)-(right, bottom) from (srcX, srcY).
    void transfer(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset = CPoint(0, 0)) {
        copyFrom(dest, destRect, srcOffset);
    }

    long getWidth() const { return width; }
    long getHeight() const { return height; }
    CBitmap* getBitmap() const { return bitmap; }
    CColor getBackgroundColor() const { return backgroundColor; }

private:
    CBitmap* bitmap = nullptr;  // one reference while drawing into a bitmap
    cairo_surface_t* ownSurface = nullptr;
    long width = 0;
    long height = 0;
    CColor backgroundColor = kBlackCColor;
};
