// The reverb's pictures: both page backgrounds, the parameter popup, knobs, film strips for the
// ratio knobs and the level-meter ring, buttons, thumbs and handles. Places come from the
// editor's own layout table, so captions and wells sit where the controls leave room for them.
#include "Painter.h"
#include "Picture.h"
#include "reverb/editor/ReverbLayout.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace artgen {

namespace {

namespace L = reverb_layout;

// Builds the reverb's table of pictures and holds the cairo routines that paint them.
// reverbPictures draws nothing itself: it stores a callback beside an id and a size, and whoever
// walks the list later calls it with a cairo context and that same width and height. Inside a
// routine the order of calls is the stacking order, so grounds go down first and texts, lines and
// pointers follow. Colour, line width and the current path live in the shared context, so a helper
// sets what it needs before it paints. Pictures with several states stack them downwards in one
// tall image, which ties a routine's frame count to the height and count in its table entry.
constexpr double kPi = std::numbers::pi;

// Palette: a warm light-grey instrument face with a dark top bar and grey-glass displays.
const Rgb kFaceTop = rgb(233, 229, 221);
const Rgb kFaceBottom = rgb(207, 201, 191);
const Rgb kWell = rgb(219, 213, 204);  // the value texts' own back colour
const Rgb kInk = rgb(52, 48, 44);
const Rgb kInkSoft = rgb(112, 104, 96);
const Rgb kHighlight = rgb(250, 248, 243);
const Rgb kBar = rgb(58, 53, 48);
const Rgb kNameField = rgb(70, 63, 56);  // the preset name field's back colour
const Rgb kAmber = rgb(240, 156, 40);
const Rgb kScreenTop = rgb(184, 180, 171);
const Rgb kScreenBottom = rgb(154, 150, 142);

// Dividing by 2.0 keeps the half pixel when the edges add up to an odd number: edges 10 and 25
// give 17.5, not 17.
double centreX(const L::Box& b) {
    return (b.left + b.right) / 2.0;
}

double centreY(const L::Box& b) {
    return (b.top + b.bottom) / 2.0;
}

// Adds the box to the current path and paints nothing. The caller has to set a colour and fill
// afterwards.
void rectangle(cairo_t* cr, const L::Box& b) {
    cairo_rectangle(cr, b.left, b.top, b.width(), b.height());
}

// Covers the whole picture, so a page background has to call this before it draws anything else.
void face(cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, kFaceTop, kFaceBottom);
    brushed(cr, 0, 0, w, h, 7, 0.018);
}

// Both pages share the bar and the title. With options set it stops after the title, so that page
// gets no preset strip.
void topBar(cairo_t* cr, int w, bool options) {
    fillVertical(cr, 0, 0, w, 27, shade(kBar, 1.15), shade(kBar, 0.8));
    brushed(cr, 0, 0, w, 27, 3, 0.03);
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(24, 22, 20));
    cairo_move_to(cr, 0, 27.5);
    // At y 27.5 a line one pixel wide fills exactly row 27, just under the bar. At a whole number
    // it would blur over two rows.
    cairo_line_to(cr, w, 27.5);
    cairo_stroke(cr);
    // The width returned here places the second word: it starts 8 past the end of the first, so a
    // title 70 wide puts it at x 90. Changing this text or its size moves the second word along.
    const double wTitle = text(cr, 12, 18, "KELMORA", 14, rgb(236, 232, 224), kLeft, true, 1.0);
    text(cr, 20 + wTitle, 18, "REVERB", 14, kAmber, kLeft, false, 1.6);
    if (options) return;
    // Preset strip: previous, quick save, name field, menu, next.
    roundedRect(cr, 255, 2, 277, 22, 4);
    setColor(cr, rgb(30, 28, 26));
    cairo_fill(cr);
    // The name field and menu come from the layout table, but the dark strip behind them is a
    // literal box from x 255 to 532. If the layout moves them, the strip has to be changed by
    // hand.
    rectangle(cr, L::kPresetName);
    setColor(cr, kNameField);
    cairo_fill(cr);
    rectangle(cr, L::kPresetMenu);
    setColor(cr, shade(kNameField, 1.25));
    cairo_fill(cr);
    arrow(cr, centreX(L::kPresetMenu), centreY(L::kPresetMenu), 7, 2, rgb(230, 226, 218));
}

// The engraved frame of a section of controls with its heading.
void section(cairo_t* cr, double x, double y, double w, double h, const std::string& title) {
    // The light outline goes down first, one pixel lower than the dark one. Where the dark one
    // does not cover it, it shows as a lit lower edge, and that makes the frame look cut into the
    // face.
    roundedRect(cr, x + 0.5, y + 1.5, w, h, 6);
    setColor(cr, kHighlight, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w, h, 6);
    setColor(cr, rgb(150, 142, 132));
    cairo_stroke(cr);
    // Without a title the frame stays unbroken, because the code below opens a gap in its top
    // edge. The first section of the options page relies on this.
    if (title.empty()) return;
    // Text extents depend on the font face and size set in the context, so both are set before
    // measuring. They should stay in step with the size 9 passed to caption below, or the gap will
    // not fit the heading.
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 9);
    cairo_text_extents_t e;
    cairo_text_extents(cr, title.c_str(), &e);
    // The gap is the text's advance plus 0.7 per character for spacing and 8 for margins. A
    // three-letter title with an advance of 15 gives 15 + 2.1 + 8 = 25.1.
    const double tw = e.x_advance + title.size() * 0.7 + 8;
    // The patch covers y - 1 to y + 3, enough to wipe out both outlines, whose top edges run at y
    // + 0.5 and y + 1.5.
    cairo_rectangle(cr, x + w / 2 - tw / 2, y - 1, tw, 4);
    // The patch repeats the face's gradient colour at this height so that it does not show. For y
    // 333 the fraction is 333 / 465, about 0.72. The 465 is the height of both pages and must
    // change with it.
    cairo_set_source_rgb(cr, mix(kFaceTop, kFaceBottom, (y + 0.0) / 465).r,
                         mix(kFaceTop, kFaceBottom, y / 465).g, mix(kFaceTop, kFaceBottom, y / 465).b);
    cairo_fill(cr);
    caption(cr, x + w / 2, y + 4, title, 9, kInkSoft, kHighlight);
}

