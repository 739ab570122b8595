// The graphic editor of the three decay bands: three bars whose heights are the low, mid and
// high decay ratios and whose borders are the two crossover frequencies, under the summed
// response of the lo cut and hi cut filters around a 0 dB line. Dragging a band moves the
// nearest crossover sideways (pushing the other one ahead to keep a gap) and the band's ratio
// up and down; near a bar's top only the ratio moves, near a crossover line only the crossover;
// Alt alone forces ratio-only, Control + Alt crossover-only, Shift is ten times finer and
// Control + click restores the defaults.
//
// Entries: 0 low ratio, 1 mid ratio, 2 high ratio, 3 low-mid crossover, 4 mid-high crossover,
// all as positions 0 .. 1 through the scalings the editor hands in.
#pragma once

#include "reverb/controls/CMultiControlEx.h"
#include "reverb/engine/BiQuad.h"
#include "reverb/params/ScalingPolicies.h"

#include <array>
#include <memory>
#include <vector>

namespace Kelmora::GUI {

using CScaling = Kelmora::CVstScalingBase<float>;

class CFreqDisplay : public CMultiControlEx {
public:
    CFreqDisplay(const CRect& size, CControlListener* listener, long tag, int32_t entryCount,
                 const int32_t* tags, CBitmap* background, float pixelsPerDb, float frequencyMin,
                 float frequencyMax, float ratioMin, float ratioMax, float crossoverGap,
                 const CScaling* frequencyScaling, const CScaling* ratioScaling);
    ~CFreqDisplay() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    virtual int32_t GetDragTag() const { return dragTag; }
    // The switches take effect at the next SetCutFrequencies.
    virtual void SetLoCutOn(bool on) { loCutOn = on; }
    virtual void SetHiCutOn(bool on) { hiCutOn = on; }
    virtual void SetCutFrequencies(float loHz, float hiHz);
    virtual void SetRatios(float lo, float mid, float hi);
    virtual void SetRatioMins(float lo, float mid, float hi);
    virtual void SetRatioMaxs(float lo, float mid, float hi);
    virtual void SetRatioDefaults(float lo, float mid, float hi);
    virtual void SetCrossovers(float lowMidHz, float midHighHz);
    virtual void SetCrossoverMins(float lowMidHz, float midHighHz);
    virtual void SetCrossoverMaxs(float lowMidHz, float midHighHz);
    virtual void SetCrossoverDefaults(float lowMidHz, float midHighHz);
    // Rates not above 1 Hz are ignored.
    virtual void SetSampleRate(float rate);
    virtual float GetSampleRate() const { return sampleRate; }
    // rect in the frame's coordinates; a null bitmap is ignored.
    virtual void SetOverlayBitmap(CBitmap* bitmap, const CRect& rect);
    // Two labels stacked in one bitmap: the lo rolloff label top left, the hi one top right.
    virtual void SetRolloffLabels(CBitmap* bitmap);

    // Hit tests of the mouse handling, for the hover help; points in frame coordinates.
    bool HitsRatioLine(CCoord x, CCoord y) const;
    bool HitsCrossoverLine(CCoord x, CCoord y) const;
    float RatioFromPosition(float position) const;
    float FrequencyFromPosition(float position) const;

    // The curve as last built (local pixels), and its 0 dB line.
    const std::vector<CPoint>& GetCurvePoints() const { return curvePoints; }
    CCoord GetZeroLine() const { return zeroLine; }
    bool IsCurveStale() const { return curveStale; }

private:
    struct Geometry {
        CCoord x1, x2, y0, y1, y2;
    };
    Geometry geometry() const;
    bool ratioHit(const Geometry& g, CCoord x, CCoord y) const;
    bool crossoverHit(const Geometry& g, CCoord x, CCoord y) const;
    float toPosition(const CScaling* scaling, float value, float minimum, float maximum) const;
    void setRatioArray(std::vector<float>& target, float lo, float mid, float hi);
    void setCrossoverArray(std::vector<float>& target, float lowMid, float midHigh);
    void rebuildCurve();
    void drawBands(CDrawContext* target);

    COffscreenContext* offscreen = nullptr;
    bool curveStale = false;
    std::vector<CPoint> curvePoints;
    int32_t pointCount;
    CGraphicsPath curvePath;
    float frequencyMin, frequencyMax;
    CCoord zeroLine;
    float pixelsPerDb;
    float crossoverGap;
    float fineFactor = 10.f;
    float ratioMin, ratioMax;
    bool loCutOn = false;
    bool hiCutOn = false;
    float loCutFrequency, hiCutFrequency;
    int32_t dragTag = -1;
    float sampleRate = 44100.f;
    std::array<std::unique_ptr<CBiQuad_32>, 2> cutFilters;
    float coefficients[2][5] = {};
    CBitmap* overlay = nullptr;
    CRect overlayRect;
    CBitmap* rolloffLabels = nullptr;
    struct LabelPlacement {
        CRect rect;
        CPoint source;
    } labelPlacements[2];
    const CScaling* frequencyScaling;
    const CScaling* ratioScaling;
};

// |H(e^(j 2 pi r))| of a biquad in the engine's convention (a1, a2 carry the feedback sign).
float BiquadMagnitude(float r, float a1, float a2, float b0, float b1, float b2);

}  // namespace Kelmora::GUI
