/*
 * Shows a level as one picture of a film strip and lets a peak fall back in decibels per second.
 * setValue only stores the level and marks the view dirty; draw does the rest, keeping the larger
 * of the new level and the decayed held one. Between draws, oldValue carries the held level and
 * lastTick the time it was taken.
 */
#include "reverb/controls/CVuMeterAnim.h"

#include "reverb/controls/ControlSupport.h"

#include <chrono>
#include <cmath>

namespace Kelmora::GUI {

// The square root spreads out the quiet levels: 0.25, about -12 dB, gives 0.5.
float MeterLevelMapping(float level) {
    if (double(level) < 0.0000158489) return 0.f;  // -96 dB as an amplitude
    if (level > 1.f) return 1.f;
    return std::sqrt(level);
}

CVuMeterAnim::CVuMeterAnim(const CRect& r, CBitmap* strip, CCoord height, long count)
    : CControl(r, nullptr, 0, nullptr), filmStrip(strip), frameCount(count), frameHeight(height) {
    // Paired with the forget() in the destructor, so the creator may drop its own reference after
    // construction.
    if (filmStrip) filmStrip->remember();
    // Nothing held yet: the first draw shows the first level it gets.
    oldValue = 0.f;
}

CVuMeterAnim::~CVuMeterAnim() {
    ReleaseOffscreen(offscreen);
    if (filmStrip) filmStrip->forget();
}

uint32_t CVuMeterAnim::now() const {
    if (CFrame* frame = getFrame(); frame && frame->getPlatform()) return uint32_t(frame->getTicks());
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CVuMeterAnim::setValue(float level) {
    value = level;
    setDirty(true);
}

void CVuMeterAnim::SetRelease(float rate) {
    release = -std::fabs(rate);
}

void CVuMeterAnim::draw(CDrawContext* context) {
    CDrawContext* target = offscreen ? static_cast<CDrawContext*>(offscreen) : context;
    CRect area(0, 0, size.width(), size.height());
    if (!offscreen) area = size;
    drawPicture(pBackground, target, area, backOffset);

    const uint32_t tick = now();
    bounceValue();
    // Unsigned 32-bit difference: a clock that wrapped in between still gives the true interval.
    const double elapsed = double(uint32_t(tick - lastTick)) / 1000.0;
    // With release -20, 500 ms give 10^(0.5 * -20 / 20) = 0.316, so a held 1.0 becomes 0.316.
    // Release 0 gives factor 1 and the held level does not fall.
    const float factor = float(std::pow(10.0, elapsed * double(release) / 20.0));
    const float held = std::max(value, oldValue * factor);
    lastTick = tick;
    oldValue = held;
    const float shown = mapping ? mapping(held) : held;
    shownOffset = FilmStripOffset(shown, frameCount, frameHeight);
    drawPicture(filmStrip, target, area, CPoint(0, shownOffset));

    if (offscreen) offscreen->copyFrom(context, size);
    setDirty(false);
}

bool CVuMeterAnim::attached(CView* parent) {
    CControl::attached(parent);
    RemakeOffscreen(offscreen, *this);
    return true;
}

bool CVuMeterAnim::removed(CView* parent) {
    ReleaseOffscreen(offscreen);
    CControl::removed(parent);
    return true;
}

}  // namespace Kelmora::GUI
