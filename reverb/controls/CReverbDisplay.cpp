/*
 * Turns reverb settings into a picture of envelopes and reflection bars, and a vertical drag into
 * a new decay time. Setters store their input and mostly just mark the envelopes or bars stale;
 * draw rebuilds what is stale, paints into an offscreen and copies that to the screen. Times are
 * kept as positions on a scaled axis from timeMin to timeMax, so position and DecayFromPosition
 * sit between the setters, the clamp ranges and the geometry. A drag reports through the listener,
 * inside a beginEdit and endEdit pair on the frame.
 */
#include "reverb/controls/CReverbDisplay.h"

#include "reverb/controls/BandColours.h"
#include "reverb/controls/DisplayDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kelmora::GUI {

namespace {

constexpr CColor kBarColour{255, 192, 24, 255};
constexpr CColor kBarShadowColour{100, 100, 100, 50};
constexpr CColor kOffscreenBlue{0, 0, 255, 255};

enum Entry { kDecay = 0, kAttack = 1, kPredelay = 2 };

}  // namespace

CReverbDisplay::CReverbDisplay(const CRect& r, CControlListener* l, long t, int32_t count,
                               const int32_t* tagArray, float tMin, float tMax, CBitmap* background,
                               const CVstScalingBase<float>* scaling)
    : CMultiControlEx(r, l, t, count, tagArray, background),
      timeMin(tMin),
      timeMax(tMax),
      barScale(int32_t(std::floor(double(r.height()) / 0.7))),
      timeScaling(scaling) {
    // The fills are copied because SetDensity rewrites their alpha for this display; the shared
    // table stays as it is.
    for (size_t k = 0; k < 3; ++k) {
        fillColours[k] = kBandFill[k];
        outlineColours[k] = kBandOutline[k];
    }
    // Built at once so the path and bar getters have content before the first draw.
    rebuildEnvelopes();
    recomputeBars();
}

CReverbDisplay::~CReverbDisplay() {
    if (offscreen) offscreen->forget();
    if (handleBitmap) handleBitmap->forget();
}

float CReverbDisplay::position(float seconds) const {
    // Without a scaling each time maps to 0, the left edge, and rebuildEnvelopes has to cope with
    // spans of no width.
    return timeScaling ? timeScaling->ToNormalized(seconds, timeMin, timeMax) : 0.f;
}

float CReverbDisplay::DecayFromPosition(float v) const {
    return timeScaling ? timeScaling->FromNormalized(v, timeMin, timeMax) : 0.f;
}

// ---------------------------------------------------------------------------------------------
// Setters

void CReverbDisplay::SetDecay(float seconds) {
    SetValueAt(kDecay, position(seconds));
    // Reads the entry back instead of using seconds, so the band times follow what is really
    // stored. With 2 s stored, a ratio of 0.5 gives that band 1 s.
    const float d = DecayFromPosition(GetValueAt(kDecay));
    for (size_t k = 0; k < 3; ++k) bandTimes[k] = bandRatios[k] * d;
    envelopesStale = true;
}

void CReverbDisplay::SetDecayRange(float v, float minimum, float maximum, float defaultValue) {
    // The arrays are indexed directly below, so a display built with too few entries has to leave
    // here.
    if (entryCount <= kDecay) return;
    values[kDecay] = position(v);
    // The limits are stored as axis positions too, because bounceAt compares them with the value,
    // which is one.
    minimums[kDecay] = position(minimum);
    maximums[kDecay] = position(maximum);
    defaults[kDecay] = position(defaultValue);
    envelopesStale = true;
}

void CReverbDisplay::SetPredelay(float milliseconds) {
    // The axis runs in seconds, so 20 ms is looked up as 0.02.
    SetValueAt(kPredelay, position(milliseconds / 1000.f));
    envelopesStale = true;
    // The bars stand at the pre-delay plus their own time, so they move along with the envelopes.
    barsStale = true;
}

