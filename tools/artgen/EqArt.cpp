// The equalizer's pictures: the background with its meter, fader and band areas, the buttons
// in their lit state (the background shows them unlit), handles, meters, the clip indicator,
// the joystick and the response display's screen.
#include "Painter.h"
#include "Picture.h"

#include <cmath>
#include <numbers>
#include <string>

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;

const Rgb kPanelTop = rgb(52, 57, 64);
const Rgb kPanelBottom = rgb(31, 34, 39);
const Rgb kText = rgb(188, 198, 208);
const Rgb kDim = rgb(120, 130, 142);
const Rgb kCyan = rgb(102, 255, 255);
const Rgb kStrip = rgb(198, 204, 210);  // light strips under the black value texts
const Rgb kLeftGreen = rgb(0, 221, 51);
const Rgb kRightRed = rgb(204, 0, 0);
const Rgb kButton = rgb(70, 76, 86);

// A button in one state at (x, y): unlit in the background, lit in its own picture.
void switchButton(cairo_t* cr, double x, double y, double w, double h, const std::string& label, Rgb ledColor,
                  bool lit) {
    buttonFace(cr, x, y, w, h, lit, kButton, 2.5);
    if (!label.empty()) {
        led(cr, x + 7, y + h / 2, 2.2, ledColor, lit);
        // Labels over four characters get the smaller type: "LINK" is set at 8, "STORE" at 6.5.
        // The text is centred right of the middle to clear the lamp; at width 41 its centre lies
        // 25 from the left edge and the lamp's lies at 7.
        const double size = label.size() > 4 ? 6.5 : 8;
        text(cr, x + (w + 9) / 2, y + h / 2 + 3, label, size, lit ? rgb(240, 246, 250) : kText, kCenter, true,
             0.2);
    } else {
        led(cr, x + w / 2, y + h / 2, std::min(w, h) / 2 - 3, ledColor, lit);
    }
}

// The size is fixed at 23 by 21 with the lamp at its centre. The background draws it unlit and
// picture 4005 draws it lit at the origin, so that picture's size must match these numbers.
void joystickSwitch(cairo_t* cr, double x, double y, bool lit) {
    buttonFace(cr, x, y, 23, 21, lit, kButton, 3);
    led(cr, x + 11.5, y + 10.5, 4, rgb(255, 170, 40), lit);
}

// Fixed at 16 by 13, the size of pictures 4040 and 4041. The lamp's colour tells the channel:
// green for left, red for right.
void bandSwitch(cairo_t* cr, double x, double y, bool left, bool lit) {
    buttonFace(cr, x, y, 16, 13, lit, kButton, 2);
    led(cr, x + 8, y + 6.5, 3, left ? kLeftGreen : kRightRed, lit);
}

// Where a level lies along the meter bars (0..1): the equalizer's meter scale, eight straight pieces
// from -96 dB (empty) to +6 dB (full), finer near 0 dB. The bar's own length follows the same
// pieces, so a tick here is where a bar of that level ends; the editor's tests hold the two together.
double meterX(double db) {
    // Each pair is a level in dB and its place on the bar. Levels must rise from pair to pair,
    // because the search below stops at the first upper edge above `db`.
    const double edges[][2] = {{-96, 0},    {-48, 0.13}, {-24, 0.256}, {-12, 0.386}, {-6, 0.501},
                               {-3, 0.628}, {0, 0.752},  {3, 0.876},   {6, 1}};
    if (db <= edges[0][0]) return 0;
    // Interpolates within the piece that holds the level. For -9 dB that is the piece from -12 to
    // -6, giving 0.386 + 3/6 * 0.115 = 0.4435. A level of +6 dB or more passes through all eight
    // pieces and returns 1.
    for (int i = 0; i < 8; ++i)
        if (db < edges[i + 1][0])
            return edges[i][1] +
                   (db - edges[i][0]) / (edges[i + 1][0] - edges[i][0]) * (edges[i + 1][1] - edges[i][1]);
    return 1;
}

