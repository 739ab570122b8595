/*
 * Paints control-panel artwork (panels, display windows, knobs, buttons, lamps and lettering) into
 * a Cairo context as flat fills, gradients and thin strokes layered back to front. The larger
 * shapes are built from a few primitives: shade derives light and dark tones from one base colour,
 * roundedRect lays down a path, and fillVertical fills that path with a gradient. The context is
 * the only state the functions share. Fills and strokes consume the current path, but colour and
 * line width often stay changed afterwards, so callers set their own before drawing. Coordinates
 * are in pixels with y growing downwards.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

namespace {
constexpr double kPi = std::numbers::pi;
const char* const kFamily = "Liberation Sans";

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

Rgb rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Interpolates each channel linearly: t = 0 gives a and t = 1 gives b. t isn't clamped, so values
// outside that range extrapolate past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Below 1 the channels are scaled towards black; from 1 upwards they move towards white by the
// fraction f - 1. For a channel of 0.5, f = 0.6 gives 0.3 and f = 1.35 gives 0.5 + 0.5 * 0.35 =
// 0.675. The clamp matters once f exceeds 2, where the channel would pass 1.
Rgb shade(Rgb c, double f) {
    if (f < 1) return {c.r * f, c.g * f, c.b * f};
    const double t = f - 1;
    return {clamp01(c.r + (1 - c.r) * t), clamp01(c.g + (1 - c.g) * t), clamp01(c.b + (1 - c.b) * t)};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Only appends to the path; the caller fills or strokes it.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so opposite corners can't overlap. A 40 x 10 box
    // asked for radius 8 gets 5, which makes its ends semicircles.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path, Cairo would draw a line from an existing current point to the first
    // arc. The arcs then run clockwise from the top right, and Cairo joins each to the next with a
    // straight side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom, double radius) {
    // Gradient coordinates are in user space, so the stops sit exactly at the top and bottom of
    // this box. The x values don't matter for a vertical gradient.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    roundedRect(cr, x, y, w, h, radius);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this releases only the one
    // created here.
    cairo_pattern_destroy(p);
}

// Draws one translucent streak per pixel row. The sequence depends only on seed, so the same
// arguments repeat the same texture.
void brushed(cairo_t* cr, double x, double y, double w, double h, unsigned seed, double strength) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Keeps the last streak inside the box when h isn't a whole number. A clip can only be
    // narrowed, so the save and restore pair is what removes it again.
    cairo_clip(cr);
    unsigned state = seed * 2654435761u + 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // Drops the low eight bits, the least random ones in this kind of generator, and scales
        // the remaining 24 to the range 0 up to but not including 1. The multiplication above
        // relies on unsigned wrap-around.
        return (state >> 8) / double(1u << 24);
    };
    for (double yy = y; yy < y + h; yy += 1.0) {
        const double v = next();
        // The first draw picks a light or dark streak, the second its opacity, from 0.5 to 1.5
        // times strength: 0.02 to 0.06 for a strength of 0.04.
        const double a = strength * (0.5 + next());
        if (v < 0.5)
            cairo_set_source_rgba(cr, 1, 1, 1, a);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, a * 0.8);
        cairo_rectangle(cr, x, yy, w, 1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Stacks three shapes so that the uncovered strips become the edges. With w = 100 and depth 2, the
// first spans 0 to 100, the second 2 to 100 and the face 2 to 98, leaving the first tone at the
// left and top and the second at the right and bottom. A negative depth swaps light and dark, so
// the panel looks sunken.
void bevel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face, double depth) {
    const bool raised = depth > 0;
    const double d = std::fabs(depth);
    // Outer light and dark edges.
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, radius);
    setColor(cr, raised ? shade(face, 1.35) : shade(face, 0.55));
    cairo_fill(cr);
    roundedRect(cr, x + d, y + d, w - d, h - d, radius);
    setColor(cr, raised ? shade(face, 0.6) : shade(face, 1.25));
    cairo_fill(cr);
    // The inner radius shrinks by the edge width to keep the corners concentric, and stops at 0
    // for edges wider than the radius.
    fillVertical(cr, x + d, y + d, w - 2 * d, h - 2 * d, raised ? shade(face, 1.08) : shade(face, 0.92),
                 raised ? shade(face, 0.94) : shade(face, 1.04), std::max(0.0, radius - d));
    cairo_restore(cr);
}

void screen(cairo_t* cr, double x, double y, double w, double h, bool grid) {
    // Bezel, then the glass.
    roundedRect(cr, x - 2, y - 2, w + 4, h + 4, 4);
    setColor(cr, rgb(245, 242, 236));
    cairo_fill(cr);
    // One pixel narrower and shorter than the light shape beneath, which leaves a bright rim along
    // the right and bottom.
    roundedRect(cr, x - 2, y - 2, w + 3, h + 3, 4);
    setColor(cr, rgb(92, 86, 78));
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.13, 0.14, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.20, 0.21, 0.22);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (grid) {
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
        // Divides the glass into eight columns, and the next loop into four rows. Stopping a pixel
        // short keeps rounding in the repeated additions from putting a line on the far edge: w =
        // 160 gives offsets 20 to 140.
        for (double gx = x + w / 8; gx < x + w - 1; gx += w / 8) {
            // A one-pixel stroke centred on a half coordinate fills a single pixel column instead
            // of blurring over two.
            cairo_move_to(cr, std::floor(gx) + 0.5, y);
            cairo_line_to(cr, std::floor(gx) + 0.5, y + h);
        }
        for (double gy = y + h / 4; gy < y + h - 1; gy += h / 4) {
            cairo_move_to(cr, x, std::floor(gy) + 0.5);
            cairo_line_to(cr, x + w, std::floor(gy) + 0.5);
        }
        // Stroking all lines as one path paints the crossings once, so they don't come out
        // brighter.
        cairo_stroke(cr);
    }
    // Inner shadow along the top edge.
    cairo_pattern_t* s = cairo_pattern_create_linear(0, y, 0, y + 6);
    cairo_pattern_add_color_stop_rgba(s, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(s, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, x, y, w, 6);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    cairo_pattern_destroy(s);
}

// Pill-shaped layers: a light rim left at the lower right, a dark edge, then the slot inset by one
// pixel with its radius reduced to match.
void groove(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, h / 2);
    setColor(cr, rgb(250, 248, 243));
    cairo_fill(cr);
    roundedRect(cr, x, y, w - 1, h - 1, h / 2);
    setColor(cr, rgb(60, 55, 50));
    cairo_fill(cr);
    fillVertical(cr, x + 1, y + 1, w - 2, h - 2, rgb(34, 32, 30), rgb(70, 66, 60), (h - 2) / 2);
}

// For a horizontal line at y = 10, the dark stroke fills pixel row 10 and the light one row 11,
// which reads as a cut lit from above.
void engrave(cairo_t* cr, double x1, double y1, double x2, double y2, Rgb base) {
    cairo_set_line_width(cr, 1);
    setColor(cr, shade(base, 0.72));
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
    setColor(cr, shade(base, 1.4));
    cairo_move_to(cr, x1 + 0.5, y1 + 1.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 1.5);
    cairo_stroke(cr);
}

// x is the left edge, centre or right edge of the text, depending on align. The call ends by
// clearing the path, so don't use it while building a shape.
double text(cairo_t* cr, double x, double y, const std::string& s, double size, Rgb color, Align align,
            bool bold, double tracking) {
    cairo_select_font_face(cr, kFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Tracking goes between characters only, so four characters add three gaps. The size check
    // keeps an empty string from wrapping the unsigned subtraction. The font must be selected
    // before measuring.
    const double width = e.x_advance + tracking * (s.size() > 0 ? double(s.size() - 1) : 0);
    double start = x;
    if (align == kCenter) start = x - width / 2;
    if (align == kRight) start = x - width;
    setColor(cr, color);
    if (tracking == 0) {
        cairo_move_to(cr, start, y);
        cairo_show_text(cr, s.c_str());
    } else {
        double pen = start;
        // Places characters one at a time to insert the extra spacing. Each char is passed as a
        // string of its own, so tracked text has to be plain ASCII.
        for (char ch : s) {
            const char one[2] = {ch, 0};
            cairo_move_to(cr, pen, y);
            cairo_show_text(cr, one);
            cairo_text_extents_t ce;
            cairo_text_extents(cr, one, &ce);
            pen += ce.x_advance + tracking;
        }
    }
    // Text leaves a current point behind; the next shape must not be joined to it.
    cairo_new_path(cr);
    return width;
}

// The highlight goes first so that the main text covers all but its lower fringe. Tracking is 8%
// of the size, which sends captions through the per-character path of text.
void caption(cairo_t* cr, double x, double y, const std::string& s, double size, Rgb color, Rgb highlight,
             Align align, bool bold) {
    text(cr, x, y + 1, s, size, highlight, align, bold, size * 0.08);
    text(cr, x, y, s, size, color, align, bold, size * 0.08);
}

// The final negation turns a y-up angle into Cairo's y-down one: v = 0 gives -225 degrees (lower
// left), 0.5 gives -90 (straight up) and 1 gives 45 (lower right). v isn't clamped.
double knobAngle(double v) {
    // 225 degrees (lower left) clockwise over 270 degrees, in screen orientation.
    const double mathAngle = (225.0 - 270.0 * v) * kPi / 180.0;
    return -mathAngle;
}

// Layers run from shadow to cap outline, and a later one hides the middle of those before it. The
// arcs start without a new sub-path, so no current point may be pending on entry.
void knobBody(cairo_t* cr, double cx, double cy, double radius, Rgb cap) {
    // Drop shadow.
    cairo_pattern_t* shadow =
        cairo_pattern_create_radial(cx + 1, cy + 2, radius * 0.6, cx + 1, cy + 2, radius * 1.12);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_arc(cr, cx + 1, cy + 2, radius * 1.12, 0, 2 * kPi);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    // Skirt.
    cairo_pattern_t* skirt = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 0.32, 0.31, 0.30);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 0.07, 0.07, 0.07);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_set_source(cr, skirt);
    cairo_fill(cr);
    // Grip ridges.
    cairo_set_line_width(cr, 1);
    // One ridge every 10 degrees, between 0.84 and 0.98 of the radius, just outside the cap at
    // 0.78.
    for (int i = 0; i < 36; ++i) {
        const double a = i * 2 * kPi / 36;
        cairo_move_to(cr, cx + std::cos(a) * radius * 0.84, cy + std::sin(a) * radius * 0.84);
        cairo_line_to(cr, cx + std::cos(a) * radius * 0.98, cy + std::sin(a) * radius * 0.98);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_stroke(cr);
    // Cap: brushed metal look from a conical-ish sweep of highlights.
    const double capR = radius * 0.78;
    cairo_pattern_t* top = cairo_pattern_create_linear(cx, cy - capR, cx, cy + capR);
    cairo_pattern_add_color_stop_rgb(top, 0, shade(cap, 1.25).r, shade(cap, 1.25).g, shade(cap, 1.25).b);
    cairo_pattern_add_color_stop_rgb(top, 1, shade(cap, 0.62).r, shade(cap, 0.62).g, shade(cap, 0.62).b);
    cairo_arc(cr, cx, cy, capR, 0, 2 * kPi);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    for (int i = 0; i < 4; ++i) {
        // Wedges are centred on the diagonals, each about 29 degrees wide. Even ones, at upper
        // right and lower left, are the brighter pair.
        const double a0 = -kPi / 4 + i * kPi / 2;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, capR, a0 - 0.25, a0 + 0.25);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, (i % 2) ? 0.05 : 0.12);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, capR, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_pattern_destroy(skirt);
}

// Needs at least two ticks, because positions are divided by ticks - 1. With 11 ticks, index 5
// lands on v = 0.5; an even count has no tick exactly in the middle.
void knobScale(cairo_t* cr, double cx, double cy, double r1, double r2, int ticks, Rgb color) {
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color);
    for (int i = 0; i < ticks; ++i) {
        const double a = knobAngle(double(i) / (ticks - 1));
        // The first, last and middle ticks start 1.5 pixels nearer the centre to stand out.
        const double inner = (i == 0 || i == ticks - 1 || i == ticks / 2) ? r1 - 1.5 : r1;
        cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(cr, cx + std::cos(a) * r2, cy + std::sin(a) * r2);
    }
    cairo_stroke(cr);
    // Puts back Cairo's default cap so that later strokes don't get rounded ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Uses the same angle mapping as knobScale, so the pointer meets the tick for the same value.
void knobPointer(cairo_t* cr, double cx, double cy, double r1, double r2, double v, Rgb color, double width) {
    const double a = knobAngle(v);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color);
    cairo_move_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1);
    cairo_line_to(cr, cx + std::cos(a) * r2, cy + std::sin(a) * r2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, bool pressed, Rgb face, double radius) {
    roundedRect(cr, x, y, w, h, radius);
    setColor(cr, rgb(20, 19, 18));
    cairo_fill(cr);
    // Pressing reverses the gradient, dark at the top instead of light, so the face seems to tip
    // inwards.
    const Rgb top = pressed ? shade(face, 0.8) : shade(face, 1.18);
    const Rgb bottom = pressed ? shade(face, 1.02) : shade(face, 0.82);
    fillVertical(cr, x + 1, y + 1, w - 2, h - 2, top, bottom, std::max(0.0, radius - 1));
    if (!pressed) {
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        // Stops short of the rounded corners, where the highlight would run outside the face.
        cairo_move_to(cr, x + radius, y + 1.5);
        cairo_line_to(cr, x + w - radius, y + 1.5);
        cairo_stroke(cr);
    } else {
        cairo_pattern_t* s = cairo_pattern_create_linear(0, y + 1, 0, y + 4);
        cairo_pattern_add_color_stop_rgba(s, 0, 0, 0, 0, 0.35);
        cairo_pattern_add_color_stop_rgba(s, 1, 0, 0, 0, 0);
        cairo_rectangle(cr, x + 1, y + 1, w - 2, 3);
        cairo_set_source(cr, s);
        cairo_fill(cr);
        cairo_pattern_destroy(s);
    }
}

// Paints the dark ring, then the glow if lit, then the lens, so the glow spills over the ring but
// not over the lens. As in knobBody, no current point may be pending.
void led(cairo_t* cr, double cx, double cy, double r, Rgb color, bool lit) {
    cairo_arc(cr, cx, cy, r + 1, 0, 2 * kPi);
    setColor(cr, rgb(25, 24, 22));
    cairo_fill(cr);
    if (lit) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 2.2);
        cairo_pattern_add_color_stop_rgba(glow, 0, color.r, color.g, color.b, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, color.r, color.g, color.b, 0);
        cairo_arc(cr, cx, cy, r * 2.2, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    // The gradient starts up and to the left of the centre, placing the bright spot there while
    // the outer circle still matches the lens.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
    const Rgb c = lit ? color : shade(color, 0.28);
    const Rgb hi = lit ? shade(color, 1.6) : shade(color, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// frames must not be zero. Frame height is rounded down, so a height of 130 with 4 frames gives 32
// each and leaves the last two rows untouched.
void forEachFrame(cairo_t* cr, int w, int h, int frames,
                  const std::function<void(int, double, double)>& draw) {
    const int fh = h / frames;
    for (int i = 0; i < frames; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, i * fh, w, fh);
        cairo_clip(cr);
        // The origin isn't moved, so draw must add top to its y coordinates. Colour, line width
        // and clip changes it makes are undone after each frame, but an unfinished path would
        // carry over.
        draw(i, double(i * fh), double(fh));
        cairo_restore(cr);
    }
}

// The triangle fills an s x s box centred on (cx, cy): with s = 8 and direction 1, the tip is at
// cx + 4 and the base at cx - 4. Any direction other than -1, 1 or -2 points down.
void arrow(cairo_t* cr, double cx, double cy, double s, int direction, Rgb color) {
    setColor(cr, color);
    switch (direction) {
        case -1:
            cairo_move_to(cr, cx - s / 2, cy);
            cairo_line_to(cr, cx + s / 2, cy - s / 2);
            cairo_line_to(cr, cx + s / 2, cy + s / 2);
            break;
        case 1:
            cairo_move_to(cr, cx + s / 2, cy);
            cairo_line_to(cr, cx - s / 2, cy - s / 2);
            cairo_line_to(cr, cx - s / 2, cy + s / 2);
            break;
        case -2:
            cairo_move_to(cr, cx, cy - s / 2);
            cairo_line_to(cr, cx + s / 2, cy + s / 2);
            cairo_line_to(cr, cx - s / 2, cy + s / 2);
            break;
        default:
            cairo_move_to(cr, cx, cy + s / 2);
            cairo_line_to(cr, cx + s / 2, cy - s / 2);
            cairo_line_to(cr, cx - s / 2, cy - s / 2);
            break;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace artgen