void CReverbDisplay::SetPredelayRange(float v, float minimum, float maximum, float defaultValue) {
    if (entryCount <= kPredelay) return;
    values[kPredelay] = position(v / 1000.f);
    minimums[kPredelay] = position(minimum / 1000.f);
    maximums[kPredelay] = position(maximum / 1000.f);
    defaults[kPredelay] = position(defaultValue / 1000.f);
    envelopesStale = true;
}

void CReverbDisplay::SetAttack(float attack) {
    SetValueAt(kAttack, attack);
    // Maps attack 0 to a shape of 1 and attack 1 to 0.2; 0.5 gives 0.6. The shape never reaches 0
    // for attacks in that range, so the rise keeps a visible start.
    attackShape = (1.f - attack) * 0.8f + 0.2f;
    envelopesStale = true;
}

void CReverbDisplay::SetAttackRange(float v, float minimum, float maximum, float defaultValue) {
    if (entryCount <= kAttack) return;
    values[kAttack] = v;
    minimums[kAttack] = minimum;
    maximums[kAttack] = maximum;
    defaults[kAttack] = defaultValue;
    envelopesStale = true;
}

void CReverbDisplay::SetDensity(float x) {
    density = x;
    // Density 0 gives alpha 30 and density 1 gives 150. The unclamped number is kept for
    // GetFillAlpha; only the colour is limited to a byte.
    fillAlpha = int32_t(120.f * x + 30.f);
    for (CColor& c : fillColours) c.alpha = uint8_t(std::clamp(fillAlpha, 0, 255));
}

void CReverbDisplay::SetBandRatios(float low, float mid, float high) {
    bandRatios = {low, mid, high};
    const float d = DecayFromPosition(GetValueAt(kDecay));
    for (size_t k = 0; k < 3; ++k) bandTimes[k] = bandRatios[k] * d;
    envelopesStale = true;
}

void CReverbDisplay::SetEchoIntensity(float x) {
    echoIntensity = x;
    envelopesStale = true;
}

void CReverbDisplay::SetEchoSize(float x) {
    // Cycles per pixel: size 0 gives 0.05, a ripple 20 pixels long, and size 1 gives 0.01, one of
    // 100 pixels.
    echoFrequency = 0.05f - 0.04f * x;
    echoSize = x;
    envelopesStale = true;
}

void CReverbDisplay::SetSpread(float x) {
    spread = x;
    envelopesStale = true;
}

void CReverbDisplay::SetReflections(const EarlyReflectionList& list) {
    reflections = list;
    barsStale = true;
}

void CReverbDisplay::SetHandleBitmap(CBitmap* bitmap, const CRect& rect) {
    if (!bitmap) return;
    // The new bitmap is taken before the old one is released, so setting the same bitmap again
    // cannot destroy it in between.
    bitmap->remember();
    if (handleBitmap) handleBitmap->forget();
    handleBitmap = bitmap;
    handleRect = rect;
    // Moved to local coordinates, since the offscreen it is drawn into starts at 0, 0.
    handleRect.offset(-size.left, -size.top);
}

// ---------------------------------------------------------------------------------------------
// Building the picture

