/*
 * Draws shapes, text and pictures on a Cairo surface, either a frame's or an offscreen one.
 * Callers pass coordinates relative to offset, while clipRect and surfaceRect are kept in surface
 * coordinates. Classic shapes run through prepareClassic, then add a path, then end in
 * finishClassic; the two must be paired because a Cairo group may be open between them. Paths,
 * text and pictures set up their own state. Without a surface cr stays null and the drawing
 * methods return at once.
 */
#include "platform/vstgui/CDrawContext.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CPlatform.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

// Drops the colour's alpha: classic shapes and text are painted opaque.
void setSourceOpaque(cairo_t* cr, const CColor& c) {
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

void setSourceAlpha(cairo_t* cr, const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

}  // namespace

// Leaves the context without a surface, so that COffscreenContext can attach its own.
CDrawContext::CDrawContext(CFrame* f) : frame(f) {}

CDrawContext::CDrawContext(CFrame* f, void* systemContext, void* w) : frame(f), window(w) {
    auto* target = static_cast<cairo_surface_t*>(systemContext);
    if (!target && frame) target = frame->getBackingSurface();
    attachSurface(target);
}

CDrawContext::~CDrawContext() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

void CDrawContext::attachSurface(cairo_surface_t* target) {
    if (!target) return;
    // Takes a reference of its own, which the destructor releases; the caller still has to release
    // the one it holds.
    surface = cairo_surface_reference(target);
    cr = cairo_create(surface);
    long w = 0, h = 0;
    // The size can be asked of an image surface alone; other types get an empty surfaceRect and so
    // an empty clip.
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(surface);
        h = cairo_image_surface_get_height(surface);
    }
    surfaceRect = CRect(0, 0, w, h);
    clipRect = surfaceRect;
    setFont(kNormalFont);
}

void CDrawContext::renewIfFailed() {
    // A Cairo context that has met an error keeps it and ignores further drawing, so one bad item
    // would silence all that follow.
    if (!cr || cairo_status(cr) == CAIRO_STATUS_SUCCESS) return;
    // A new context cannot help when the surface itself has failed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return;
    // Every state of ours is set again for each item: a new context on the same surface serves.
    cairo_destroy(cr);
    cr = cairo_create(surface);
}

void CDrawContext::applyClip() {
    ++drawCount;  // every shape, path and fill starts here
    renewIfFailed();
    // cairo_clip can only narrow the clip in force, so without this reset the clips of successive
    // items would add up.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, double(clipRect.left), double(clipRect.top), double(clipRect.width()),
                    double(clipRect.height()));
    cairo_clip(cr);
}

