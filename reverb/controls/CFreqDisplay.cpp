/*
 * Edits five normalised positions and draws them as three bars with a filter curve on top. The
 * setters convert plain ratios and frequencies to positions through the two scalings; geometry
 * turns the positions into pixels for drawing and hit tests. A change of the cut frequencies only
 * marks the curve as stale, and the next draw rebuilds it. Drawing goes to an offscreen context,
 * made at the first draw, which is copied out at the end. The mouse handler loops until the
 * buttons are up and reports changes from inside that loop.
 */
#include "reverb/controls/CFreqDisplay.h"

#include "reverb/controls/BandColours.h"
#include "reverb/controls/DisplayDrawing.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>

namespace Kelmora::GUI {

namespace {

constexpr CColor kZeroLineColour{255, 255, 255, 100};
constexpr CColor kCurveColour{5, 5, 5, 255};
constexpr CColor kOffscreenBlue{0, 0, 255, 255};
// Damping (1/Q) of the cut filters as the engine builds them.
constexpr float kCutDamping = 2.5f;
// How near (in pixels) a press must be to a bar's top or to a crossover line to grab it alone.
constexpr CCoord kGrabDistance = 5;

enum Entry { kLow = 0, kMid = 1, kHigh = 2, kLowMid = 3, kMidHigh = 4 };

}  // namespace

// r is the frequency divided by the sample rate, so 0.5 is half the rate. The powers of z have
// positive exponents instead of the usual negative ones; with real coefficients that only
// conjugates the result, and the magnitude is the same. At r = 0, z is 1 and the answer is |(b0 +
// b1 + b2) / (1 - a1 - a2)|.
float BiquadMagnitude(float r, float a1, float a2, float b0, float b1, float b2) {
    const float w = 2.f * std::numbers::pi_v<float> * r;
    const std::complex<float> z(std::cos(w), std::sin(w));
    const std::complex<float> numerator = b0 + b1 * z + b2 * z * z;
    const std::complex<float> denominator = 1.f - a1 * z - a2 * z * z;
    return std::abs(numerator / denominator);
}

CFreqDisplay::CFreqDisplay(const CRect& r, CControlListener* l, long t, int32_t count,
                           const int32_t* tagArray, CBitmap* background, float ppdb, float fMin, float fMax,
                           float rMin, float rMax, float gap, const CScaling* fScaling,
                           const CScaling* rScaling)
    : CMultiControlEx(r, l, t, count, tagArray, background),
      pointCount(int32_t(r.width() / 5 + 1)),
      frequencyMin(fMin),
      frequencyMax(fMax),
      zeroLine(r.height() / 2),
      pixelsPerDb(ppdb),
      crossoverGap(gap),
      ratioMin(rMin),
      ratioMax(rMax),
      loCutFrequency(fMin),
      hiCutFrequency(fMax),
      frequencyScaling(fScaling),
      ratioScaling(rScaling) {
    // rebuildCurve divides by pointCount - 1, so one point would not do. A width of 200 gives 41
    // points, one every 5 pixels.
    if (pointCount < 2) pointCount = 2;
    curvePoints.assign(size_t(pointCount), CPoint(0, 0));
    for (auto& filter : cutFilters) {
        filter = std::make_unique<CBiQuad_32>();
        filter->SetSampleRate(sampleRate);
    }
}

CFreqDisplay::~CFreqDisplay() {
    if (offscreen) offscreen->forget();
    if (overlay) overlay->forget();
    if (rolloffLabels) rolloffLabels->forget();
}

// ---------------------------------------------------------------------------------------------
// Setters

float CFreqDisplay::toPosition(const CScaling* scaling, float value, float minimum, float maximum) const {
    return scaling ? scaling->ToNormalized(value, minimum, maximum) : 0.f;
}

void CFreqDisplay::setRatioArray(std::vector<float>& target, float lo, float mid, float hi) {
    const float plain[3] = {lo, mid, hi};
    for (int k = 0; k < 3 && k < entryCount; ++k)
        target[size_t(k)] = toPosition(ratioScaling, plain[k], ratioMin, ratioMax);
}

void CFreqDisplay::setCrossoverArray(std::vector<float>& target, float lowMid, float midHigh) {
    if (entryCount > kLowMid)
        target[kLowMid] = toPosition(frequencyScaling, lowMid, frequencyMin, frequencyMax);
    if (entryCount > kMidHigh)
        target[kMidHigh] = toPosition(frequencyScaling, midHigh, frequencyMin, frequencyMax);
}

void CFreqDisplay::SetRatios(float lo, float mid, float hi) {
    setRatioArray(values, lo, mid, hi);
}
void CFreqDisplay::SetRatioMins(float lo, float mid, float hi) {
    setRatioArray(minimums, lo, mid, hi);
}
void CFreqDisplay::SetRatioMaxs(float lo, float mid, float hi) {
    setRatioArray(maximums, lo, mid, hi);
}
void CFreqDisplay::SetRatioDefaults(float lo, float mid, float hi) {
    setRatioArray(defaults, lo, mid, hi);
}
void CFreqDisplay::SetCrossovers(float a, float b) {
    setCrossoverArray(values, a, b);
}
void CFreqDisplay::SetCrossoverMins(float a, float b) {
    setCrossoverArray(minimums, a, b);
}
void CFreqDisplay::SetCrossoverMaxs(float a, float b) {
    setCrossoverArray(maximums, a, b);
}
void CFreqDisplay::SetCrossoverDefaults(float a, float b) {
    setCrossoverArray(defaults, a, b);
}

// The filters are not touched here: rebuildCurve sets them at the next draw, when it also picks up
// the two switches.
void CFreqDisplay::SetCutFrequencies(float loHz, float hiHz) {
    loCutFrequency = loHz;
    hiCutFrequency = hiHz;
    curveStale = true;
}

void CFreqDisplay::SetSampleRate(float rate) {
    // The negated test refuses NaN as well. An accepted rate shows in the curve at its next
    // rebuild.
    if (!(rate > 1.f)) return;
    sampleRate = rate;
    for (auto& filter : cutFilters) filter->SetSampleRate(rate);
}

void CFreqDisplay::SetOverlayBitmap(CBitmap* bitmap, const CRect& rect) {
    if (!bitmap) return;
    // Taken before the old one is released, so that setting the same bitmap again can't drop its
    // last reference.
    bitmap->remember();
    if (overlay) overlay->forget();
    overlay = bitmap;
    overlayRect = rect;
    overlayRect.offset(-size.left, -size.top);
}

void CFreqDisplay::SetRolloffLabels(CBitmap* bitmap) {
    if (!bitmap) return;
    bitmap->remember();
    if (rolloffLabels) rolloffLabels->forget();
    rolloffLabels = bitmap;
    const CCoord bw = bitmap->getWidth();
    const CCoord h2 = bitmap->getHeight() / 2;
    const CCoord w = size.width();
    labelPlacements[0] = {CRect(3, 3, 3 + bw, 3 + h2), CPoint(0, 0)};
    // In a display 400 wide, a label 50 wide spans 347 to 397 and is read from the lower half of
    // the bitmap.
    labelPlacements[1] = {CRect(w - bw - 3, 3, w - 3, 3 + h2), CPoint(0, h2)};
}

float CFreqDisplay::RatioFromPosition(float position) const {
    return ratioScaling ? ratioScaling->FromNormalized(position, ratioMin, ratioMax) : 0.f;
}

float CFreqDisplay::FrequencyFromPosition(float position) const {
    return frequencyScaling ? frequencyScaling->FromNormalized(position, frequencyMin, frequencyMax) : 0.f;
}

// ---------------------------------------------------------------------------------------------
// Geometry and hit tests

CFreqDisplay::Geometry CFreqDisplay::geometry() const {
    // Vertical positions are flipped because y grows downwards: a ratio position of 0.75 in a
    // height of 100 puts the bar's top at 25.
    const double w = double(size.width());
    const double h = double(size.height());
    return {PixelOf(double(GetValueAt(kLowMid)) * w), PixelOf(double(GetValueAt(kMidHigh)) * w),
            PixelOf((1.0 - double(GetValueAt(kLow))) * h), PixelOf((1.0 - double(GetValueAt(kMid))) * h),
            PixelOf((1.0 - double(GetValueAt(kHigh))) * h)};
}

// The distance test is strict, so up to 4 pixels count. Each bar's top can be grabbed only within
// its own band, and a point exactly on a crossover belongs to none.
bool CFreqDisplay::ratioHit(const Geometry& g, CCoord x, CCoord y) const {
    return (std::labs(y - g.y0) < kGrabDistance && x < g.x1) ||
           (std::labs(y - g.y1) < kGrabDistance && g.x1 < x && x < g.x2) ||
           (std::labs(y - g.y2) < kGrabDistance && x > g.x2);
}

bool CFreqDisplay::crossoverHit(const Geometry& g, CCoord x, CCoord y) const {
    // Below the top of the higher of the two bars beside the line.
    return (std::labs(x - g.x1) < kGrabDistance && (y > g.y0 || y > g.y1)) ||
           (std::labs(x - g.x2) < kGrabDistance && (y > g.y1 || y > g.y2));
}

bool CFreqDisplay::HitsRatioLine(CCoord x, CCoord y) const {
    return ratioHit(geometry(), x - size.left, y - size.top);
}

bool CFreqDisplay::HitsCrossoverLine(CCoord x, CCoord y) const {
    return crossoverHit(geometry(), x - size.left, y - size.top);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CFreqDisplay::rebuildCurve() {
    cutFilters[0]->SetHighPass(loCutFrequency, kCutDamping);
    cutFilters[1]->SetLowPass(hiCutFrequency, kCutDamping);
    for (int f = 0; f < 2; ++f) {
        float* c = coefficients[f];
        // Fills b0, b1, b2, a1, a2 in that order, which is why the call of BiquadMagnitude below
        // takes c[3] and c[4] first.
        cutFilters[size_t(f)]->GetCoefficients(&c[0], &c[1], &c[2], &c[3], &c[4]);
    }
    const float w = float(size.width());
    // Points are evenly spaced in position, not in hertz, so the curve shares the horizontal scale
    // of the crossovers.
    const float step = 1.f / float(pointCount - 1);
    float t = 0.f;
    for (int32_t j = 0; j < pointCount; ++j) {
        const float f = FrequencyFromPosition(t);
        const float r = f / sampleRate;
        float level = 0.f;
        for (int k = 0; k < 2; ++k) {
            // A filter that is switched off adds 0 dB; with both off the curve lies on the zero
            // line.
            if (!(k == 0 ? loCutOn : hiCutOn)) continue;
            const float* c = coefficients[k];
            // Decibels add where magnitudes multiply: -6 and -3 dB give -9, and at 2 pixels per dB
            // the point lies 18 pixels below the zero line.
            level += 20.f * std::log10(BiquadMagnitude(r, c[3], c[4], c[0], c[1], c[2]));
        }
        const float dy = level * pixelsPerDb;
        // A level that is not finite, such as the logarithm of a zero magnitude, can't be cast to
        // a pixel and is drawn at 0 dB.
        curvePoints[size_t(j)] =
            CPoint(PixelOf(double(w * t)), zeroLine - (std::isfinite(dy) ? CCoord(dy) : 0));
        t += step;
    }
    curvePath.reset();
    for (int32_t j = 0; j + 1 < pointCount; ++j) {
        const CPoint& a = curvePoints[size_t(j)];
        const CPoint& b = curvePoints[size_t(j) + 1];
        AddPixelLine(curvePath, double(a.h), double(a.v), double(b.h), double(b.v));
    }
    curveStale = false;
}

void CFreqDisplay::drawBands(CDrawContext* target) {
    const Geometry g = geometry();
    const CCoord w = size.width();
    const CCoord h = size.height();
    // The system's default smoothing: crisp edges. Each bar reaches past the bottom edge, so
    // only its top and sides show.
    target->setAntialias(false);
    FillAndOutlineRect(target, 0, g.y0, g.x1, h - g.y0 + 2, kBandFill[0], kBandOutline[0]);
    FillAndOutlineRect(target, g.x1, g.y1, g.x2 - g.x1, h - g.y1 + 2, kBandFill[1], kBandOutline[1]);
    FillAndOutlineRect(target, g.x2, g.y2, w - g.x2, h - g.y2 + 2, kBandFill[2], kBandOutline[2]);
}

void CFreqDisplay::draw(CDrawContext* context) {
    const CCoord w = size.width();
    const CCoord h = size.height();
    if (!offscreen) offscreen = new COffscreenContext(getFrame(), w, h, kOffscreenBlue);
    const CRect area(0, 0, w, h);
    drawPicture(pBackground, offscreen, area, CPoint(size.left, size.top));
    drawBands(offscreen);
    if (curveStale) rebuildCurve();

    offscreen->setAntialias(true);
    CGraphicsPath zero;
    AddPixelLine(zero, 0.0, double(zeroLine), double(w), double(zeroLine));
    offscreen->drawPath(zero, kZeroLineColour, 1.0);
    offscreen->drawPath(curvePath, kCurveColour, 1.0);

    if (overlay) overlay->drawTransparent(offscreen, overlayRect);
    if (rolloffLabels) {
        // Exact comparison works for values set through the setters, as equal plain ratios pass
        // through the same conversion with the same range.
        if (entryCount > kLow && values[kLow] == minimums[kLow])
            rolloffLabels->drawTransparent(offscreen, labelPlacements[0].rect, labelPlacements[0].source);
        if (entryCount > kHigh && values[kHigh] == minimums[kHigh])
            rolloffLabels->drawTransparent(offscreen, labelPlacements[1].rect, labelPlacements[1].source);
    }
    offscreen->copyFrom(context, size);
    setDirty(false);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CFreqDisplay::mouse(CDrawContext* context, CPoint& where, long) {
    // The code below indexes all five entries without further checks.
    if (!bMouseEnabled || entryCount < 5) return;
    long buttons = context->getMouseButtons();
    // Control must be the only modifier, since Control with Alt starts a crossover drag.
    if ((buttons & kControl) && !(buttons & (kShift | kAlt | kApple))) {
        restoreDefaults();
        if (listener) listener->valueChanged(context, this);
        return;
    }

    const float w = float(size.width());
    const float h = float(size.height());
    const CCoord x = where.h - size.left;
    const CCoord y = where.v - size.top;
    const Geometry g = geometry();
    const bool onRatioLine = ratioHit(g, x, y);
    const bool onCrossoverLine = crossoverHit(g, x, y);
    const float t = float(x) / w;
    // The nearer crossover is dragged: with lines at 0.3 and 0.7 a press at 0.4 picks the low-mid
    // one. At equal distance the mid-high one is taken.
    const int dragged = std::fabs(t - values[kMidHigh]) > std::fabs(t - values[kLowMid]) ? kLowMid : kMidHigh;
    const int partner = dragged == kLowMid ? kMidHigh : kLowMid;
    const float partnerAtPress = values[size_t(partner)];
    bool inMidBand = values[kLowMid] <= t && t <= values[kMidHigh];
    const int band = inMidBand ? kMid : dragged == kMidHigh ? kHigh : kLow;
    // Done after band is chosen: a press on a line keeps its band but does not count as mid-band
    // in dragPair.
    if (onCrossoverLine) inMidBand = false;

    const int32_t gestureTags[3] = {tags[size_t(band)], tags[size_t(dragged)], tags[size_t(partner)]};
    dragTag = tags[size_t(dragged)];
    CFrame* frame = editFrame();
    const bool hasEditor = getEditor() != nullptr;
    if (frame) {
        frame->setFocusView(this);
        for (int32_t tag : gestureTags) frame->beginEdit(tag);
    }

    startReporting();
    // Running positions of the two lines that take up the pointer movement, kept apart from
    // values, which bounceAt adjusts in each round.
    float c3 = values[kLowMid];
    float c4 = values[kMidHigh];
    CPoint previous = where;
    while ((buttons = context->getMouseButtons()) & (kLButton | kRButton)) {
        long flags = buttons;
        // The place of the press acts like held keys: near a bar's top as Alt, near a crossover as
        // Control with Alt, which wins where both apply.
        if (onRatioLine) flags |= kAlt;
        if (onCrossoverLine) flags |= kControl | kAlt;
        float dx = float(where.h - previous.h) / w;
        // Dividing by -h makes upward movement positive: 10 pixels up in a height of 100 is +0.1,
        // or +0.01 with Shift.
        float dy = float(where.v - previous.v) / -h;
        if (flags & kShift) {
            dx /= fineFactor;
            dy /= fineFactor;
        }
        if (hasEditor && frame) {
            if (IsAltOnly(flags) || IsShiftAltOnly(flags))
                frame->setCursor(kCursorVSize);
            else if (IsCtrlAltOnly(flags) || IsShiftCtrlAltOnly(flags))
                frame->setCursor(kCursorHSize);
            else
                frame->setCursor(kCursorSizeAll);
        }
        c3 += dx;
        c4 += dx;
        if (!HasAlt(flags) || HasCtrlAndAlt(flags))
            dragPair(kLowMid, kMidHigh, inMidBand, dragged == kLowMid ? 0 : 1, partnerAtPress, c3, c4,
                     crossoverGap);
        // With neither Control nor Alt in flags both this and the crossover move are applied, so a
        // diagonal drag changes both.
        if (!HasCtrlAndAlt(flags)) values[size_t(band)] += dy;
        for (int k : {kLowMid, kMidHigh, kLow, kMid, kHigh}) bounceAt(k);
        if (takeUnreported() && listener) listener->valueChanged(context, this);
        // Stored before where is refreshed, so the next round sees the difference. The first round
        // moves by zero.
        previous = where;
        getMouseLocation(context, where);
        doIdleStuff();
    }

    if (frame) {
        frame->setFocusView(nullptr);
        for (int32_t tag : gestureTags) frame->endEdit(tag);
        if (hasEditor) frame->setCursor(kCursorDefault);
    }
    dragTag = -1;
}

}  // namespace Kelmora::GUI