void CReverbDisplay::rebuildEnvelopes() {
    const double w = double(size.width());
    const double h = double(size.height());
    const double peak = kPeakLine;
    const float predelayPosition = GetValueAt(kPredelay);
    const CCoord xP = PixelOf(double(predelayPosition) * w);
    const float p = DecayFromPosition(predelayPosition);
    // The peak comes half the spread after the pre-delay: a spread of 0.1 puts it 0.05 s later.
    const float a = p + 0.5f * spread;
    const CCoord xA = PixelOf(w * double(position(a)));
    // Height where the rise starts, measured downwards. In a view 150 high, attack 0 gives 10,
    // level with the peak line, and attack 1 gives 0.8 * 150 + 10 = 130.
    const CCoord yA = PixelOf(h * (1.0 - double(attackShape)) + peak);
    double slopes[3];
    for (size_t k = 0; k < 3; ++k) {
        // The width of the decay on the scaled axis. The slope is chosen so the edge reaches the
        // bottom just there: with height 150 and a span of 70 pixels, 140 / 70 = 2 pixels down per
        // column.
        const double span = (double(position(a + bandTimes[k])) - double(position(a))) * w;
        // A band without time (or a time axis without scaling) falls at once.
        slopes[k] = span > 0.0 ? (h - peak) / span : h;
    }

    // Last point of each band's edge, from which the next column's line continues.
    CCoord previous[3][2];
    for (size_t k = 0; k < 3; ++k) {
        fillPaths[k].reset();
        outlinePaths[k].reset();
        // The fill begins on the bottom line; the outline leaves this vertical side out.
        AddPixelLine(fillPaths[k], double(xP), h, double(xP), double(yA));
        AddPixelLine(fillPaths[k], double(xP), double(yA), double(xA), peak);
        AddPixelLine(outlinePaths[k], double(xP), double(yA), double(xA), peak);
        previous[k][0] = xA;
        previous[k][1] = CCoord(peak);
    }
    // The quarter-turn phase makes the ripple 0 at the first column, so the fall starts exactly at
    // the peak. At intensity 1 and frequency 0.05, column 10 has a sine of -1 and the edge lies 16
    // pixels lower.
    const double twoPi = 2.0 * std::numbers::pi;
    // When the peak lies at or beyond the right edge the loop does not run, and the closing line
    // starts from the peak itself.
    for (CCoord i = 0; i < size.width() - xA; ++i) {
        const CCoord x = xA + i;
        // Never positive: the echo only ever pulls the edge down.
        const double ripple =
            8.0 * double(echoIntensity) *
            (std::sin(twoPi * double(echoFrequency) * double(i) + std::numbers::pi / 2) - 1.0);
        for (size_t k = 0; k < 3; ++k) {
            const CCoord y = PixelOf(peak + slopes[k] * double(i) - ripple);
            AddPixelLine(fillPaths[k], double(previous[k][0]), double(previous[k][1]), double(x), double(y));
            AddPixelLine(outlinePaths[k], double(previous[k][0]), double(previous[k][1]), double(x),
                         double(y));
            previous[k][0] = x;
            previous[k][1] = y;
        }
    }
    // Takes the fill to the bottom right corner, so that its base is the bottom line. The outline
    // gets no such line.
    for (size_t k = 0; k < 3; ++k)
        AddPixelLine(fillPaths[k], double(previous[k][0]), double(previous[k][1]), w, h);

    // Longest decay at the back; ties keep low before mid before high.
    std::array<int32_t, 3> byRatio{0, 1, 2};
    // Comparing ratios suffices, as the bands share one decay time. Ratios 1, 0.5 and 2 give the
    // order high, low, mid.
    std::stable_sort(byRatio.begin(), byRatio.end(),
                     [this](int32_t x, int32_t y) { return bandRatios[size_t(x)] > bandRatios[size_t(y)]; });
    order = byRatio;
    envelopesStale = false;
}

void CReverbDisplay::recomputeBars() {
    const double w = double(size.width());
    const CCoord h = size.height();
    const float p = DecayFromPosition(GetValueAt(kPredelay));
    // The engine never hands more than the list holds; a damaged count is bounded.
    shownBars = std::clamp<int32_t>(reflections.count, 0, EarlyReflectionList::kCapacity);
    // Entries past shownBars keep their former rectangles, which paint does not visit.
    for (int32_t i = 0; i < shownBars; ++i) {
        const auto& reflection = reflections.reflections[size_t(i)];
        const float t = i == 0 ? 0.f : reflection.timeMs / 1000.f;
        const CCoord x = PixelOf(w * double(position(t + p)));
        // The first entry stands at the pre-delay with no height.
        const float level = i == 0 ? 0.f : reflection.level;
        // At height 150 barScale is floor(150 / 0.7) = 214, so a level of 0.5 becomes 107 pixels
        // and a level of about 0.7 fills the view.
        const CCoord height = PixelOf(double(barScale) * double(level));
        // The rectangle holds the two ends of a line, not an area: top is the foot at the bottom
        // edge and bottom is the tip above it. Left and right are equal.
        bars[size_t(i)] = CRect(x, h, x, h - height);
        shadows[size_t(i)] = CRect(x + 1, h, x + 1, h - height + 1);
    }
    barsStale = false;
}