// Sets clip, mode, colour and pen for one classic shape. Needs a non-null cr, which the callers
// check first.
void CDrawContext::prepareClassic(const CColor& color) {
    applyClip();
    cairo_set_antialias(cr, drawMode == kAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The raster modes combine the pen with each pixel bit by bit, which no Cairo operator does:
    // the shape is drawn aside and combined by hand when it is finished.
    rasterGroup = (drawMode == kOrMode || drawMode == kXorMode) && surface &&
                  cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
    // The push saves the Cairo state and the pop in finishClassic restores it. Returning between
    // the two would leave later drawing in the group instead of on the surface.
    if (rasterGroup) cairo_push_group_with_content(cr, CAIRO_CONTENT_COLOR_ALPHA);
    setSourceOpaque(cr, color);
    cairo_set_line_width(cr, double(lineWidth));
    if (lineStyle == kLineOnOffDash) {
        const double dash[] = {double(lineWidth), double(lineWidth)};
        cairo_set_dash(cr, dash, 2, 0);
    } else {
        // The dash pattern stays in the Cairo context, so a solid line has to clear it.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void CDrawContext::strokeClassic() {
    // Square caps add half a width at both ends, so a 1 pixel line from 0 to 10 also covers pixel
    // 10.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    finishClassic(false);
}

void CDrawContext::finishClassic(bool fill) {
    if (fill)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
    // Outside the raster modes the shape is already on the surface.
    if (!rasterGroup) return;
    rasterGroup = false;
    // The popped pattern is ours to destroy, but the surface taken from it belongs to the pattern,
    // so the pattern is released after combining.
    cairo_pattern_t* pattern = cairo_pop_group(cr);
    cairo_surface_t* shape = nullptr;
    if (cairo_pattern_get_surface(pattern, &shape) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(shape) == CAIRO_SURFACE_TYPE_IMAGE) {
        combineRaster(shape);
    }
    cairo_pattern_destroy(pattern);
}

void CDrawContext::combineRaster(cairo_surface_t* shape) {
    // Or: the pen's bits are added to the pixel's. Xor: the pixel keeps the bits where it agrees
    // with the pen and loses the others (a white pen leaves it, a black pen inverts it).
    cairo_surface_flush(shape);
    // Pending drawing must reach memory before the pixels are read directly, and
    // cairo_surface_mark_dirty at the end tells Cairo that they were changed behind its back.
    cairo_surface_flush(surface);
    double dx = 0, dy = 0;
    // The group may cover just the clipped area; its device offset leads back to the target. With
    // the clip starting at 100, dx is -100 and column 5 of the shape is column 105 of the target.
    cairo_surface_get_device_offset(shape, &dx, &dy);
    const int sw = cairo_image_surface_get_width(shape);
    const int sh = cairo_image_surface_get_height(shape);
    const int sStride = cairo_image_surface_get_stride(shape);
    const unsigned char* sData = cairo_image_surface_get_data(shape);
    unsigned char* tData = cairo_image_surface_get_data(surface);
    const int tStride = cairo_image_surface_get_stride(surface);
    if (!sData || !tData) return;
    for (int y = 0; y < sh; ++y) {
        const long ty = long(y - dy);
        // clipRect lies within surfaceRect, so this test also keeps ty inside the target's rows,
        // as the one below does for the columns.
        if (ty < clipRect.top || ty >= clipRect.bottom) continue;
        const auto* s = reinterpret_cast<const uint32_t*>(sData + y * sStride);
        auto* t = reinterpret_cast<uint32_t*>(tData + ty * tStride);
        for (int x = 0; x < sw; ++x) {
            const long tx = long(x - dx);
            // Coverage becomes a yes or no: an edge pixel with alpha 127 is skipped, one with 128
            // counts as ink.
            if (tx < clipRect.left || tx >= clipRect.right || (s[x] >> 24) < 128) continue;
            // The shape is opaque where it covers; the classic primitives leave opaque pixels.
            const uint32_t ink = s[x] & 0xFFFFFF;
            const uint32_t alpha = t[tx] >> 24;
            uint32_t pixel = t[tx] & 0xFFFFFF;
            // Target pixels are premultiplied, so a translucent one is scaled back before its bits
            // are combined: channel 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
            if (alpha != 0xFF) {
                auto unmultiply = [alpha](uint32_t c) {
                    return alpha ? std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha) : 0;
                };
                pixel = (unmultiply((pixel >> 16) & 0xFF) << 16) | (unmultiply((pixel >> 8) & 0xFF) << 8) |
                        unmultiply(pixel & 0xFF);
            }
            // For pixel 0x00FF00 and pen 0xFF0000, Or gives 0xFFFF00, while Xor keeps just the
            // bits that agree, 0x0000FF.
            pixel = drawMode == kOrMode ? (pixel | ink) : (~(pixel ^ ink) & 0xFFFFFF);
            // The result is made opaque, so the channels need no premultiplying.
            t[tx] = 0xFF000000u | pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void CDrawContext::moveTo(const CPoint& point) {
    // The pen is kept in the caller's coordinates; offset is added when a line is drawn.
    pen = point;
}

void CDrawContext::lineTo(const CPoint& point) {
    if (!cr) return;
    prepareClassic(frameColor);
    // Odd widths are centred on the middle of a pixel: a 1 pixel line at y 10 runs along 10.5 and
    // fills row 10 instead of straddling rows 9 and 10.
    const double half = (lineWidth % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, pen.h + offset.h + half, pen.v + offset.v + half);
    cairo_line_to(cr, point.h + offset.h + half, point.v + offset.v + half);
    strokeClassic();
    pen = point;
}

void CDrawContext::getPenLocation(CPoint& point) const {
    point = pen;
}

void CDrawContext::drawLines(const CPoint* points, long count) {
    // Points are used in pairs, one separate line per pair, and an odd last point is ignored: 5
    // points give 2 lines.
    for (long i = 0; i + 1 < count; i += 2) {
        moveTo(points[i]);
        lineTo(points[i + 1]);
    }
}

void CDrawContext::polyLine(const CPoint* points, long count) {
    if (!cr || count < 2) return;
    // All segments form one path, so the corners are mitred and a raster mode combines a shared
    // corner once, not once per segment.
    prepareClassic(frameColor);
    const double half = (lineWidth % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, points[0].h + offset.h + half, points[0].v + offset.v + half);
    for (long i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].h + offset.h + half, points[i].v + offset.v + half);
    strokeClassic();
    pen = points[count - 1];
}

void CDrawContext::drawPolygon(const CPoint* points, long count) {
    if (!cr || count < 2) return;
    prepareClassic(frameColor);
    const double half = (lineWidth % 2) ? 0.5 : 0.0;
    cairo_move_to(cr, points[0].h + offset.h + half, points[0].v + offset.v + half);
    for (long i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].h + offset.h + half, points[i].v + offset.v + half);
    // Joins the last point to the first, so callers need not repeat it. The pen position is left
    // alone, unlike in polyLine.
    cairo_close_path(cr);
    strokeClassic();
}

void CDrawContext::fillPolygon(const CPoint* points, long count) {
    if (!cr || count < 3) return;
    prepareClassic(fillColor);
    // No half pixel shift here: a fill covers the area between the pixel edges, not a line along
    // pixel centres.
    cairo_move_to(cr, double(points[0].h + offset.h), double(points[0].v + offset.v));
    for (long i = 1; i < count; ++i)
        cairo_line_to(cr, double(points[i].h + offset.h), double(points[i].v + offset.v));
    cairo_close_path(cr);
    finishClassic(true);
}

void CDrawContext::drawRect(const CRect& rect) {
    if (!cr || rect.isEmpty()) return;
    prepareClassic(frameColor);
    // Moves the path inwards by half the width so that the outline stays inside rect: a 1 pixel
    // outline of 0 to 10 runs from 0.5 to 9.5. A rect thinner than the pen gets size 0, not a
    // negative one.
    const double inset = lineWidth / 2.0;
    cairo_rectangle(cr, rect.left + offset.h + inset, rect.top + offset.v + inset,
                    std::max(0.0, rect.width() - 2 * inset), std::max(0.0, rect.height() - 2 * inset));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    finishClassic(false);
}

void CDrawContext::fillRect(const CRect& rect) {
    if (!cr || rect.isEmpty()) return;
    prepareClassic(fillColor);
    cairo_rectangle(cr, double(rect.left + offset.h), double(rect.top + offset.v), double(rect.width()),
                    double(rect.height()));
    finishClassic(true);
}

static void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A line as thick as the rect leaves no radius, and scaling by 0 would put the Cairo context
    // into an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // Restored before the caller strokes: the path keeps its elliptical form, but the pen is no
    // longer scaled and has the same thickness all round.
    cairo_restore(cr);
}

void CDrawContext::drawEllipse(const CRect& rect) {
    if (!cr || rect.isEmpty()) return;
    prepareClassic(frameColor);
    // Overrides the choice made by prepareClassic, so curves are smoothed in the other draw modes
    // too.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The radii shrink by half the line width, which keeps the outline inside rect.
    ellipsePath(cr, rect.left + offset.h + rect.width() / 2.0, rect.top + offset.v + rect.height() / 2.0,
                (rect.width() - lineWidth) / 2.0, (rect.height() - lineWidth) / 2.0);
    finishClassic(false);
}

void CDrawContext::fillEllipse(const CRect& rect) {
    if (!cr || rect.isEmpty()) return;
    prepareClassic(fillColor);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    ellipsePath(cr, rect.left + offset.h + rect.width() / 2.0, rect.top + offset.v + rect.height() / 2.0,
                rect.width() / 2.0, rect.height() / 2.0);
    finishClassic(true);
}

// Adds the part of the ellipse in rect that runs from the direction of p1 to that of p2. The
// points give directions from the centre and need not lie on the ellipse.
void CDrawContext::arcPath(const CRect& rect, const CPoint& p1, const CPoint& p2, bool pie) {
    const double cx = rect.left + rect.width() / 2.0;
    const double cy = rect.top + rect.height() / 2.0;
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    if (rx <= 0 || ry <= 0) return;
    // Angles on the unit circle of the scaled ellipse; screen y grows downwards, so the system's
    // counter-clockwise direction is cairo's negative direction.
    const double a1 = std::atan2((p1.v - cy) / ry, (p1.h - cx) / rx);
    const double a2 = std::atan2((p2.v - cy) / ry, (p2.h - cx) / rx);
    cairo_save(cr);
    cairo_translate(cr, cx + offset.h, cy + offset.v);
    cairo_scale(cr, rx, ry);
    // Starting at the centre makes Cairo add the first radius before the arc; closing the path
    // adds the second.
    if (pie) cairo_move_to(cr, 0, 0);
    // In a 20 x 10 rect, p1 at the middle of the right edge gives angle 0 and p2 at the middle of
    // the top edge gives minus a quarter turn, so the arc is the upper right quarter.
    cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    if (pie) cairo_close_path(cr);
    // As in ellipsePath, undoing the scale before the stroke keeps the pen width even.
    cairo_restore(cr);
}

void CDrawContext::drawArc(const CRect& rect, const CPoint& p1, const CPoint& p2) {
    if (!cr) return;
    prepareClassic(frameColor);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    arcPath(rect, p1, p2, false);
    finishClassic(false);
}

void CDrawContext::fillArc(const CRect& rect, const CPoint& p1, const CPoint& p2) {
    if (!cr) return;
    prepareClassic(fillColor);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    arcPath(rect, p1, p2, true);
    finishClassic(true);
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color) {
    if (!cr) return;
    // A point is set to its colour whatever the draw mode, as the system sets a pixel.
    const CColor saved = fillColor;
    const CDrawMode savedMode = drawMode;
    // fillRect takes its colour and mode from the members, so both are swapped for the call and
    // put back afterwards.
    fillColor = color;
    drawMode = kCopyMode;
    fillRect(CRect(point.h, point.v, point.h + 1, point.v + 1));
    fillColor = saved;
    drawMode = savedMode;
}

CColor CDrawContext::getPoint(const CPoint& point) {
    // Black is the answer when there are no pixels to read, and also for a point outside the
    // surface.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return kBlackCColor;
    const CPoint p = point + offset;
    if (!surfaceRect.pointInside(p)) return kBlackCColor;
    // Drawing still pending in Cairo must be in memory before the pixel is read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + p.v * stride)[p.h];
    const uint8_t a = uint8_t(pixel >> 24);
    // Undoes the premultiplication, rounding to nearest and capping at 255. With alpha 0 the
    // colour is lost and the channels read as 0.
    auto unmultiply = [a](uint32_t c) {
        return uint8_t(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
    };
    return CColor{unmultiply((pixel >> 16) & 0xFF), unmultiply((pixel >> 8) & 0xFF), unmultiply(pixel & 0xFF),
                  a};
}

void CDrawContext::tracePath(const CGraphicsPath& path) {
    // Drops what an earlier path may have left behind; the move that starts each figure then keeps
    // the figures unconnected.
    cairo_new_path(cr);
    for (const auto& figure : path.getFigures()) {
        if (figure.points.empty()) continue;
        cairo_move_to(cr, figure.points[0].x + offset.h, figure.points[0].y + offset.v);
        for (size_t i = 1; i < figure.points.size(); ++i)
            cairo_line_to(cr, figure.points[i].x + offset.h, figure.points[i].y + offset.v);
        if (figure.closed) cairo_close_path(cr);
    }
}

void CDrawContext::fillPath(const CGraphicsPath& path, const CColor& color) {
    if (!cr) return;
    // Unlike the classic fills, this one keeps the colour's alpha and follows the antialias flag,
    // not drawMode, so the raster modes have no effect on it.
    applyClip();
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, path.getFillMode() == CGraphicsPath::kAlternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                            : CAIRO_FILL_RULE_WINDING);
    setSourceAlpha(cr, color);
    tracePath(path);  // open figures are closed by the fill
    cairo_fill(cr);
}

void CDrawContext::drawPath(const CGraphicsPath& path, const CColor& color, double width) {
    if (!cr) return;
    applyClip();
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // A dash pattern left by a classic line would otherwise show up here.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    setSourceAlpha(cr, color);
    // Points are used as given, without the half pixel shift of the classic lines.
    tracePath(path);
    cairo_stroke(cr);
}

void CDrawContext::drawGraphicsLine(const CPoint& from, const CPoint& to, const CColor& color, double width) {
    CGraphicsPath path;
    path.addLine(double(from.h), double(from.v), double(to.h), double(to.v));
    drawPath(path, color, width);
}

void CDrawContext::fillGraphicsRect(const CRect& rect, const CColor& color) {
    CGraphicsPath path;
    path.addRectangle(rect);
    fillPath(path, color);
}

void CDrawContext::drawGraphicsRect(const CRect& rect, const CColor& color, double width) {
    CGraphicsPath path;
    path.addRectangle(rect);
    drawPath(path, color, width);
}

void CDrawContext::setFont(long id, long size, long style) {
    const CStandardFont& font = standardFont(id);
    // An id out of range is stored as kNormalFont, and a size of 0 or less falls back on the
    // standard font's own size.
    fontId = (id >= 0 && id < kNumStandardFonts) ? id : long(kNormalFont);
    fontSize = size > 0 ? size : font.size;
    fontStyle = style;
}

// Plug-ins hand the kit texts in their own 8-bit code page (the reverb's degree sign is the single
// byte 0xB0) and names from files in any encoding; kittext cleans them and falls back on other
// installed fonts for characters the standard font lacks.
kittext::FontRequest CDrawContext::fontRequest() const {
    // Built afresh from the stored settings, so that measuring and drawing ask for the same face.
    kittext::FontRequest request;
    request.family = standardFont(fontId).family;
    request.slant = (fontStyle & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL;
    request.weight = (fontStyle & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    return request;
}

void CDrawContext::selectFont() {
    kittext::selectFont(cr, fontRequest(), double(fontSize));
}

long CDrawContext::getStringWidth(const char* text) {
    if (!cr || !text) return 0;
    renewIfFailed();
    // Selected after the renewal, because a new Cairo context has lost the font.
    selectFont();
    const cairo_text_extents_t extents = kittext::textExtents(cr, fontRequest(), text);
    // The advance is the distance the pen moves, not the extent of the ink, so trailing spaces
    // count. A width of 41.5 is returned as 42.
    return long(std::lround(extents.x_advance));
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, long hAlign) {
    if (!cr || !text || rect.isEmpty()) return;
    ++drawCount;
    renewIfFailed();
    selectFont();
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const cairo_text_extents_t te = kittext::textExtents(cr, fontRequest(), text);

    const double left = double(rect.left + offset.h);
    const double top = double(rect.top + offset.v);
    double x = left;
    if (hAlign == kCenterText)
        x = left + (rect.width() - te.x_advance) / 2.0;
    else if (hAlign == kRightText)
        x = left + rect.width() - te.x_advance;
    // Starts the text on a whole pixel: an advance of 41 centred in a rect at 10 with width 100
    // gives 39.5, which becomes 40.
    x = std::floor(x + 0.5);
    const double lineHeight = fe.ascent + fe.descent;
    // Centres the line height, not the ink, so texts of one font share a baseline. Height 20,
    // ascent 11 and descent 3 put it 3 + 11 = 14 below the top.
    const double baseline = std::floor(top + (rect.height() - lineHeight) / 2.0 + fe.ascent + 0.5);

    CRect clip(rect);
    clip.offset(offset.h, offset.v);
    // Text is cut off at rect as well as at the clip; the save and restore around it keep this
    // narrower clip from later drawing.
    clip.bound(clipRect);
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, double(clip.left), double(clip.top), double(clip.width()), double(clip.height()));
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (opaque) {
        setSourceOpaque(cr, fillColor);
        // Just the box behind the text is filled, not the whole rect.
        cairo_rectangle(cr, std::floor(x), std::floor(baseline - fe.ascent), std::ceil(te.x_advance),
                        std::ceil(lineHeight));
        cairo_fill(cr);
    }
    setSourceOpaque(cr, fontColor);
    cairo_move_to(cr, x, baseline);
    kittext::showText(cr, fontRequest(), text);
    if (fontStyle & kUnderlineFace) {
        cairo_set_line_width(cr, 1.0);
        // With the baseline on a whole pixel, 1.5 centres the 1 pixel line in the second row below
        // it.
        cairo_move_to(cr, x, baseline + 1.5);
        cairo_line_to(cr, x + te.x_advance, baseline + 1.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
    // Stored in surface coordinates and cut to the surface, which combineRaster relies on when it
    // writes pixels directly. A later change of offset does not move the clip.
    clipRect.offset(offset.h, offset.v);
    clipRect.bound(surfaceRect);
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = clipRect;
    // Reverses the shift of setClipRect: with offset 5, a left edge of 10 is stored as 15 and
    // returned as 10. Parts cut off at the surface edge do not come back.
    clip.offset(-offset.h, -offset.v);
    return clip;
}

void CDrawContext::resetClipRect() {
    clipRect = surfaceRect;
}

long CDrawContext::getMouseButtons() {
    return frame ? frame->getPlatformMouseButtons() : 0;
}

void CDrawContext::getMouseLocation(CPoint& point) {
    point = frame ? frame->getPlatformMouseLocation() : CPoint();
    // Brings the pointer into the coordinates used for drawing, so it can be compared with view
    // rectangles.
    point.offset(-offset.h, -offset.v);
}

// Blocks until a second press arrives or the double-click time is over.
bool CDrawContext::waitDoubleClick() {
    if (!frame || !frame->getPlatform()) return false;
    IPlatformFrame* platform = frame->getPlatform();
    const unsigned long start = platform->getTicks();
    bool released = false;
    while (platform->getTicks() - start < platform->getDoubleClickTime()) {
        const long buttons = platform->getMouseButtons();
        // The first press may still be held on entry, so a button counts as the second press once
        // a release has been seen.
        if (!(buttons & kButtonMask))
            released = true;
        else if (released)
            return true;
        // Lets the frame go on working during the wait.
        frame->doIdleStuff();
    }
    return false;
}

void CDrawContext::paintSurface(cairo_surface_t* source, const CRect& rect, const CPoint& sourceOffset,
                                double alpha, bool opaque) {
    if (!cr || !source) return;
    ++drawCount;
    renewIfFailed();
    CRect dest(rect);
    // The visible part is worked out in a copy, since rect itself is still needed to place the
    // picture.
    dest.offset(offset.h, offset.v);
    dest.bound(clipRect);
    if (dest.isEmpty()) return;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_rectangle(cr, double(dest.left), double(dest.top), double(dest.width()), double(dest.height()));
    cairo_clip(cr);
    // Puts the pixel at sourceOffset on the corner of rect: with rect.left 30, offset 0 and
    // sourceOffset.h 20 the source starts at 10. Using the uncut rect keeps the picture in place
    // when its left or top is clipped.
    cairo_set_source_surface(cr, source, double(rect.left + offset.h - sourceOffset.h),
                             double(rect.top + offset.v - sourceOffset.v));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // The source operator replaces the pixels, alpha included; the over operator blends them with
    // what is there.
    cairo_set_operator(cr, opaque ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

COffscreenContext::COffscreenContext(CFrame* f, long w, long h, const CColor background)
    : CDrawContext(f), width(w > 0 ? w : 0), height(h > 0 ? h : 0), backgroundColor(background) {
    // An empty size gets no surface, so drawing into this context does nothing.
    if (width == 0 || height == 0) return;
    ownSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    // attachSurface adds a second reference; the one from the creation is released in the
    // destructor.
    attachSurface(ownSurface);
    cairo_set_source_rgba(getCairo(), background.red / 255.0, background.green / 255.0,
                          background.blue / 255.0, background.alpha / 255.0);
    // The background replaces the pixels, so its alpha is stored as given; blending is switched
    // back on afterwards.
    cairo_set_operator(getCairo(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(getCairo());
    cairo_set_operator(getCairo(), CAIRO_OPERATOR_OVER);
}

COffscreenContext::COffscreenContext(CDrawContext* context, CBitmap* b, bool drawInBitmap)
    : CDrawContext(context ? context->getFrame() : nullptr) {
    if (!b || !b->isLoaded()) return;
    width = b->getWidth();
    height = b->getHeight();
    if (drawInBitmap) {
        bitmap = b;
        // Drawing changes the bitmap's own pixels, so the bitmap is held until the destructor lets
        // go of it.
        bitmap->remember();
        attachSurface(b->getSurface());
    } else {
        ownSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
        attachSurface(ownSurface);
        // Works on a copy, so the bitmap keeps its pixels whatever is drawn here.
        cairo_set_source_surface(getCairo(), b->getSurface(), 0, 0);
        cairo_set_operator(getCairo(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(getCairo());
        cairo_set_operator(getCairo(), CAIRO_OPERATOR_OVER);
    }
}

COffscreenContext::~COffscreenContext() {
    if (ownSurface) cairo_surface_destroy(ownSurface);
    if (bitmap) {
        // Marked before forget, which may be the last hold on the bitmap and its surface.
        cairo_surface_mark_dirty(bitmap->getSurface());
        bitmap->forget();
    }
}

// Copies from this context into dest, replacing the pixels there without blending. destRect
// follows the offset and clip of dest.
void COffscreenContext::copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset) {
    if (!dest || !getSurface()) return;
    cairo_surface_flush(getSurface());
    dest->paintSurface(getSurface(), destRect, srcOffset, 1.0, true);
}

// Copies the other way, from src into this context. srcRect is in the coordinates of src,
// destOffset is a plain position on this surface.
void COffscreenContext::copyTo(CDrawContext* src, CRect& srcRect, CPoint destOffset) {
    if (!src || !src->getSurface() || !getCairo()) return;
    renewIfFailed();
    cairo_surface_flush(src->getSurface());
    cairo_t* c = getCairo();
    cairo_save(c);
    // This context's clipRect plays no part here: the copy is limited to the size of srcRect.
    cairo_reset_clip(c);
    cairo_rectangle(c, double(destOffset.h), double(destOffset.v), double(srcRect.width()),
                    double(srcRect.height()));
    cairo_clip(c);
    // Lines the two surfaces up: srcRect.left 50 with a src offset of 10 and destOffset.h 0 puts
    // the source at -60, so its column 60 lands on column 0.
    cairo_set_source_surface(c, src->getSurface(), double(destOffset.h - (srcRect.left + src->offset.h)),
                             double(destOffset.v - (srcRect.top + src->offset.v)));
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_restore(c);
}
