// The film-strip level meter. It holds the highest recent level and lets it fall at a fixed
// rate in decibels per second of the frame's millisecond clock, so the fall does not depend on
// how often it is drawn. An optional mapping turns the held level into the strip fraction shown.
#pragma once

#include "platform/vstgui/vstgui.h"

#include <cstdint>

namespace Kelmora::GUI {

using MeterMapping = float (*)(float level);

// The editor's mapping: nothing below -96 dB, full above 1.0, else the square root.
float MeterLevelMapping(float level);

class CVuMeterAnim : public CControl {
public:
    CVuMeterAnim(const CRect& size, CBitmap* filmStrip, CCoord frameHeight, long frameCount);
    ~CVuMeterAnim() override;

    void draw(CDrawContext* context) override;
    // Only the view's own dirty flag: every new level is drawn, and the held level falls there.
    bool isDirty() const override { return CView::isDirty(); }         // NOLINT(bugprone-parent-virtual-call)
    void setDirty(bool val = true) override { CView::setDirty(val); }  // NOLINT(bugprone-parent-virtual-call)
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    // Stores the level and marks the meter dirty, changed or not.
    void setValue(float level) override;

    // Fall rate in dB per second; the sign is ignored (stored negative).
    virtual void SetRelease(float rate);
    virtual float GetRelease() const { return release; }
    virtual void SetMapping(MeterMapping newMapping) { mapping = newMapping; }

    // The picture offset chosen at the last draw (for tests and the gallery).
    CCoord getShownOffset() const { return shownOffset; }

protected:
    uint32_t now() const;

    CBitmap* filmStrip;
    COffscreenContext* offscreen = nullptr;
    long frameCount;
    CCoord frameHeight;
    float release = 0.f;
    uint32_t lastTick = 0;
    MeterMapping mapping = nullptr;
    CCoord shownOffset = 0;
};

}  // namespace Kelmora::GUI