// Paints the whole panel from back to front, so the order of the blocks matters: screens and
// grooves cover the brushed metal, and texts and switches go on top of them. The positions are
// absolute and suit the 594 by 359 picture listed in eqPictures.
void background(cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, kPanelTop, kPanelBottom);
    brushed(cr, 0, 0, w, h, 21, 0.025);
    // Half-pixel coordinates centre the one-pixel outline on a row or column of pixels; on whole
    // coordinates it would be smeared over two.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(14, 15, 17));
    cairo_stroke(cr);
    text(cr, 12, 17, "TREVKA", 12, rgb(230, 236, 242), kLeft, true, 2);
    text(cr, 74, 17, "EQ", 12, kCyan, kLeft, true, 2);
    text(cr, 580, 17, "SEVEN BAND STEREO EQUALIZER", 8, kDim, kRight, true, 1.2);

    // Meters: four bars on a screen with a dB scale between the pairs.
    roundedRect(cr, 31, 26, 175, 67, 4);
    setColor(cr, rgb(90, 96, 104));
    cairo_fill(cr);
    // Filling again one pixel further in leaves a grey rim of the first shape around the dark
    // screen.
    roundedRect(cr, 32, 27, 173, 65, 3.5);
    setColor(cr, rgb(14, 15, 17));
    cairo_fill(cr);
    text(cr, 36, 43, "L", 7, kDim);
    text(cr, 36, 54, "R", 7, kDim);
    text(cr, 36, 71, "L", 7, kDim);
    text(cr, 36, 82, "R", 7, kDim);
    const double dbs[] = {-48, -24, -12, -6, -3, 0, 3};
    const char* labels[] = {"-48", "-24", "-12", "-6", "-3", "0", "+3"};
    // For 0 dB, 0.752 * 161 is 121.07, so the tick stands at 41 + 121 - 1 + 0.5 = 161.5, the
    // middle of pixel column 161.
    for (int i = 0; i < 7; ++i) {
        // On the last column a bar of that level lights (the bars are 161 columns from x 41).
        const double x = 41 + std::floor(meterX(dbs[i]) * 161) - 1 + 0.5;
        cairo_set_line_width(cr, 1);
        setColor(cr, kDim);
        cairo_move_to(cr, x, 56);
        cairo_line_to(cr, x, 58);
        cairo_stroke(cr);
        text(cr, x, 64, labels[i], 6.5, kText, kCenter);
    }
    // These slots have the 161 by 7 size of the meter pictures. The second ends at 55 and the
    // third starts at 65, which leaves the room between them for the ticks and their labels.
    for (int row : {37, 48, 65, 76}) {
        cairo_rectangle(cr, 41, row, 161, 7);
        setColor(cr, rgb(12, 13, 14));
        cairo_fill(cr);
    }

    // Input and output faders with their value strips.
    caption(cr, 34, 108, "INPUT", 8, kText, rgb(10, 10, 12), kLeft);
    caption(cr, 34, 181, "OUTPUT", 8, kText, rgb(10, 10, 12), kLeft);
    // The groove fits a 36 by 17 handle: 18 is half its width, so over 145 pixels of travel its
    // centre runs from 50 to 195, and the groove goes 6 further at both ends. Its middle, y + 8.5,
    // is the handle's middle too.
    for (int y : {114, 131, 187, 204}) groove(cr, 32 + 18 - 6, y + 6, 145 + 12, 5);
    for (int y : {99, 148, 172, 221}) {
        roundedRect(cr, 124, y - 1, 93, 14, 2);
        setColor(cr, kStrip);
        cairo_fill(cr);
    }

    // Soft saturation, clip indicator, presets and compare.
    switchButton(cr, 29, 258, 41, 16, "SAT", rgb(255, 170, 40), false);
    // At 133 by 18 this window leaves a rim of three pixels around one frame of the clip picture,
    // which is 127 wide and 12 high.
    roundedRect(cr, 86, 255, 133, 18, 3);
    setColor(cr, rgb(10, 11, 12));
    cairo_fill(cr);
    text(cr, 49, 287, "SOFT SAT", 7, kDim, kCenter, true, 0.5);
    text(cr, 152, 287, "CLIP", 7, kDim, kCenter, true, 0.5);
    switchButton(cr, 89, 313, 41, 16, "A", rgb(255, 170, 40), false);
    switchButton(cr, 134, 313, 41, 16, "B", rgb(255, 170, 40), false);
    switchButton(cr, 179, 313, 41, 16, "STORE", rgb(255, 80, 60), false);
    text(cr, 49, 341, "PRESET", 7, kDim, kCenter, true, 0.5);
    text(cr, 132, 341, "COMPARE", 7, kDim, kCenter, true, 0.5);

    // Response display frame, joystick and its switch.
    roundedRect(cr, 266, 30, 193, 55, 4);
    setColor(cr, rgb(12, 13, 15));
    cairo_fill(cr);
    roundedRect(cr, 485, 23, 58, 58, 4);
    setColor(cr, rgb(12, 13, 15));
    cairo_fill(cr);
    text(cr, 514, 92, "LOUDNESS  /  TREBLE", 7, kDim, kCenter, true, 0.4);
    joystickSwitch(cr, 557, 43, false);
    text(cr, 568.5, 38, "ON", 7, kDim, kCenter, true);

    // Band area: rows of switches, types, frequency and width, gain sliders and gain values.
    roundedRect(cr, 240, 97, 345, 222, 5);
    // The partial opacity lets the brushed panel show through the band area.
    setColor(cr, rgb(22, 24, 28), 0.55);
    cairo_fill(cr);
    const char* rows[] = {"ON", "TYPE", "FREQ", "BW", "GAIN"};
    const double rowY[] = {123, 144, 166, 187, 252};
    for (int i = 0; i < 5; ++i) text(cr, 237, rowY[i], rows[i], 6.5, kDim, kRight, true, 0.3);
    // Bands repeat every 45 pixels, so everything inside the loop is placed for band 1 and shifted
    // by `x`, which reaches 270 for band 7.
    for (int b = 0; b < 7; ++b) {
        const double x = 45.0 * b;
        text(cr, 267 + x, 109, std::to_string(b + 1), 8, kText, kCenter, true);
        bandSwitch(cr, 250 + x, 113, true, false);
        bandSwitch(cr, 268 + x, 113, false, false);
        for (int y : {156, 177}) {
            roundedRect(cr, 251 + x, y - 1, 32, 14, 2);
            setColor(cr, rgb(10, 11, 13));
            cairo_fill(cr);
        }
        for (int side = 0; side < 2; ++side) {
            const double sx = 251 + x + side * 17;
            // The groove is centred on a slider 17 wide: 6 + 2.5 = 8.5. It runs from 210 to 286,
            // four pixels past the range 214 to 282 that the scale marks below cover.
            groove(cr, sx + 6, 196 + 14, 5, 76);
        }
        // The gain values: a light cell for each channel, tinted like its switch, each value
        // centred in its own, a dark gap between them; below the lowest fader handle.
        for (int side = 0; side < 2; ++side) {
            // The cells are 21 wide at a pitch of 22, so one dark column parts the channels. A
            // 36-high handle moved down 68 from 196 ends at 300, two pixels above the cells.
            roundedRect(cr, 246 + x + side * 22, 302, 21, 15, 2);
            setColor(cr, mix(kStrip, side ? kRightRed : kLeftGreen, 0.16));
            cairo_fill(cr);
        }
        // Gain scale between the two sliders of a band.
        for (int t = 0; t <= 4; ++t) {
            // The marks fall at 214.5, 231.5, 248.5, 265.5 and 282.5, where the centre line of a
            // handle stands at each quarter of its 68-pixel travel; the brighter one is the
            // middle.
            const double y = std::floor(196 + 18 + t * 68 / 4.0) + 0.5;
            cairo_set_line_width(cr, 1);
            setColor(cr, t == 2 ? kText : kDim);
            cairo_move_to(cr, 267 + x, y);
            cairo_line_to(cr, 269 + x, y);
            cairo_stroke(cr);
        }
    }
    switchButton(cr, 383, 321, 41, 16, "LINK", kCyan, false);
    text(cr, 378, 333, "L/R", 7, kDim, kRight, true);
}

