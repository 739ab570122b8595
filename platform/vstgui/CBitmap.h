// Pictures of the kit. A bitmap is loaded by resource id from the PNG pictures the plug-in
// registered (see PictureRegistry.h); an id that has no picture gives a 0 x 0 bitmap.
#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CGeometry.h"
#include "platform/vstgui/CReferenceCounter.h"

#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;
class CDrawContext;
class CFrame;

class CBitmap : public CReferenceCounter {
public:
    // The registered picture with this id; 0 x 0 when there is none or it cannot be decoded.
    explicit CBitmap(long resourceID);
    // An empty picture of this size, transparent black (offscreen drawing).
    CBitmap(CFrame& frame, CCoord width, CCoord height);
    // A picture decoded from PNG bytes (0 x 0 when they are not a PNG).
    CBitmap(const uint8_t* png, size_t size);
    ~CBitmap() override;

    // Draws the part of the picture that starts at offset into rect, blending by the picture's
    // own alpha (fully opaque pictures are copied).
    virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
    // As draw, and pixels of the transparent colour are left out.
    virtual void drawTransparent(CDrawContext* context, const CRect& rect,
                                 const CPoint& offset = CPoint(0, 0));
    // As draw, with the whole picture's opacity scaled by alpha (0-255).
    virtual void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
                                uint8_t alpha = 128);

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }
    long getResourceID() const { return resourceID; }

    void setTransparentColor(const CColor& color);
    CColor getTransparentColor() const { return transparentColor; }
    // Treat every pixel as opaque when drawing with draw().
    void setNoAlpha(bool state) { noAlpha = state; }
    bool getNoAlpha() const { return noAlpha; }

    // The pixels (ARGB32, premultiplied); null for a 0 x 0 bitmap.
    cairo_surface_t* getSurface() const { return surface; }

private:
    void paint(CDrawContext* context, const CRect& rect, const CPoint& offset, cairo_surface_t* source,
               double alpha, bool opaque);
    cairo_surface_t* keyedSurface();
    void adopt(cairo_surface_t* decoded);

    cairo_surface_t* surface = nullptr;
    cairo_surface_t* keyed = nullptr;  // copy with the transparent colour cleared, made on demand
    CCoord width = 0;
    CCoord height = 0;
    long resourceID = 0;
    CColor transparentColor{255, 0, 255, 255};
    bool noAlpha = false;
};
