// Drawing helpers shared by the pictures: colours, gradients, bevelled panels, screens, text,
// knobs and buttons, all on Cairo with the fonts the plug-ins use.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

namespace artgen {

struct Rgb {
    double r, g, b;
};

Rgb rgb(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double factor);  // < 1 darker, > 1 lighter
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom,
                  double radius = 0);
// Fine horizontal streaks over a rectangle: a brushed metal or anodised look.
void brushed(cairo_t* cr, double x, double y, double w, double h, unsigned seed, double strength = 0.04);
// A raised (depth > 0) or sunken (depth < 0) panel with light and dark edges.
void bevel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face, double depth);
// A dark recessed display window with a faint grid.
void screen(cairo_t* cr, double x, double y, double w, double h, bool grid = true);
// A slot for a slider or fader.
void groove(cairo_t* cr, double x, double y, double w, double h);
// A thin engraved line.
void engrave(cairo_t* cr, double x1, double y1, double x2, double y2, Rgb base);

enum Align { kLeft, kCenter, kRight };
// Text with its baseline at y; size in pixels; returns the advance.
double text(cairo_t* cr, double x, double y, const std::string& s, double size, Rgb color,
            Align align = kLeft, bool bold = false, double tracking = 0.0);
// Engraved caption: text with a one-pixel highlight below it.
void caption(cairo_t* cr, double x, double y, const std::string& s, double size, Rgb color, Rgb highlight,
             Align align = kCenter, bool bold = true);

// A rotary knob body (no pointer) centred at (cx, cy).
void knobBody(cairo_t* cr, double cx, double cy, double radius, Rgb cap);
// Tick marks around a knob from 225 degrees clockwise over 270 degrees.
void knobScale(cairo_t* cr, double cx, double cy, double r1, double r2, int ticks, Rgb color);
// The pointer line of a knob at normalized value v.
void knobPointer(cairo_t* cr, double cx, double cy, double r1, double r2, double v, Rgb color, double width);
double knobAngle(double v);  // radians in Cairo's orientation (y down)

// A push button face, pressed or not, with a label or a glyph drawn by the caller.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, bool pressed, Rgb face,
                double radius = 2.5);
// A round LED, lit or not.
void led(cairo_t* cr, double cx, double cy, double r, Rgb color, bool lit);
// Draws each of the frames stacked vertically in a w x h picture, clipped to its frame.
void forEachFrame(cairo_t* cr, int w, int h, int frames,
                  const std::function<void(int index, double top, double height)>& draw);

// A filled triangle pointing left (-1) or right (+1), up (-2) or down (+2).
void arrow(cairo_t* cr, double cx, double cy, double size, int direction, Rgb color);

}  // namespace artgen