// A fader cap: a light metal block with a dark outline.
void cap(cairo_t* cr, int w, int h) {
    roundedRect(cr, 0, 0, w, h, 3);
    setColor(cr, rgb(10, 10, 12));
    cairo_fill(cr);
    fillVertical(cr, 1, 1, w - 2, h - 2, rgb(214, 220, 226), rgb(140, 148, 158), 2.5);
    // The width is left set for the callers, faderHandle and sliderHandle, which stroke their
    // lines without setting one.
    cairo_set_line_width(cr, 1);
}

void faderHandle(cairo_t* cr, int w, int h) {
    cap(cr, w, h);
    for (double x : {w / 2.0 - 6, w / 2.0, w / 2.0 + 6}) {
        setColor(cr, rgb(60, 66, 74));
        cairo_move_to(cr, std::floor(x) + 0.5, 4);
        cairo_line_to(cr, std::floor(x) + 0.5, h - 4);
        cairo_stroke(cr);
    }
    // Drawn last so that it covers the middle grip line, and one pixel longer at both ends so that
    // none of the grey shows.
    setColor(cr, kCyan);
    cairo_move_to(cr, std::floor(w / 2.0) + 0.5, 3);
    cairo_line_to(cr, std::floor(w / 2.0) + 0.5, h - 3);
    cairo_stroke(cr);
}