// Three rectangles overlap to give a sunken edge. The second covers the first except for one pixel
// at the left and top, and the third leaves one light pixel at the right and bottom. The inner
// area is exactly w by h, so a value text of that size fits it.
void well(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x - 1, y - 1, w + 2, h + 2);
    setColor(cr, rgb(176, 168, 158));
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w + 1, h + 1);
    setColor(cr, kHighlight);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, kWell);
    cairo_fill(cr);
}

// The fixed knob of the small rotary controls; the moving dot is a picture of its own.
void smallKnob(cairo_t* cr, double left, double top, const std::string& name) {
    // left and top are the corner of the knob's box and the centre lies 17 in from both. The
    // name's baseline, 79 below the top, is therefore 62 below the centre.
    const double cx = left + 17, cy = top + 17;
    knobScale(cr, cx, cy, 17.5, 20.5, 11, kInkSoft);
    knobBody(cr, cx, cy, 15, rgb(150, 146, 140));
    caption(cr, cx, top + 79, name, 8.5, kInk, kHighlight);
}

void displayScreen(cairo_t* cr, double x, double y, double w, double h) {
    // The light plate is one pixel wider and taller than the dark one drawn over it from the same
    // corner, so a lit edge remains at the right and bottom.
    roundedRect(cr, x - 3, y - 3, w + 6, h + 6, 5);
    setColor(cr, kHighlight);
    cairo_fill(cr);
    roundedRect(cr, x - 3, y - 3, w + 5, h + 5, 5);
    setColor(cr, rgb(96, 90, 82));
    cairo_fill(cr);
    fillVertical(cr, x, y, w, h, kScreenTop, kScreenBottom);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
    for (int i = 1; i < 8; ++i) {
        // Rounding down and adding 0.5 puts the line in the middle of one pixel column. With x 20
        // and w 301 the first line falls at 57.625 and is drawn at 57.5.
        const double gx = std::floor(x + w * i / 8) + 0.5;
        cairo_move_to(cr, gx, y);
        cairo_line_to(cr, gx, y + h);
    }
    for (int i = 1; i < 4; ++i) {
        const double gy = std::floor(y + h * i / 4) + 0.5;
        cairo_move_to(cr, x, gy);
        cairo_line_to(cr, x + w, gy);
    }
    // The seven vertical and three horizontal lines are stroked as one path. Stroked one by one,
    // the translucent colour would add up and leave darker dots where they cross.
    cairo_stroke(cr);
    // A shadow over the top five rows, fading from 0.3 to nothing. It comes after the grid so that
    // it darkens the lines there as well.
    cairo_pattern_t* s = cairo_pattern_create_linear(0, y, 0, y + 5);
    cairo_pattern_add_color_stop_rgba(s, 0, 0, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(s, 1, 0, 0, 0, 0);
    cairo_rectangle(cr, x, y, w, 5);
    cairo_set_source(cr, s);
    cairo_fill(cr);
    // Gives up the reference from creation. The context keeps its own while the pattern is its
    // source, so this is right after the fill and would leak if left out.
    cairo_pattern_destroy(s);
}

// Frequency of a cut-fader or crossover position (the editor's power-law scale).
double positionOfFrequency(double hz) {
    // Takes a frequency and returns its position, the inverse of hz = 15 + 19985 * p^3.5. So 15
    // gives 0, 20000 gives 1 and 1000 gives about 0.42. The input must be at least 15, because a
    // negative base with this exponent yields NaN.
    return std::pow((hz - 15.0) / 19985.0, 1.0 / 3.5);
}

void mainBackground(cairo_t* cr, int w, int h) {
    face(cr, w, h);
    topBar(cr, w, false);

    // The level ring: input on the left half, output on the right half.
    const double rx = L::kInputMeter.right, ry = centreY(L::kInputMeter);
    // Three discs are painted from large to small, so that what is left of the first two forms the
    // rim. The last has the radius and colour of the ground in meterStrip, so the strips blend
    // into it.
    cairo_arc(cr, rx, ry, 49, 0, 2 * kPi);
    setColor(cr, kHighlight);
    cairo_fill(cr);
    // Moving this disc up by 0.8 leaves more of the light one showing below than above, as if lit
    // from the top.
    cairo_arc(cr, rx, ry - 0.8, 48.5, 0, 2 * kPi);
    setColor(cr, rgb(120, 112, 102));
    cairo_fill(cr);
    cairo_arc(cr, rx, ry, 46.5, 0, 2 * kPi);
    setColor(cr, rgb(36, 34, 32));
    cairo_fill(cr);
    caption(cr, 56, 133, "IN", 8.5, kInkSoft, kHighlight);
    caption(cr, 97, 133, "OUT", 8.5, kInkSoft, kHighlight);

    // Eight parameter sliders along an arc around the ring. Beside the ring the caption rests in
    // the slot's far end; below it there is room for it in front of the slot.
    const char* const sliderNames[8] = {"DECAY",     "PREDELAY",   "ATTACK",    "SPREAD",
                                        "ROOM SIZE", "ROOM WIDTH", "DIFFUSION", "DENSITY"};
    // Names and slider rows are paired by index alone, so a new order in kSliders needs the same
    // new order in sliderNames.
    for (int i = 0; i < 8; ++i) {
        const L::SliderRow& s = L::kSliders[i];
        groove(cr, s.left, s.top + 2, s.right - s.left, 16);
        if (i < 4)
            text(cr, s.right - 7, s.top + 13.5, sliderNames[i], 8, rgb(150, 144, 136), kRight, true, 0.8);
        else
            caption(cr, s.left - 6, s.top + 13.5, sliderNames[i], 8.5, kInk, kHighlight, kRight);
    }

    // Room type: the picture window with its selector strip below.
    caption(cr, 352, 83, "ROOM TYPE", 8.5, kInk, kHighlight);
    const L::Box& picture = L::kRoomTypePicture;
    const L::Box& menu = L::kRoomTypeMenu;
    // This frame reaches 3 past the picture at the sides and 2 above and below, so a border stays
    // visible around the picture drawn there.
    roundedRect(cr, picture.left - 3, picture.top - 2, picture.width() + 6, picture.height() + 4, 3);
    setColor(cr, rgb(96, 90, 82));
    cairo_fill(cr);
    // The strip runs from the previous button to the next one and takes its height from the menu
    // between them, so it assumes that the three stand in one row.
    roundedRect(cr, L::kRoomTypePrev.left - 2, menu.top - 1,
                L::kRoomTypeNext.right - L::kRoomTypePrev.left + 4, menu.height() + 2, 3);
    setColor(cr, rgb(40, 37, 34));
    cairo_fill(cr);
    cairo_rectangle(cr, menu.left, menu.top + 1, menu.width(), menu.height() - 2);
    setColor(cr, rgb(62, 57, 52));
    cairo_fill(cr);
    text(cr, centreX(menu), menu.top + 11, "select", 8, rgb(200, 194, 186), kCenter);
    arrow(cr, menu.right - 6, centreY(menu), 5, 2, rgb(200, 194, 186));

    // Info panel.
    const L::Box& info = L::kInfoDisplay;
    // The outline's centre lies 2.5 outside the panel, so its one-pixel stroke covers 2 to 3. The
    // fill below reaches out 2 and meets the stroke without a gap.
    roundedRect(cr, info.left - 2.5, info.top - 2.5, info.width() + 5, info.height() + 5, 4);
    setColor(cr, rgb(160, 152, 142));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    fillVertical(cr, info.left - 2, info.top - 2, info.width() + 4, info.height() + 4, rgb(240, 237, 231),
                 rgb(228, 224, 216), 3.5);

    // The two displays.
    const L::Box& reverb = L::kReverbDisplay;
    const L::Box& bands = L::kFrequencyDisplay;
    caption(cr, reverb.left, reverb.top - 7, "TIME RESPONSE", 8.5, kInk, kHighlight, kLeft);
    text(cr, reverb.right, reverb.top - 7, "drag up / down: decay", 8, kInkSoft, kRight);
    // The screen's frame begins 3 above the box and the captions stand on a baseline 7 above it,
    // which leaves 4 clear between them.
    displayScreen(cr, reverb.left, reverb.top, reverb.width(), reverb.height());
    caption(cr, bands.left, bands.top - 7, "DECAY BANDS", 8.5, kInk, kHighlight, kLeft);
    text(cr, bands.right, bands.top - 7, "alt: ratio only   ctrl+alt: crossover only", 8, kInkSoft, kRight);
    displayScreen(cr, bands.left, bands.top, bands.width(), bands.height());
    text(cr, reverb.right + 6, reverb.top + 17, "20 s", 7.5, kInkSoft);
    text(cr, reverb.right + 6, reverb.bottom - 4, "0", 7.5, kInkSoft);

    // Cut fader rail with a frequency scale; a tick marks where the handle's point stands.
    cairo_rectangle(cr, L::kCutFaderLeft + 5, L::kCutFaderTop + 3, L::kCutFaderTravel, 3);
    setColor(cr, rgb(60, 55, 50));
    cairo_fill(cr);
    // freqs and labels are read with the same index. The values have to stay within 15 to 20000
    // for positionOfFrequency to place them on the rail.
    const double freqs[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    const char* labels[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (int i = 0; i < 10; ++i) {
        // The 5.5 is half the width of the 11 pixel cut fader handle, so a tick stands under the
        // handle's point. If the travel were 600, 1000 Hz would give 5.5 + 253.9 = 259.4, drawn at
        // 259.5 from the left edge.
        const double x =
            std::floor(L::kCutFaderLeft + 5.5 + positionOfFrequency(freqs[i]) * L::kCutFaderTravel) + 0.5;
        cairo_move_to(cr, x, 293);
        cairo_line_to(cr, x, 296);
        setColor(cr, kInkSoft);
        cairo_stroke(cr);
        // Three ticks, at 50, 500 and 5k, get no caption and so leave room for their neighbours.
        if (i != 1 && i != 4 && i != 7) text(cr, x, 304, labels[i], 7, kInkSoft, kCenter);
    }
    text(cr, 403, 316, "LO CUT / HI CUT", 7.5, kInkSoft, kLeft, true);

    // Lower row of sections.
    section(cr, 18, 333, 134, 125, "MIX");
    section(cr, 163, 333, 117, 125, "CUT");
    section(cr, 290, 333, 168, 125, "BAND DECAY");
    section(cr, 466, 333, 115, 125, "ECHO");
    section(cr, 595, 333, 63, 125, "MOD");
    section(cr, 664, 333, 60, 125, "QUALITY");

    // The dry and wet knobs and the quality button get a caption here and nothing more, since
    // their bodies are separate pictures. The small knobs below are painted into the page and need
    // just a moving dot.
    caption(cr, centreX(L::kDryKnob), 442, "DRY", 8.5, kInk, kHighlight);
    caption(cr, centreX(L::kWetKnob), 442, "WET", 8.5, kInk, kHighlight);
    smallKnob(cr, L::kLoCutKnob.left, L::kLoCutKnob.top, "LO CUT");
    smallKnob(cr, L::kHiCutKnob.left, L::kHiCutKnob.top, "HI CUT");
    smallKnob(cr, L::kEchoIntKnob.left, L::kEchoIntKnob.top, "INTENSITY");
    smallKnob(cr, L::kEchoSizeKnob.left, L::kEchoSizeKnob.top, "SIZE");
    smallKnob(cr, L::kModulationKnob.left, L::kModulationKnob.top, "DEPTH");
    caption(cr, centreX(L::kQualityButton), 442, "HQ", 8.5, kInk, kHighlight);

    // Crossover rail above the ratio knobs, a dark disc behind each ratio knob.
    groove(cr, L::kCrossoverLeft, L::kCrossoverTop + 6, L::kCrossoverRight - L::kCrossoverLeft, 12);
    text(cr, 370, 356, "X-OVER", 7, kInkSoft, kCenter, true);
    const char* const ratioNames[3] = {"LO", "MID", "HI"};
    for (int i = 0; i < 3; ++i)
        caption(cr, centreX(L::kRatioKnobs[i]), 451, ratioNames[i], 8.5, kInk, kHighlight);
    // ratioStrip paints no ground of its own, so this disc is what lies around its knob. The
    // radius of 17 reaches past the strip's value arc, whose outer edge is at 14.5.
    for (const L::Box& knob : L::kRatioKnobs) {
        cairo_arc(cr, centreX(knob), centreY(knob), 17, 0, 2 * kPi);
        setColor(cr, rgb(176, 168, 158));
        cairo_fill(cr);
    }

    // Value wells: the value texts draw on these.
    for (const L::Box& t : L::kValueTexts) well(cr, t.left, t.top, t.width(), t.height());
}

// Follows the same order as the main page: face, bar, section frames, then the texts inside them.
// The section boxes are literals, while the button texts follow the layout table.
void optionsBackground(cairo_t* cr, int w, int h) {
    face(cr, w, h);
    topBar(cr, w, true);
    caption(cr, 375, 70, "OPTIONS", 16, kInk, kHighlight, kCenter, true);
    section(cr, 140, 92, 530, 44, "");
    section(cr, 140, 178, 530, 84, "MOUSE");
    section(cr, 140, 278, 530, 44, "PRESET LOADING");
    section(cr, 140, 334, 530, 44, "USER PRESET FOLDER");
    text(cr, 160, 122, "Kelmora Reverb", 11, kInk, kLeft, true);
    // Each button's text stands to its right.
    const auto beside = [cr](const L::Box& button, int down, const char* s) {
        // down is the distance from the button's top to the text's baseline: 11 for the two knob
        // mode buttons and 13 for the boxes.
        text(cr, button.right + 6, button.top + down, s, 10, kInk);
    };
    // Mouse: knob mode pair and switches.
    text(cr, 165, 214, "Knob mode", 10, kInk, kLeft, true);
    beside(L::kLinearKnobButton, 11, "Linear");
    beside(L::kCircularKnobButton, 11, "Circular");
    beside(L::kWheelEnableBox, 13, "Mouse wheel");
    beside(L::kFlipShiftBox, 13, "Shift for coarse wheel steps");
    beside(L::kMeterEnableBox, 13, "Level meters");
    // Preset loading.
    beside(L::kIgnoreDryWetBox, 13, "Keep dry / wet");
    beside(L::kIgnoreBitDepthBox, 13, "Keep bit depth");
    // User folder: dark path strip (white text) up to the folder button.
    const L::Box& path = L::kUserPathLabel;
    // The width is worked out so that the strip ends exactly at the folder button. With path.left
    // 160 and the button at 500 it starts at 156 and is 344 wide.
    roundedRect(cr, path.left - 4, path.top - 3, L::kUserPathButton.left - (path.left - 4), path.height() + 6,
                3);
    setColor(cr, kNameField);
    cairo_fill(cr);
    text(cr, 140, 400, "Presets you save go to this folder; the preset menu lists it under \"User\".", 9.5,
         kInkSoft);
}

// Fills the picture with an opaque gradient first; the strip, menu and wheel slots are then laid
// over it.
void popupBackground(cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, rgb(72, 66, 60), rgb(46, 42, 38));
    brushed(cr, 0, 0, w, h, 11, 0.03);
    // Name / value / unit strip.
    roundedRect(cr, 20, 12, 280, 22, 4);
    setColor(cr, rgb(30, 28, 26));
    cairo_fill(cr);
    rectangle(cr, L::kPopupValue);
    setColor(cr, kNameField);
    cairo_fill(cr);
    const L::Box& menu = L::kPopupMenu;
    roundedRect(cr, menu.left, menu.top, menu.width(), menu.height(), 2);
    setColor(cr, rgb(92, 84, 76));
    cairo_fill(cr);
    arrow(cr, centreX(menu), centreY(menu), 7, 2, rgb(236, 232, 224));
    // Wheel slots and their names.
    const char* names[] = {"COARSE", "MEDIUM", "FINE"};
    // Names go with the wheels by index, so kPopupWheels has to list them from coarse to fine.
    for (int i = 0; i < 3; ++i) {
        const L::Box& wheel = L::kPopupWheels[i];
        // The slot is 3 larger than the wheel on all four sides, which leaves a dark rim around
        // the wheel drawn into it.
        roundedRect(cr, wheel.left - 3, wheel.top - 3, wheel.width() + 6, wheel.height() + 6, 4);
        setColor(cr, rgb(22, 21, 20));
        cairo_fill(cr);
        text(cr, wheel.right + 11, wheel.top + 16, names[i], 8.5, rgb(214, 208, 198), kLeft, true, 0.6);
    }
    // Insetting by 0.5 keeps the one-pixel border inside the picture. Drawn on the very edge, half
    // of its width would be cut off.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(20, 18, 16));
    cairo_stroke(cr);
}

// Two stacked pictures of a push button: normal above, pressed below.
void pushButtons(
    cairo_t* cr, int w, int h,
    const std::function<void(cairo_t*, double x, double y, double w, double h, bool pressed)>& content) {
    // content is called once per state with the full width and that state's own top and height. A
    // picture 55 by 32 gives it y 0 and y 16, both 16 high, so it must add y to what it draws.
    forEachFrame(cr, w, h, 2,
                 [&](int state, double y, double half) { content(cr, 0, y, w, half, state == 1); });
}

// lit and pressed are separate matters: pressed chooses the half within one picture, while lit
// makes a different picture with its own id. A page button therefore has four looks over two table
// entries.
void pageButton(cairo_t* cr, int w, int h, const char* label, bool lit) {
    pushButtons(cr, w, h, [&](cairo_t* c, double x, double y, double bw, double bh, bool pressed) {
        buttonFace(c, x, y, bw, bh, pressed, lit ? rgb(110, 98, 84) : rgb(84, 78, 72), 3);
        // The lamp and the label both move down half a pixel when pressed, so they appear to sink
        // together with the face.
        led(c, x + 8, y + bh / 2 + (pressed ? 0.5 : 0), 2.2, kAmber, lit);
        text(c, x + bw / 2 + 5, y + bh / 2 + 3.5 + (pressed ? 0.5 : 0), label, 8.5,
             lit ? rgb(255, 236, 200) : rgb(226, 220, 212), kCenter, true, 0.5);
    });
}

void glyphButton(cairo_t* cr, int w, int h, int direction, Rgb face) {
    pushButtons(cr, w, h, [&](cairo_t* c, double x, double y, double bw, double bh, bool pressed) {
        buttonFace(c, x, y, bw, bh, pressed, face, 2.5);
        // The arrow is sized by the shorter side so that it fits narrow buttons too. A picture 17
        // by 30 has halves 15 high, which gives 15 * 0.42 = 6.3.
        arrow(c, x + bw / 2, y + bh / 2 + (pressed ? 0.5 : 0), std::min(bw, bh) * 0.42, direction,
              rgb(236, 232, 224));
    });
}

void knobPlate(cairo_t* cr, int w, int h, bool muted) {
    const double cx = w / 2.0, cy = h / 2.0;
    // This ground is opaque, so it copies the page's gradient between rows 353 and 407, which are
    // 54 apart like the picture's height. Putting the dry and wet knobs at another height on the
    // page needs new numbers here, or the plate will show as a square.
    fillVertical(cr, 0, 0, w, h, mix(kFaceTop, kFaceBottom, 353.0 / 465),
                 mix(kFaceTop, kFaceBottom, 407.0 / 465));
    knobScale(cr, cx, cy, 22.5, 25.5, 11, kInkSoft);
    knobBody(cr, cx, cy, 20, muted ? rgb(96, 92, 88) : rgb(176, 170, 160));
    // The muted look adds a red ring just outside the body, on top of the darker colour, so it has
    // to come after knobBody.
    if (muted) {
        cairo_arc(cr, cx, cy, 20.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.85, 0.15, 0.1, 0.85);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void ratioStrip(cairo_t* cr, int w, int h) {
    const int frames = 61;
    forEachFrame(cr, w, h, frames, [&](int i, double top, double fh) {
        // Dividing by frames - 1 lets the first frame be exactly 0 and the last exactly 1. With 61
        // frames there are 60 steps, and frame 30 is exactly 0.5.
        const double v = double(i) / (frames - 1);
        const double cy = top + fh / 2.0, cx = w / 2.0;
        // Value arc, then the knob and its pointer.
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, cx, cy, 13.5, knobAngle(0), knobAngle(1) + 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_stroke(cr);
        // At zero the start and end angles are equal, so there is no arc to draw and the dark
        // track is left bare.
        if (v > 0) {
            double a0 = knobAngle(0), a1 = knobAngle(v);
            // cairo_arc runs towards growing angles, so an end angle that has wrapped below the
            // start is raised by a full turn.
            if (a1 < a0) a1 += 2 * kPi;
            cairo_arc(cr, cx, cy, 13.5, a0, a1);
            setColor(cr, kAmber);
            cairo_stroke(cr);
        }
        // The body and then the pointer go over the arcs, which keeps the pointer visible at any
        // value.
        knobBody(cr, cx, cy, 11, rgb(150, 146, 140));
        knobPointer(cr, cx, cy, 3, 8.5, v, rgb(36, 34, 32), 2);
    });
}

void meterStrip(cairo_t* cr, int w, int h, bool leftHalf) {
    const int frames = 73;
    const int segments = 18;
    forEachFrame(cr, w, h, frames, [&](int i, double top, double) {
        // The centre lies on the strip's inner edge, so half the ring falls inside the picture and
        // the two strips join into a full circle. The 46.5 is half of the 93 pixel frame height,
        // from 6789 / 73.
        const double cx = leftHalf ? w : 0, cy = top + 46.5;
        // Ring ground.
        cairo_arc(cr, cx, cy, 46.5, 0, 2 * kPi);
        setColor(cr, rgb(36, 34, 32));
        cairo_fill(cr);
        // The frame becomes a number of lit segments: 72 steps over 18 segments are four frames
        // per segment. Frame 30 gives 7.5, so segments 0 to 6 are full, segment 7 is half lit and
        // the others are dark.
        const double lit = double(i) / (frames - 1) * segments;
        for (int s = 0; s < segments; ++s) {
            // From the bottom up along the ring's own side.
            const double t0 = (s + 0.12) / segments, t1 = (s + 0.88) / segments;
            // A segment owns 10 degrees of the half circle and fills the middle 76 percent of it.
            // The 0.12 left free at both ends forms the gaps.
            double a0, a1;
            if (leftHalf) {
                // In cairo's coordinates y grows downwards, so pi / 2 is the bottom and growing
                // angles pass the left side on the way to the top.
                a0 = kPi / 2 + t0 * kPi;
                a1 = kPi / 2 + t1 * kPi;
            } else {
                // The right half mirrors this by subtracting, which turns the order around. t1 and
                // t0 are therefore swapped to keep a0 below a1; otherwise cairo_arc would go the
                // long way round the circle.
                a0 = kPi / 2 - t1 * kPi;
                a1 = kPi / 2 - t0 * kPi;
            }
            // With 18 segments the limits make segments 0 to 11 green, 12 to 15 yellow and 16 and
            // 17 red. Another segment count moves these borders.
            const double level = double(s) / segments;
            Rgb color =
                level < 0.66 ? rgb(96, 210, 90) : (level < 0.85 ? rgb(240, 200, 60) : rgb(240, 70, 50));
            // The clamp gives 1 for segments below the level, 0 for those above it and a fraction
            // for the one it ends in, so the meter fades between segments.
            const double on = std::clamp(lit - s, 0.0, 1.0);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 44, a0, a1);
            // The inner arc runs back from a1 to a0, and cairo joins it to the outer arc's end
            // with a straight line. Closing the path gives one block of the ring between radius 36
            // and 44.
            cairo_arc_negative(cr, cx, cy, 36, a1, a0);
            cairo_close_path(cr);
            setColor(cr, on > 0 ? mix(shade(color, 0.22), color, on) : shade(color, 0.2));
            cairo_fill(cr);
        }
        // Centre badge.
        cairo_arc(cr, cx, cy, 33, 0, 2 * kPi);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy - 10, 4, cx, cy, 33);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.34, 0.32);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.15, 0.14);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // One emblem across both halves: each strip shows its half of it.
        text(cr, cx, cy + 7, "K", 20, rgb(240, 156, 40), kCenter, true);
        // Drops a current point that drawing the text may have left. cairo_arc would otherwise
        // start with a line from there to the circle.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

void thumb(cairo_t* cr, int w, int h, bool left) {
    // A half disc that faces the other thumb.
    cairo_new_path(cr);
    if (left) {
        // The centre is on the right edge, and the angles from pi / 2 to 3 pi / 2 go round the
        // left side. The round side faces left and the flat side right; the other branch mirrors
        // this.
        cairo_arc(cr, w, h / 2.0, w - 0.5, kPi / 2, 3 * kPi / 2);
    } else {
        cairo_arc(cr, 0, h / 2.0, w - 0.5, -kPi / 2, kPi / 2);
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.66, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.42, 0.10);
    cairo_set_source(cr, p);
    // The path is kept because the stroke below outlines the same shape. A plain fill would clear
    // it and leave the stroke nothing to draw.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(60, 36, 10));
    cairo_stroke(cr);
    // The outline's flat side lies right on the picture's edge, where half of it is lost. This
    // line half a pixel further in makes that side a full pixel dark.
    cairo_move_to(cr, left ? w - 0.5 : 0.5, 3);
    cairo_line_to(cr, left ? w - 0.5 : 0.5, h - 3);
    setColor(cr, rgb(60, 36, 10));
    cairo_stroke(cr);
}

void roomStrip(cairo_t* cr, int w, int h) {
    const char* names[] = {"smooth", "small", "large", "medium",    "strong",
                           "fast",   "open",  "wide",  "slap back", "dense"};
    // Relative size and reflection count of each room's drawing.
    const double sizes[] = {0.7, 0.45, 0.95, 0.7, 0.8, 0.55, 0.9, 1.0, 0.6, 0.75};
    // Names, sizes and lines are read with one frame index, so the three arrays need ten entries
    // in the same order. A count must not be zero, because the radius below is divided by it.
    const int lines[] = {5, 3, 7, 5, 8, 4, 3, 6, 2, 11};
    forEachFrame(cr, w, h, 10, [&](int i, double y0, double fh) {
        fillVertical(cr, 0, y0, w, fh, rgb(44, 41, 38), rgb(26, 25, 24));
        // A room in perspective: back wall and floor lines, echoes as arcs.
        const double s = sizes[i];
        const double cx = w / 2.0, cy = y0 + 25;
        // The size factor scales the back wall: 1.0 gives 44 by 22 and 0.45 gives 29.7 by 15.4.
        // Sizes up to 1 leave room for the corner lines towards the picture's sides.
        const double bw = 18 + 26 * s, bh = 10 + 12 * s;
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 0.94, 0.61, 0.16, 0.9);
        cairo_rectangle(cr, std::floor(cx - bw / 2) + 0.5, std::floor(cy - bh / 2) + 0.5, std::floor(bw),
                        std::floor(bh));
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 0.94, 0.61, 0.16, 0.45);
        // One pass draws the left pair of corner lines and the other the right pair, mirrored by
        // the sign of dx.
        for (double dx : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + dx * bw / 2, cy - bh / 2);
            cairo_line_to(cr, cx + dx * (w / 2.0 - 2), y0 + 3);
            cairo_move_to(cr, cx + dx * bw / 2, cy + bh / 2);
            cairo_line_to(cr, cx + dx * (w / 2.0 - 2), y0 + 45);
        }
        cairo_stroke(cr);
        for (int l = 1; l <= lines[i]; ++l) {
            // The radii grow evenly, and the last one is exactly bh / 2, so the arcs stay inside
            // the back wall. With bh 17.2 and two lines they are 5.3 and 8.6.
            const double r = 2 + l * (bh / 2 - 2) / lines[i];
            cairo_arc(cr, cx, cy + bh / 2 - 1, r, kPi * 1.1, kPi * 1.9);
            // Later arcs are fainter, and the last one has an opacity of 0.25. Starting with 0.5
            // keeps the division in floating point; l / lines[i] alone would round down to 0
            // before the last arc.
            cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.75 - 0.5 * l / lines[i]);
            cairo_stroke(cr);
        }
        text(cr, cx, y0 + 58, names[i], 9, rgb(240, 232, 220), kCenter, true);
    });
}

