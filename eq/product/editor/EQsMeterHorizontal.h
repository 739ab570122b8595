// The equalizer's level meter: the framework's bar meter on the equalizer's own dB scale, whose
// peak marker can also be held without a time limit (until a higher level or a reset).
#pragma once

#include "eq/gpf/gui/GPFMeters.h"

namespace GenericPluginFramework {

// Eight straight pieces from -96 dB (empty) to +6 dB (full), finer near 0 dB.
class EQsMeterScale : public GPFMeterIndex {
public:
    float ToPosition(float db) const override;
    GPFMeterIndex* Clone() const override { return new EQsMeterScale(); }
};

class EQsMeterHorizontal : public GPFMeterHorizontal {
public:
    EQsMeterHorizontal(const CRect& size, const long* tags, long count, int32_t peakParameter,
                       long markerWidth, const GPFMeterIndex* scale);

    // The marker stays for the hold time (item 1), then falls at the peak fall rate (item 2) unless
    // held without limit.
    void UpdatePeak(float level) override;
    void SetInfiniteHold(bool on) { infiniteHold = on; }
    bool IsInfiniteHold() const { return infiniteHold; }

private:
    void CatchLevel(float level);

    bool infiniteHold = false;
};

// A meter at (x, y) of the lit picture's size, on the equalizer's scale; null when a picture is
// missing or the editor refuses it.
EQsMeterHorizontal* CreateEQsMeterHorizontal(GPFVstEditor* editor, long x, long y, long litId, long darkId,
                                             const long* tags, long tagCount, long markerWidth);

}  // namespace GenericPluginFramework