void sliderHandle(cairo_t* cr, int w, int h) {
    cap(cr, w, h);
    // The gap in the middle is left for the cyan line. At height 36 the grips land on 11.5, 14.5,
    // 21.5 and 25.5, around the centre line at 18.5.
    for (double y : {h / 2.0 - 7, h / 2.0 - 3.5, h / 2.0 + 3.5, h / 2.0 + 7}) {
        setColor(cr, rgb(70, 76, 84));
        cairo_move_to(cr, 3, std::floor(y) + 0.5);
        cairo_line_to(cr, w - 3, std::floor(y) + 0.5);
        cairo_stroke(cr);
    }
    setColor(cr, kCyan);
    cairo_move_to(cr, 2, std::floor(h / 2.0) + 0.5);
    cairo_line_to(cr, w - 2, std::floor(h / 2.0) + 0.5);
    cairo_stroke(cr);
}

void disabledSlider(cairo_t* cr, int w, int h, int band) {
    fillVertical(cr, 0, 0, w, h, rgb(40, 43, 48), rgb(30, 32, 36));
    // The clip confines the hatching to the groove and one pixel on either side. It has to be
    // undone by the restore, or the band number and the letter below would be cut away.
    cairo_save(cr);
    cairo_rectangle(cr, 5, 14, 7, 76);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    // The lines slope down by `w` pixels on their way across, so they start above the top edge to
    // cover the upper part as well.
    for (int y = -10; y < h; y += 4) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y + w);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    text(cr, w / 2.0 - 1, 10, std::to_string(band), 7, kDim, kCenter, true);
    text(cr, w / 2.0 - 1, h - 6, "N", 7, kDim, kCenter, true);
}

void typeButton(cairo_t* cr, int w, int h) {
    forEachFrame(cr, w, h, 4, [&](int s, double y, double sh) {
        buttonFace(cr, 0, y, w, sh, false, kButton, 2);
        // The filter's shape as a small curve.
        cairo_set_line_width(cr, 1.3);
        setColor(cr, kCyan);
        const double x0 = 4, x1 = w - 4, mid = y + sh / 2.0 + 0.5;
        cairo_move_to(cr, x0, mid);
        // `t` goes from 0 at the left end of the curve to 1 at the right, in half-pixel steps that
        // keep it smooth. `v` is added to y, so a negative value draws upwards.
        for (double x = x0; x <= x1; x += 0.5) {
            const double t = (x - x0) / (x1 - x0);
            double v = 0;
            switch (s) {
                case 0:
                    // A bell that rises 4 pixels above the middle at t = 0.5.
                    v = -std::exp(-std::pow((t - 0.5) / 0.12, 2)) * 4;
                    break;
                case 1:
                    // A step from 2 pixels above the middle on the left to 2 below on the right,
                    // crossing it at t = 0.35, where the fraction is -4 / 2 = -2.
                    v = -4 / (1 + std::exp((t - 0.35) * 18)) + 2;
                    break;
                case 2:
                    // The mirror image of the step before: low on the left, high on the right,
                    // crossing at t = 0.65.
                    v = -4 / (1 + std::exp(-(t - 0.65) * 18)) + 2;
                    break;
                default:
                    // A narrow dip: the line runs 1 pixel above the middle and drops to 3.5 below
                    // it at t = 0.5.
                    v = std::exp(-std::pow((t - 0.5) / 0.05, 2)) * 4.5 - 1;
                    break;
            }
            cairo_line_to(cr, x, mid + v);
        }
        cairo_stroke(cr);
    });
}