void wheelStrip(cairo_t* cr, int w, int h) {
    const int frames = 6;
    forEachFrame(cr, w, h, frames, [&](int i, double y0, double fh) {
        // A roller seen from above: shading across, ridges that move with the frame.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.10, 0.10);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 0.55, 0.53, 0.50);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.10, 0.10, 0.10);
        cairo_rectangle(cr, 0, y0 + 1, w, fh - 2);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        const int ridges = 24;
        for (int r = 0; r < ridges; ++r) {
            // A frame moves the ridges on by a sixth of their spacing. One step past the last
            // frame would put them where frame 0 has them, so the strip can be repeated without a
            // jump.
            const double phase = (r + i / double(frames)) / ridges;  // 0..1 around the visible half
            // The cosine places evenly spaced ridges of a cylinder as seen from above, dense at
            // the sides and wide in the middle. For w 124 a phase of 0.5 gives x 62 and 0.25 gives
            // about 18.9.
            const double x = w / 2.0 - std::cos(phase * kPi) * (w / 2.0 - 1);
            // The sine is 1 in the middle and falls to 0 at the sides, so ridges there are 1 wide
            // and faint instead of 2 wide and dark.
            const double brightness = std::sin(phase * kPi);
            cairo_set_line_width(cr, 1 + brightness);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5 * brightness + 0.1);
            cairo_move_to(cr, x, y0 + 2);
            cairo_line_to(cr, x, y0 + fh - 2);
            cairo_stroke(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_rectangle(cr, 0, y0 + 2, w, 3);
        cairo_fill(cr);
    });
}

// Paints a face without text, inset by 2 on all sides, so whoever uses the picture has to supply
// the label.
void labelButton(cairo_t* cr, int w, int h, Rgb face) {
    pushButtons(cr, w, h, [&](cairo_t* c, double x, double y, double bw, double bh, bool pressed) {
        buttonFace(c, x + 2, y + 2, bw - 4, bh - 4, pressed, face, 4);
    });
}

void checkBox(cairo_t* cr, int w, int h) {
    const int half = h / 2;
    for (int state = 0; state < 2; ++state) {
        const double y = state * half;
        bevel(cr, 1, y + 1, w - 2, half - 2, 2, rgb(236, 232, 226), -1);
        if (state) {
            cairo_set_line_width(cr, 2.2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setColor(cr, rgb(196, 112, 20));
            // The tick is three points within the lower state. For a picture 19 by 36 they are (5,
            // 27), (8.5, 31) and (14, 22.5).
            cairo_move_to(cr, 5, y + half / 2.0);
            cairo_line_to(cr, 8.5, y + half - 5);
            cairo_line_to(cr, w - 5, y + 4.5);
            cairo_stroke(cr);
        }
    }
}

void radioButton(cairo_t* cr, int w, int h) {
    const int half = h / 2;
    for (int state = 0; state < 2; ++state) {
        // half / 2.0 keeps the half pixel of an odd frame height. With 26 rows the centres are 6.5
        // and 19.5.
        const double cx = w / 2.0, cy = state * half + half / 2.0;
        cairo_arc(cr, cx, cy, w / 2.0 - 0.5, 0, 2 * kPi);
        setColor(cr, rgb(150, 142, 132));
        cairo_fill(cr);
        // This disc is one pixel smaller in radius than the one below it, and what still shows of
        // that one is the button's ring.
        cairo_arc(cr, cx, cy, w / 2.0 - 1.5, 0, 2 * kPi);
        setColor(cr, rgb(244, 241, 236));
        cairo_fill(cr);
        if (state) led(cr, cx, cy, 2.6, rgb(226, 132, 24), true);
    }
}

void rolloffLabels(cairo_t* cr, int w, int h) {
    const char* labels[] = {"lo roll-off", "hi roll-off"};
    for (int i = 0; i < 2; ++i) {
        // h / 2 is an integer division, so the height has to be even for the two labels to share
        // it fully. Here 24 gives tops at 0 and 12.
        const double y = i * (h / 2);
        roundedRect(cr, 0.5, y + 0.5, w - 1, h / 2 - 1, 2);
        setColor(cr, rgb(236, 232, 224), 0.92);
        cairo_fill(cr);
        text(cr, w / 2.0, y + 9, labels[i], 7.5, rgb(40, 36, 32), kCenter, true);
    }
}

void webLink(cairo_t* cr, int w, int h) {
    for (int state = 0; state < 2; ++state) {
        const double y = state * (h / 2);
        const Rgb c = state ? rgb(196, 100, 10) : rgb(70, 64, 58);
        // The returned width sets the length of the underline in the second state, so the line
        // follows the text when the text changes.
        const double tw = text(cr, 1, y + 10, "www.kelmora-audio.example", 10, c, kLeft, false);
        if (state) {
            cairo_set_line_width(cr, 1);
            setColor(cr, c);
            cairo_move_to(cr, 1, y + 11.5);
            cairo_line_to(cr, 1 + tw, y + 11.5);
            cairo_stroke(cr);
        }
    }
}

}  // namespace

// Ids are what ties an entry to the control that loads it. Height is that of the whole stack, so
// it has to be frames times the height of one. The callbacks run after this function has returned,
// so a lambda here must not hold references to its locals.
std::vector<Picture> reverbPictures() {
    const Rgb buttonFaceColor = rgb(84, 78, 72);
    std::vector<Picture> p;
    p.push_back({10100, "main page", 750, 465, 1, mainBackground});
    p.push_back({10200, "options page", 750, 465, 1, optionsBackground});
    p.push_back({10015, "parameter popup", 307, 161, 1, popupBackground});
    p.push_back({10109, "main page button", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "MAIN", false); }});
    p.push_back({10110, "main page button lit", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "MAIN", true); }});
    p.push_back({10111, "options button", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "SETUP", false); }});
    p.push_back({10112, "options button lit", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "SETUP", true); }});
    p.push_back({10107, "preset button", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "PRESET", false); }});
    p.push_back({10108, "preset button lit", 55, 32, 2,
                 [](cairo_t* c, int w, int h) { pageButton(c, w, h, "PRESET", true); }});
    // Both outer lambdas copy what they capture, since the inner one outlives this scope. The
    // reference capture passed to pushButtons is fine because it is used during that call.
    auto quickSave = [buttonFaceColor](bool modified) {
        return [buttonFaceColor, modified](cairo_t* c, int w, int h) {
            pushButtons(c, w, h, [&](cairo_t* cc, double x, double y, double bw, double bh, bool pressed) {
                buttonFace(cc, x, y, bw, bh, pressed, buttonFaceColor, 2);
                // A floppy outline; amber while the preset has unsaved changes.
                const Rgb ink = modified ? kAmber : rgb(150, 144, 136);
                const double o = pressed ? 0.5 : 0;
                cairo_set_line_width(cc, 1);
                setColor(cc, ink);
                // In a half of 18 by 14 the outline is a 9 by 9 square from (4.5, 2.5). The filled
                // bar along its top edge makes the disk's shutter.
                cairo_rectangle(cc, x + 4.5, y + 2.5 + o, bw - 9, bh - 5);
                cairo_stroke(cc);
                cairo_rectangle(cc, x + 7, y + 2.5 + o, bw - 14, 3.5);
                cairo_fill(cc);
            });
        };
    };
    p.push_back({10116, "quick save, modified", 18, 28, 2, quickSave(true)});
    p.push_back({10117, "quick save, saved", 18, 28, 2, quickSave(false)});
    // label is kept as a bare pointer, so it must outlive the list. String literals do; the text
    // of a temporary string would not.
    auto bitDepth = [buttonFaceColor](const char* label) {
        return [buttonFaceColor, label](cairo_t* c, int w, int h) {
            pushButtons(c, w, h, [&](cairo_t* cc, double x, double y, double bw, double bh, bool pressed) {
                buttonFace(cc, x, y, bw, bh, pressed, buttonFaceColor, 2);
                text(cc, x + bw / 2, y + 11.5 + (pressed ? 0.5 : 0), label, 8.5, rgb(236, 232, 224), kCenter,
                     true);
            });
        };
    };
    p.push_back({10119, "bit depth 32", 20, 32, 2, bitDepth("32")});
    p.push_back({10120, "bit depth 64", 20, 32, 2, bitDepth("64")});
    // Dry and wet share one drawing but have separate ids, with a muted picture for either of
    // them.
    p.push_back({10123, "dry knob", 54, 54, 1, [](cairo_t* c, int w, int h) { knobPlate(c, w, h, false); }});
    p.push_back(
        {10124, "dry knob muted", 54, 54, 1, [](cairo_t* c, int w, int h) { knobPlate(c, w, h, true); }});
    p.push_back({10121, "wet knob", 54, 54, 1, [](cairo_t* c, int w, int h) { knobPlate(c, w, h, false); }});
    p.push_back(
        {10122, "wet knob muted", 54, 54, 1, [](cairo_t* c, int w, int h) { knobPlate(c, w, h, true); }});
    // The dark shape fills the whole picture and the light one is inset by 1, which leaves a
    // one-pixel border without a stroke.
    p.push_back({10101, "slider handle", 51, 20, 1, [](cairo_t* c, int w, int h) {
                     roundedRect(c, 0, 0, w, h, 3);
                     setColor(c, rgb(24, 22, 20));
                     cairo_fill(c);
                     fillVertical(c, 1, 1, w - 2, h - 2, rgb(250, 246, 238), rgb(206, 198, 186), 2.5);
                     cairo_set_line_width(c, 1);
                     setColor(c, kAmber);
                     cairo_move_to(c, 3, h - 1.5);
                     cairo_line_to(c, w - 3, h - 1.5);
                     cairo_stroke(c);
                 }});
    // 1830 is 61 frames of 30, and ratioStrip has the 61 built in. Changing one of the three
    // numbers means changing the others.
    p.push_back({10105, "ratio knob strip", 30, 1830, 61, ratioStrip});
    // This is the moving dot for the knobs that smallKnob paints into the page.
    p.push_back({10106, "knob dot", 5, 5, 1,
                 [](cairo_t* c, int w, int h) { led(c, w / 2.0, h / 2.0, 1.6, kAmber, true); }});
    p.push_back({10113, "input meter strip", 46, 6789, 73,
                 [](cairo_t* c, int w, int h) { meterStrip(c, w, h, true); }});
    p.push_back({10114, "output meter strip", 46, 6789, 73,
                 [](cairo_t* c, int w, int h) { meterStrip(c, w, h, false); }});
    p.push_back(
        {10102, "crossover thumb left", 13, 24, 1, [](cairo_t* c, int w, int h) { thumb(c, w, h, true); }});
    p.push_back(
        {10103, "crossover thumb right", 13, 24, 1, [](cairo_t* c, int w, int h) { thumb(c, w, h, false); }});
    // The second state shows the lamp lit and the text bright as well as the face pressed, so it
    // stands for switched on and not just for a held mouse button.
    p.push_back({10115, "quality button", 48, 94, 2, [](cairo_t* c, int w, int h) {
                     for (int s = 0; s < 2; ++s) {
                         const double y = s * (h / 2);
                         buttonFace(c, 3, y + 5, w - 6, h / 2 - 10, s == 1, rgb(84, 78, 72), 4);
                         led(c, w / 2.0, y + 14, 3, kAmber, s == 1);
                         text(c, w / 2.0, y + 32, "HQ", 10, s ? rgb(255, 236, 200) : rgb(200, 194, 186),
                              kCenter, true);
                     }
                 }});
    // The point is at w / 2, that is 5.5 for this width. The frequency ticks in mainBackground
    // count on that, so a new width needs a new offset there.
    p.push_back({10023, "cut fader handle", 11, 9, 1, [](cairo_t* c, int w, int h) {
                     cairo_move_to(c, 0.5, 0.5);
                     cairo_line_to(c, w - 0.5, 0.5);
                     cairo_line_to(c, w - 0.5, h * 0.45);
                     cairo_line_to(c, w / 2.0, h - 0.5);
                     cairo_line_to(c, 0.5, h * 0.45);
                     cairo_close_path(c);
                     setColor(c, kAmber);
                     cairo_fill_preserve(c);
                     cairo_set_line_width(c, 1);
                     setColor(c, rgb(70, 40, 8));
                     cairo_stroke(c);
                 }});
    p.push_back({10024, "room previous", 17, 30, 2,
                 [](cairo_t* c, int w, int h) { glyphButton(c, w, h, -1, rgb(84, 78, 72)); }});
    p.push_back({10025, "room next", 13, 30, 2,
                 [](cairo_t* c, int w, int h) { glyphButton(c, w, h, 1, rgb(84, 78, 72)); }});
    p.push_back({10026, "preset previous", 19, 36, 2,
                 [](cairo_t* c, int w, int h) { glyphButton(c, w, h, -1, rgb(70, 64, 58)); }});
    p.push_back({10027, "preset next", 21, 36, 2,
                 [](cairo_t* c, int w, int h) { glyphButton(c, w, h, 1, rgb(70, 64, 58)); }});
    // Ten rooms of 63 rows make 630. The room's text baseline at 58 in roomStrip depends on that
    // frame height.
    p.push_back({10028, "room types", 69, 630, 10, roomStrip});
    p.push_back({10201, "choose folder", 28, 48, 2, [](cairo_t* c, int w, int h) {
                     pushButtons(c, w, h,
                                 [](cairo_t* cc, double x, double y, double bw, double bh, bool pressed) {
                                     buttonFace(cc, x, y, bw, bh, pressed, rgb(84, 78, 72), 3);
                                     const double o = pressed ? 0.5 : 0;
                                     setColor(cc, kAmber);
                                     // The outline starts with a short tab at the upper left and
                                     // steps down 2 to the body's top edge, which gives the folder
                                     // shape. It moves as one piece when pressed.
                                     cairo_move_to(cc, x + 6, y + 7 + o);
                                     cairo_line_to(cc, x + 12, y + 7 + o);
                                     cairo_line_to(cc, x + 14, y + 9 + o);
                                     cairo_line_to(cc, x + bw - 6, y + 9 + o);
                                     cairo_line_to(cc, x + bw - 6, y + bh - 6 + o);
                                     cairo_line_to(cc, x + 6, y + bh - 6 + o);
                                     cairo_close_path(cc);
                                     cairo_fill(cc);
                                 });
                 }});
    p.push_back({10203, "check box", 19, 36, 2, checkBox});
    p.push_back({10204, "radio button", 13, 26, 2, radioButton});
    p.push_back({10118, "roll-off labels", 46, 24, 2, rolloffLabels});
    p.push_back({10205, "web link", 147, 26, 2, webLink});
    // 144 is six frames of 24, and wheelStrip has the 6 built in.
    p.push_back({10016, "fine-adjust wheel", 124, 144, 6, wheelStrip});
    p.push_back({10017, "default button", 94, 64, 2,
                 [](cairo_t* c, int w, int h) { labelButton(c, w, h, rgb(96, 90, 84)); }});
    p.push_back({10018, "maximum button", 94, 64, 2,
                 [](cairo_t* c, int w, int h) { labelButton(c, w, h, rgb(110, 84, 60)); }});
    p.push_back({10019, "minimum button", 94, 64, 2,
                 [](cairo_t* c, int w, int h) { labelButton(c, w, h, rgb(70, 80, 96)); }});
    return p;
}

}  // namespace artgen