void CReverbDisplay::paint(CDrawContext* target) {
    target->setAntialias(true);
    // Back to front, with each outline drawn straight after its own fill, so a nearer band covers
    // the one behind it.
    for (int32_t k : order) {
        target->fillPath(fillPaths[size_t(k)], fillColours[size_t(k)]);
        target->drawPath(outlinePaths[size_t(k)], outlineColours[size_t(k)], 1.0);
    }
    for (int32_t i = 0; i < shownBars; ++i) {
        for (const auto& [rect, colour] :
             {std::pair{bars[size_t(i)], kBarColour}, std::pair{shadows[size_t(i)], kBarShadowColour}}) {
            CGraphicsPath line;
            AddPixelLine(line, double(rect.left), double(rect.top), double(rect.right), double(rect.bottom));
            target->drawPath(line, colour, 1.0);
        }
    }
}

void CReverbDisplay::draw(CDrawContext* context) {
    const CCoord w = size.width();
    const CCoord h = size.height();
    // Made at the first draw, which can supply the frame, and then kept until the destructor.
    if (!offscreen) offscreen = new COffscreenContext(getFrame(), w, h, kOffscreenBlue);
    // Stale parts must be rebuilt before paint, which reads the stored paths and bars without
    // checking them. Several setter calls between two draws thus cost one rebuild.
    if (envelopesStale) rebuildEnvelopes();
    if (barsStale) recomputeBars();
    drawPicture(pBackground, offscreen, CRect(0, 0, w, h), CPoint(size.left, size.top));
    paint(offscreen);
    if (handleBitmap) handleBitmap->drawTransparent(offscreen, handleRect);
    offscreen->copyFrom(context, size);
    setDirty(false);
}

// ---------------------------------------------------------------------------------------------
// Mouse: wherever it is pressed, a vertical drag moves the decay time.

void CReverbDisplay::mouse(CDrawContext* context, CPoint& where, long) {
    if (!bMouseEnabled || entryCount <= kDecay) return;
    long buttons = context->getMouseButtons();
    // Control must be the sole modifier; with Shift, Alt or the Apple key added, the press goes on
    // as a drag.
    if ((buttons & kControl) && !(buttons & (kShift | kAlt | kApple))) {
        restoreDefaults();
        if (listener) listener->valueChanged(context, this);
        return;
    }
    // Kept in a local so that endEdit names the same tag as beginEdit, even if the entry's tag is
    // replaced during the drag.
    const int32_t decayTag = tags[kDecay];
    CFrame* frame = editFrame();
    if (frame) {
        frame->setFocusView(this);
        frame->beginEdit(decayTag);
    }
    // Sets the baseline for takeUnreported, so a press without motion sends nothing.
    startReporting();
    const float h = float(size.height());
    CCoord previousY = where.v;
    while ((buttons = context->getMouseButtons()) & (kLButton | kRButton)) {
        // Pixels count downwards, hence the negative height: 30 pixels up in a view 150 high gives
        // -30 / -150 = +0.2 of the axis, or 0.02 with Shift.
        float dy = float(where.v - previousY) / -h;
        if (buttons & kShift) dy /= 10.f;
        values[kDecay] += dy;
        // Clamped before the report, so the listener does not see a value beyond the range. Since
        // motion is added step by step, turning back at a limit takes effect at once.
        bounceAt(kDecay);
        if (takeUnreported() && listener) listener->valueChanged(context, this);
        // Must be saved before getMouseLocation overwrites where, or the next step would be 0.
        previousY = where.v;
        getMouseLocation(context, where);
        // Gives the frame a chance to redraw while this loop holds the mouse.
        doIdleStuff();
    }
    if (frame) {
        frame->setFocusView(nullptr);
        frame->endEdit(decayTag);
    }
}

}  // namespace Kelmora::GUI