void meterBar(cairo_t* cr, int w, int h, bool lit, double hueShift) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, rgb(8, 9, 10));
    cairo_fill(cr);
    // Segments are two pixels wide with one dark column between them. At width 161 the last starts
    // at 159 and just fits.
    for (int x = 0; x + 2 <= w; x += 3) {
        // Green up to -6 dB, yellow up to 0 dB, red above.
        const double t = (x + 1.0) / w;
        // Colours change at the same places as the background's scale because both use meterX. The
        // segment at 78 has t = 79/161 = 0.491 and is green; the next, at 81, has 0.509, past the
        // 0.501 of -6 dB, and is yellow.
        Rgb c = t < meterX(-6) ? mix(rgb(40, 200, 90), rgb(140, 230, 60), t * 2)
                               : (t < meterX(0) ? rgb(250, 200, 50) : rgb(250, 70, 50));
        // A share of 0 is passed for the input meters and 0.25 for the output, which gives the
        // output its bluer tint.
        c = mix(c, rgb(60, 200, 230), hueShift);
        cairo_rectangle(cr, x, 1, 2, h - 2);
        // The unlit picture darkens the same segments, so a lit bar laid over it lines up column
        // for column.
        setColor(cr, lit ? c : shade(c, 0.18));
        cairo_fill(cr);
    }
}

void magicEye(cairo_t* cr, int w, int h) {
    const Rgb glows[] = {rgb(14, 40, 24), rgb(40, 230, 110), rgb(250, 210, 80)};
    forEachFrame(cr, w, h, 3, [&](int f, double y, double fh) {
        cairo_rectangle(cr, 0, y, w, fh);
        setColor(cr, rgb(6, 8, 7));
        cairo_fill(cr);
        // The gradient uses picture coordinates, so a new one is made for each frame's own top and
        // bottom; a single one would not repeat down the strip.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + fh);
        const Rgb g = glows[f];
        cairo_pattern_add_color_stop_rgba(p, 0, g.r, g.g, g.b, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 0.5, g.r, g.g, g.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, g.r, g.g, g.b, 0.35);
        roundedRect(cr, 1, y + 2, w - 2, fh - 4, 3);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // Cairo keeps its own reference to the pattern set as source, so this gives up just the
        // one taken at creation.
        cairo_pattern_destroy(p);
    });
}

void joystickPad(cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, rgb(24, 27, 31), rgb(14, 16, 18), 4);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.4, 1, 1, 0.18);
    // The radius is 15 plus 5.5, half the width of the 11-pixel knob: a knob whose centre is 15
    // away from the middle touches the ring from inside.
    cairo_arc(cr, w / 2.0, h / 2.0, 15 + 5.5, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2.0 + 0.5, 4);
    cairo_line_to(cr, w / 2.0 + 0.5, h - 4);
    cairo_move_to(cr, 4, h / 2.0 + 0.5);
    cairo_line_to(cr, w - 4, h / 2.0 + 0.5);
    cairo_stroke(cr);
    text(cr, w - 4, 10, "T", 7, kDim, kRight, true);
    text(cr, w - 4, h - 4, "L", 7, kDim, kRight, true);
}

// The joystick's knob: a lit ball whose glow fades out inside the picture, so that nothing of it
// shows as a square on the pad; the corners stay transparent.
void joystickKnob(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, kCyan.r, kCyan.g, kCyan.b, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 1, kCyan.r, kCyan.g, kCyan.b, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The ball is 1.5 pixels smaller than the glow, which leaves the glow visible as a soft edge.
    // Moving the inner centre up and left puts the highlight there.
    cairo_pattern_t* ball = cairo_pattern_create_radial(cx - 1, cy - 1, 0, cx, cy, r - 1.5);
    const Rgb hi = shade(kCyan, 1.6);
    cairo_pattern_add_color_stop_rgb(ball, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(ball, 1, kCyan.r, kCyan.g, kCyan.b);
    cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * kPi);
    cairo_set_source(cr, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(ball);
}

void responseScreen(cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, rgb(16, 20, 24), rgb(8, 10, 12));
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0.4, 1, 1, 0.10);
    // Decades on a log axis from 20 Hz to 20 kHz.
    for (double f : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
        // The axis spans three decades, hence the division by 3: 200 Hz is one decade above 20 Hz
        // and lands at 187 / 3 = 62.3, drawn at 62.5.
        const double x = std::floor(std::log10(f / 20) / 3 * w) + 0.5;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    // The grid must be stroked before the next colour is set, since cairo applies the source that
    // is current at the stroke.
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.4, 1, 1, 0.25);
    cairo_move_to(cr, 0, std::floor(h / 2.0) + 0.5);
    cairo_line_to(cr, w, std::floor(h / 2.0) + 0.5);
    cairo_stroke(cr);
}

}  // namespace

