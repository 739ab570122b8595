// Rotary knobs: CKnob draws a handle (bitmap or a two-line pointer) over its background;
// CAnimKnob shows one picture of a vertical film strip. Both drag in circular or linear mode.
#pragma once

#include "platform/vstgui/CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background, CBitmap* handle,
          const CPoint& offset);
    ~CKnob() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    // Arrow keys step by the wheel increment (a tenth of it with Shift).
    long onKeyDown(VstKeyCode& keyCode) override;
    bool isTypeOf(const char* name) const override;

    virtual void drawHandle(CDrawContext* context);
    // Handle position and value, relative to the knob's top-left corner.
    virtual void valueToPoint(CPoint& point) const;
    virtual float valueFromPoint(CPoint& point) const;

    void setStartAngle(float radians);
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float radians);
    float getRangeAngle() const { return rangeAngle; }
    virtual void setInsetValue(long val) { inset = val; }
    long getInsetValue() const { return inset; }
    virtual void setColorHandle(const CColor& color) {
        colorHandle = color;
        setDirty();
    }
    CColor getColorHandle() const { return colorHandle; }
    virtual void setColorShadowHandle(const CColor& color) {
        colorShadowHandle = color;
        setDirty();
    }
    CColor getColorShadowHandle() const { return colorShadowHandle; }
    virtual void setHandleBitmap(CBitmap* bitmap);
    CBitmap* getHandleBitmap() const { return pHandle; }
    void setZoomFactor(float val) { zoomFactor = val; }
    float getZoomFactor() const { return zoomFactor; }

protected:
    void compute();
    // The handle as drawHandle draws it, with the knob's top-left corner at topLeft (a knob
    // drawing into an offscreen of its own size passes (0, 0)).
    void drawHandleAt(CDrawContext* context, const CPoint& topLeft);

    CBitmap* pHandle = nullptr;
    CPoint offset;
    long inset = 3;
    CColor colorHandle = kWhiteCColor;
    CColor colorShadowHandle = kGreyCColor;
    float radius = 0.f;
    float startAngle = 0.f;
    float rangeAngle = 1.f;
    float zoomFactor = 1.5f;
};

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset);
    // The number of pictures follows from the strip's height and the knob's height.
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
              const CPoint& offset);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    void setInverseBitmap(bool val) { bInverseBitmap = val; }
    bool getInverseBitmap() const { return bInverseBitmap; }
    void setNumSubPixmaps(long val) { subPixmaps = val; }
    long getNumSubPixmaps() const { return subPixmaps; }
    void setHeightOfOneImage(CCoord val) { heightOfOneImage = val; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }

    // Vertical offset of the picture that shows value in a strip (shared with film-strip meters).
    static CCoord frameOffsetForValue(float value, long frames, CCoord frameHeight);

protected:
    long subPixmaps = 1;
    CCoord heightOfOneImage = 0;
    bool bInverseBitmap = false;
};
