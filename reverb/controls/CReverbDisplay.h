// The picture of the reverb's time behaviour: over a time axis, the three bands' envelopes
// (rising at the pre-delay through the attack, falling over each band's decay time, rippled by
// the echo) and the early reflections as vertical bars. A vertical drag changes the decay time;
// Shift is ten times finer and Control + click restores the defaults.
//
// Entries: 0 decay time (a position on the time axis), 1 attack (its own 0 .. 1 value),
// 2 pre-delay (a position on the time axis).
#pragma once

#include "reverb/controls/CMultiControlEx.h"
#include "reverb/engine/EarlyReflectionList.h"
#include "reverb/params/ScalingPolicies.h"

#include <array>

namespace Kelmora::GUI {

class CReverbDisplay : public CMultiControlEx {
public:
    CReverbDisplay(const CRect& size, CControlListener* listener, long tag, int32_t entryCount,
                   const int32_t* tags, float timeMin, float timeMax, CBitmap* background,
                   const CVstScalingBase<float>* timeScaling);
    ~CReverbDisplay() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    virtual void SetDecay(float seconds);
    virtual void SetDecayRange(float value, float minimum, float maximum, float defaultValue);
    virtual void SetPredelay(float milliseconds);
    virtual void SetPredelayRange(float value, float minimum, float maximum, float defaultValue);
    virtual void SetAttack(float attack);
    virtual void SetAttackRange(float value, float minimum, float maximum, float defaultValue);
    // The fills' opacity follows the density; nothing needs rebuilding.
    virtual void SetDensity(float density);
    virtual void SetBandRatios(float low, float mid, float high);
    virtual void SetEchoIntensity(float intensity);
    virtual void SetEchoSize(float echoSize);
    virtual void SetSpread(float spread);
    virtual void SetReflections(const EarlyReflectionList& list);
    // rect in the frame's coordinates; a null bitmap is ignored.
    virtual void SetHandleBitmap(CBitmap* bitmap, const CRect& rect);

    float DecayFromPosition(float position) const;

    // What the picture is made of (local pixels), for tests and the hover help.
    const CGraphicsPath& GetFillPath(int band) const { return fillPaths[size_t(band)]; }
    const CGraphicsPath& GetOutlinePath(int band) const { return outlinePaths[size_t(band)]; }
    const std::array<int32_t, 3>& GetDrawingOrder() const { return order; }
    CColor GetFillColour(int band) const { return fillColours[size_t(band)]; }
    int32_t GetFillAlpha() const { return fillAlpha; }
    int32_t GetBarScale() const { return barScale; }
    int32_t GetBarCount() const { return shownBars; }
    const CRect& GetBar(int index) const { return bars[size_t(index)]; }
    const CRect& GetBarShadow(int index) const { return shadows[size_t(index)]; }
    static constexpr int32_t kPeakLine = 10;

private:
    float position(float seconds) const;
    void rebuildEnvelopes();
    void recomputeBars();
    void paint(CDrawContext* target);

    COffscreenContext* offscreen = nullptr;
    bool envelopesStale = true;
    bool barsStale = true;
    std::array<int32_t, 3> order{0, 1, 2};
    std::array<CGraphicsPath, 3> fillPaths;
    std::array<CGraphicsPath, 3> outlinePaths;
    std::array<CColor, 3> fillColours;
    std::array<CColor, 3> outlineColours;
    float timeMin, timeMax;
    float echoIntensity = 0.f;
    float echoSize = 0.f;
    std::array<float, 3> bandRatios{1.f, 1.f, 1.f};
    std::array<float, 3> bandTimes{1.f, 1.f, 1.f};
    float density = 0.f;
    int32_t fillAlpha = 100;
    float spread = 0.f;
    float attackShape = 1.f;
    float echoFrequency = 0.05f;
    EarlyReflectionList reflections{};
    std::array<CRect, EarlyReflectionList::kCapacity> bars{};
    std::array<CRect, EarlyReflectionList::kCapacity> shadows{};
    int32_t shownBars = 0;
    int32_t barScale;
    CBitmap* handleBitmap = nullptr;
    CRect handleRect;
    const CVstScalingBase<float>* timeScaling;
};

}  // namespace Kelmora::GUI
