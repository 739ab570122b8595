// Two multi controls with behaviour of their own: a horizontal bar meter with a falling bar and a
// held, falling peak marker (fed a linear amplitude at every editor idle), and a pair of
// horizontal fader handles whose product-supplied coupling keeps related parameters in step.
#pragma once

#include "eq/gpf/gui/GPFStandardControls.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace GenericPluginFramework {

// Maps decibels to a bar position 0..1.
class GPFMeterIndex {
public:
    virtual ~GPFMeterIndex() = default;
    // Six segments of 1/6 each: -96..-48, -48..-36, -36..-24, -24..-12, -12..-6, -6..0 dB.
    virtual float ToPosition(float db) const;
    virtual GPFMeterIndex* Clone() const { return new GPFMeterIndex(); }
};

// Microseconds of a monotonic clock; tests hand in a fake one.
using GPFMeterClock = std::function<double()>;

// Items: 0 bar fall rate (dB/s), 1 peak hold time (s), 2 peak fall rate (dB/s).
class GPFMeterHorizontal : public GPFMultiControl {
public:
    static constexpr float kFloorDb = -144.f;

    GPFMeterHorizontal(const CRect& size, const long* tags, long count, int32_t peakParameter,
                       long markerWidth, const GPFMeterIndex* scale);
    ~GPFMeterHorizontal() override;

    // Draws the lit and dark pictures into their offscreens (the dark one also into the
    // composite, from cut when given); false when the offscreens cannot be made.
    bool Prepare(CFrame* frame, CBitmap* lit, CBitmap* dark, const CPoint& cut);

    void DrawControl(CDrawContext* context) override;
    void MouseControl(CDrawContext*, CPoint&) override {}
    void update(CDrawContext* context) override;

    void SetLevel(float amplitude);
    void ResetPeak();
    void SetPeakHold(bool on) { peakHold = on; }
    bool IsPeakHold() const { return peakHold; }
    float ToPosition(float db) const { return scale->ToPosition(db); }
    // Moves the held peak marker after a new level; products may keep their own hold rule.
    virtual void UpdatePeak(float level);
    void CopySlice(long x, COffscreenContext* source);
    float GetPeakLevel() const;
    void SetPeakParameter(float value);
    void UpdateBar();

    void SetClock(GPFMeterClock clock);
    float GetLevel() const { return level; }
    float GetPeak() const { return peak; }
    long GetPeakX() const { return peakX; }
    long GetBarLength() const { return barLength; }
    float GetBarPosition() const { return barPosition; }
    COffscreenContext* GetComposite() const { return composite; }

protected:
    float ItemValue(long item) const;
    void CopyColumns(COffscreenContext* source, long from, long to);

    COffscreenContext* composite = nullptr;
    COffscreenContext* lit = nullptr;
    COffscreenContext* dark = nullptr;
    bool needsRedraw = false;
    std::unique_ptr<GPFMeterIndex> scale;
    float barPosition = 0.f;
    float level = kFloorDb;
    long peakX = 0;
    float peak = kFloorDb;
    long width;
    long height;
    long barLength = 0;
    bool peakFalling = false;
    bool peakJustReleased = false;
    float reportedPeak = kFloorDb;
    float releaseLevel = kFloorDb;
    int32_t peakParameter;
    long markerWidth;
    bool peakHold = true;
    GPFMeterClock clock;
    double now = 0;
    double lastUpdate = 0;
    double peakTime = 0;
};

// Makes the meter object for GPFCreateMeterHorizontal, so a product can use a meter of its own.
using GPFMeterMaker = GPFMeterHorizontal* (*)(const CRect& size, const long* tags, long count,
                                              int32_t peakParameter, long markerWidth,
                                              const GPFMeterIndex* scale);

GPFMeterHorizontal* GPFCreateMeterHorizontal(GPFVstEditor* editor, long x, long y, long ignored, long litId,
                                             long darkId, int32_t peakParameter, const long* tags,
                                             long tagCount, long markerWidth, long offsetFlag,
                                             const GPFMeterIndex* scale, GPFMeterMaker make = nullptr);

class GPFCoupledHorizontalFaders;

// What keeps the faders' parameters in step; the product implements it.
class GPFCoupledParameters {
public:
    GPFCoupledParameters(GPFCoupledHorizontalFaders* owner, const int32_t* indices, int32_t count);
    virtual ~GPFCoupledParameters() = default;

    virtual GPFCoupledParameters* CloneFor(GPFCoupledHorizontalFaders* control) = 0;
    virtual void BeginDrag(long tag) = 0;
    virtual void EndDrag(long tag) = 0;
    virtual void SetEditing(bool on) = 0;
    virtual void ValueChanged(CDrawContext* context, long tag, GPFVstPreset* program) = 0;
    virtual void Sync(CDrawContext* context, GPFVstPreset* program) = 0;
    virtual void ParameterChanged(GPFParameterBase* parameter, GPFVstPreset* program) = 0;
    virtual void SetValueByIndex(int32_t i, float value);
    virtual void NotifyByIndex(CDrawContext* context, int32_t i);
    virtual void SetIfChanged(CDrawContext* context, int32_t i, float value, float oldValue);

    int32_t GetIndex(int32_t i) const;
    long PositionOfTag(long tag) const;
    GPFCoupledHorizontalFaders* GetOwner() const { return owner; }
    int32_t GetCount() const { return int32_t(indices.size()); }

protected:
    GPFCoupledHorizontalFaders* owner;
    std::vector<int32_t> indices;
};

// Two horizontal handles (items 0 and 2) over the editor background.
class GPFCoupledHorizontalFaders : public GPFMultiControl {
public:
    GPFCoupledHorizontalFaders(const CRect& size, const long* tags, long count, const CPoint& first,
                               const CPoint& second, long travel, CBitmap* handle, bool secondShown);
    ~GPFCoupledHorizontalFaders() override;

    void SetCoupling(GPFCoupledParameters* newCoupling) { coupling = newCoupling; }
    GPFCoupledParameters* GetCoupling() const { return coupling; }

    void DrawControl(CDrawContext* context) override;
    void MouseControl(CDrawContext* context, CPoint& where) override;
    long ItemAt(CDrawContext* context, const CPoint& where) override;
    int32_t UpdateFromParameter(GPFParameterBase* parameter) override;
    int32_t EditValue(CDrawContext* context, CPoint& where) override;
    void update(CDrawContext* context) override;
    CRect HandleRect(long x, long y, float value) const;
    bool IsDragging() const { return drag.running; }

private:
    GPFVstPreset* Program() const;

    CPoint first;
    CPoint second;
    long travel;
    CBitmap* handle;
    GPFDrag drag;
    long draggedItem = -1;
    bool secondShown;
    GPFCoupledParameters* coupling = nullptr;
};

GPFCoupledHorizontalFaders* GPFCreateCoupledHorizontalFaders(GPFVstEditor* editor, long firstX, long firstY,
                                                             long secondX, long secondY, long travel,
                                                             long handleId, const long* tags, long tagCount,
                                                             GPFCoupledParameters* prototype,
                                                             bool secondShown);

}  // namespace GenericPluginFramework
