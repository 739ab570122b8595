/*
 * Maps a level to a share of the bar's width and moves a peak marker along it. UpdatePeak takes
 * each new level: one at or above the peak goes to CatchLevel, a lower one lets the marker age
 * through hold and fall. The marker is painted by copying slices of the lit and dark pictures, so
 * its old slice must be darkened before peakX changes.
 */
#include "eq/product/editor/EQsMeterHorizontal.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace GenericPluginFramework {

float EQsMeterScale::ToPosition(float x) const {
    if (std::isnan(x)) return 0.0f;
    x = std::fmin(std::fmax(x, -96.0f), 6.0f);
    // Each piece starts where the one before it ends: -48 dB gives 48 * 0.0027083333 = 0.13, and
    // -18 dB gives 0.256 + 6 * 0.010833333 = 0.321. A changed slope shifts the offsets of the
    // pieces above it.
    if (x < -48.0f) return (x + 96.0f) * 0.0027083333f;
    if (x < -24.0f) return 0.13f + (x + 48.0f) * 0.00525f;
    if (x < -12.0f) return 0.256f + (x + 24.0f) * 0.010833333f;
    if (x < -6.0f) return 0.386f + (x + 12.0f) * 0.019166667f;
    if (x < -3.0f) return 0.501f + (x + 6.0f) * 0.042333335f;
    if (x < 0.0f) return 0.628f + (x + 3.0f) * 0.041333333f;
    if (x < 3.0f) return 0.752f + x * 0.041333333f;
    return 0.876f + (x - 3.0f) * 0.041333333f;
}

EQsMeterHorizontal::EQsMeterHorizontal(const CRect& size, const long* tags, long count, int32_t peakParameter,
                                       long markerWidth, const GPFMeterIndex* scale)
    : GPFMeterHorizontal(size, tags, count, peakParameter, markerWidth, scale) {}

void EQsMeterHorizontal::CatchLevel(float level) {
    peak = level;
    peakFalling = false;
    peakX = std::min(long(ToPosition(level) * float(width)), width);
    peakTime = now;
}

void EQsMeterHorizontal::UpdatePeak(float level) {
    if (level >= peak) {
        CatchLevel(level);
    } else {
        double elapsed = (lastUpdate - peakTime) * 1e-6;
        const float hold = GetItemParameter(1) ? ItemValue(1) : 0.0f;
        if (elapsed >= double(hold) && !infiniteHold) {
            peakFalling = true;
            // The time spent holding must not count as falling time, or the marker would jump down
            // at once.
            elapsed = 0.0;
        }
        if (peakFalling) {
            peakTime = lastUpdate;
            CopySlice(peakX, dark);
            peak = peak - float(elapsed * double(ItemValue(2)));
            peakX = long(ToPosition(peak) * float(width));
        }
        // A falling marker that meets the current level is caught there and starts a new hold.
        if (peak <= level) CatchLevel(level);
    }
    // At the right end the marker steps back to fit inside the bar: width 200 and marker width 2
    // give 197.
    if (peakX >= width) peakX = width - markerWidth - 1;
    if (peakX < 3)
        peakX = 0;
    else
        CopySlice(peakX, lit);
}

namespace {
GPFMeterHorizontal* MakeEQsMeter(const CRect& size, const long* tags, long count, int32_t peakParameter,
                                 long markerWidth, const GPFMeterIndex* scale) {
    return new (std::nothrow) EQsMeterHorizontal(size, tags, count, peakParameter, markerWidth, scale);
}
}  // namespace

EQsMeterHorizontal* CreateEQsMeterHorizontal(GPFVstEditor* editor, long x, long y, long litId, long darkId,
                                             const long* tags, long tagCount, long markerWidth) {
    static const EQsMeterScale scale;
    // The cast holds because MakeEQsMeter is the maker passed in; a null result stays null.
    return static_cast<EQsMeterHorizontal*>(GPFCreateMeterHorizontal(
        editor, x, y, 0, litId, darkId, -1, tags, tagCount, markerWidth, 0, &scale, &MakeEQsMeter));
}

}  // namespace GenericPluginFramework
