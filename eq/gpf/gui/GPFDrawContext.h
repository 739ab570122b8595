// The framework's thin adapter over the kit's draw contexts. Controls wrap the context the kit
// hands them and draw, read the mouse and choose fonts through it. Colours cross the adapter
// gamma-adjusted: exponent 0.81 on the way into the kit, 1.22 on the way back, so the framework's
// colour values keep the look they were chosen for.
#pragma once

#include "platform/vstgui/CDrawContext.h"

#include <cstdint>

namespace GenericPluginFramework {

// One colour channel through the gamma curves (integer part of 255 * (c / 255)^exponent).
uint8_t GPFGammaToKit(uint8_t channel);
uint8_t GPFGammaFromKit(uint8_t channel);

class GPFDrawContext {
public:
    // A null context throws the result code CommonCode::OutOfMemory.
    explicit GPFDrawContext(CDrawContext* context);
    virtual ~GPFDrawContext();
    GPFDrawContext(const GPFDrawContext&) = delete;
    GPFDrawContext& operator=(const GPFDrawContext&) = delete;

    virtual CDrawContext* GetContext() const { return context; }
    virtual void MoveTo(const CPoint& point);
    virtual void LineTo(const CPoint& point);
    virtual void PolyLine(const CPoint* points, long count);
    virtual void FillPolygon(const CPoint* points, long count);
    virtual void DrawRect(const CRect& rect);
    virtual void FillRect(const CRect& rect);
    virtual void DrawArc(const CRect& rect, const CPoint& start, const CPoint& end);
    virtual void FillArc(const CRect& rect, const CPoint& start, const CPoint& end);
    virtual void DrawEllipse(const CRect& rect);
    virtual void FillEllipse(const CRect& rect);
    virtual void DrawPoint(const CPoint& point, const CColor& color);
    virtual void SetLineStyle(long style);
    virtual long GetLineStyle() const;
    virtual void SetLineWidth(long width);
    virtual long GetLineWidth() const;
    // 1 merges the pen into the pixels (OR), 2 keeps the bits where pen and pixel agree
    // (NOT XOR), anything else copies.
    virtual void SetDrawMode(long mode);
    virtual long GetDrawMode() const;
    virtual void SetClipRect(const CRect& rect);
    virtual void GetClipRect(CRect& rect) const;
    virtual void ResetClipRect();
    virtual void SetFillColor(const CColor& color);
    virtual void GetFillColor(CColor& color) const;
    virtual void SetFrameColor(const CColor& color);
    virtual void GetFrameColor(CColor& color) const;
    virtual void SetFontColor(const CColor& color);
    virtual void GetFontColor(CColor& color) const;
    virtual void SetFont(long font, long size);
    virtual long GetStringWidth(const char* text);
    virtual void DrawString(const char* text, const CRect& rect, bool opaque, long alignment);
    // Kit bits: left 1, Shift 8, Control 16, Alt 32.
    virtual long GetMouseButtons();
    virtual void GetMouseLocation(CPoint& point);
    virtual bool WaitDoubleClick();
    virtual void* GetWindow() const;
    virtual void SetWindow(void* window);
    virtual void GetPenLocation(CPoint& point) const;
    virtual void GetOffsetScreen(CPoint& point) const;
    virtual void GetOffset(CPoint& point) const;
    virtual void ToKitColor(CColor& out, const CColor& color) const;
    virtual void FromKitColor(CColor& out, const CColor& color) const;

protected:
    CDrawContext* context = nullptr;
};

class GPFOffscreenContext : public GPFDrawContext {
public:
    // Wraps a kit offscreen context without owning it; null throws CommonCode::OutOfMemory.
    explicit GPFOffscreenContext(COffscreenContext* offscreen);
    // A new offscreen picture of that size for the parent's frame, filled with the colour
    // (adjusted to the kit), owned by the adapter; failure throws CommonCode::OutOfMemory.
    GPFOffscreenContext(CDrawContext* parent, long width, long height, const CColor& background);
    ~GPFOffscreenContext() override;

    COffscreenContext* GetOffscreen() const { return offscreen; }
    void CopyFrom(CDrawContext* context, const CRect& rect, const CPoint& offset);
    void Transfer(CDrawContext* context, long left, long top, long right, long bottom, long sourceX,
                  long sourceY);
    long GetWidth() const;
    long GetHeight() const;

private:
    COffscreenContext* offscreen = nullptr;
    bool owns = false;
};

}  // namespace GenericPluginFramework