// Builds the list of equalizer pictures: number, name, full width and height, frame count and the
// function that paints it. For pictures with several frames the height covers the whole stack. Lit
// switches share their size with the unlit ones painted by `background`, so a change to either
// must be made in both.
std::vector<Picture> eqPictures() {
    std::vector<Picture> p;
    p.push_back({1000, "background", 594, 359, 1, background});
    p.push_back({1500, "level fader handle", 36, 17, 1, faderHandle});
    p.push_back({1550, "gain slider handle", 17, 36, 1, sliderHandle});
    // Left and right pictures take numbers 1551 to 1557 and 1561 to 1567. `b` is captured by value
    // because the painters are kept after the loop variable is gone.
    for (int b = 0; b < 7; ++b) {
        p.push_back({1551 + b, "band " + std::to_string(b + 1) + " left gain off", 19, 106, 1,
                     [b](cairo_t* c, int w, int h) { disabledSlider(c, w, h, b + 1); }});
        p.push_back({1561 + b, "band " + std::to_string(b + 1) + " right gain off", 19, 106, 1,
                     [b](cairo_t* c, int w, int h) { disabledSlider(c, w, h, b + 1); }});
    }
    // The returned painter keeps the label as a pointer, so it must be given text that outlives
    // the list, as the string literals here do.
    auto lit = [](const char* label, Rgb color) {
        return [label, color](cairo_t* c, int w, int h) { switchButton(c, 0, 0, w, h, label, color, true); };
    };
    p.push_back({4001, "link on", 41, 16, 1, lit("LINK", kCyan)});
    p.push_back({4003, "soft saturation on", 41, 16, 1, lit("SAT", rgb(255, 170, 40))});
    p.push_back(
        {4005, "loudness/treble on", 23, 21, 1, [](cairo_t* c, int, int) { joystickSwitch(c, 0, 0, true); }});
    p.push_back({4008, "preset button", 41, 32, 2, [](cairo_t* c, int w, int h) {
                     // The 32-pixel height holds two frames of 16, the second one lit. Text and
                     // arrow shift with the frame so that they stay in place when the state
                     // changes.
                     for (int s = 0; s < 2; ++s) {
                         buttonFace(c, 0, s * h / 2.0, w, h / 2.0, s == 1, kButton, 2.5);
                         text(c, w / 2.0 - 3, s * h / 2.0 + 11.5, "PRESET", 7.5, kText, kCenter, true, 0.3);
                         arrow(c, w - 5, s * h / 2.0 + 8, 4, 2, kCyan);
                     }
                 }});
    p.push_back({4010, "compare A on", 41, 16, 1, lit("A", rgb(255, 170, 40))});
    p.push_back({4011, "compare B on", 41, 16, 1, lit("B", rgb(255, 170, 40))});
    p.push_back({4012, "store on", 41, 16, 1, lit("STORE", rgb(255, 80, 60))});
    p.push_back(
        {4040, "band left on", 16, 13, 1, [](cairo_t* c, int, int) { bandSwitch(c, 0, 0, true, true); }});
    p.push_back(
        {4041, "band right on", 16, 13, 1, [](cairo_t* c, int, int) { bandSwitch(c, 0, 0, false, true); }});
    // The four frames correspond to the four curve cases in typeButton; another frame would fall
    // into its default case and repeat the dip.
    p.push_back({4205, "filter type", 34, 52, 4, typeButton});
    p.push_back({5003, "clip indicator", 127, 36, 3, magicEye});
    p.push_back({5100, "joystick pad", 52, 52, 1, joystickPad});
    p.push_back({5101, "joystick knob", 11, 11, 1, joystickKnob});
    p.push_back({6000, "response display", 187, 49, 1, responseScreen});
    p.push_back({10000, "input left meter off", 161, 7, 1,
                 [](cairo_t* c, int w, int h) { meterBar(c, w, h, false, 0); }});
    p.push_back({10001, "input right meter off", 161, 7, 1,
                 [](cairo_t* c, int w, int h) { meterBar(c, w, h, false, 0); }});
    p.push_back({10002, "output meter off", 161, 7, 1,
                 [](cairo_t* c, int w, int h) { meterBar(c, w, h, false, 0.25); }});
    p.push_back(
        {10010, "input left meter", 161, 7, 1, [](cairo_t* c, int w, int h) { meterBar(c, w, h, true, 0); }});
    p.push_back({10011, "input right meter", 161, 7, 1,
                 [](cairo_t* c, int w, int h) { meterBar(c, w, h, true, 0); }});
    p.push_back(
        {10012, "output meter", 161, 7, 1, [](cairo_t* c, int w, int h) { meterBar(c, w, h, true, 0.25); }});
    return p;
}

}  // namespace artgen
