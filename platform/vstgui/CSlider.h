// Sliders: a handle bitmap that travels between two positions over a background.
#pragma once

#include "platform/vstgui/CControl.h"

enum CSliderStyle {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6
};

class CSlider : public CControl {
public:
    // minPos and maxPos: the handle's lowest and highest position in frame pixels.
    CSlider(const CRect& size, CControlListener* listener, long tag, long minPos, long maxPos,
            CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
            long style = kLeft | kHorizontal);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    // Arrow keys step by the wheel increment (a tenth of it with Shift).
    long onKeyDown(VstKeyCode& keyCode) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;

    virtual void setDrawTransparentHandle(bool val) { bDrawTransparentEnabled = val; }
    bool getDrawTransparentHandle() const { return bDrawTransparentEnabled; }
    virtual void setFreeClick(bool val) { bFreeClick = val; }
    bool getFreeClick() const { return bFreeClick; }
    virtual void setOffsetHandle(const CPoint& val);
    const CPoint& getOffsetHandle() const { return offsetHandle; }
    virtual void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return pHandle; }
    void setZoomFactor(float val) { zoomFactor = val; }
    float getZoomFactor() const { return zoomFactor; }
    void setOffset(const CPoint& val) { offset = val; }
    const CPoint& getOffset() const { return offset; }
    long getStyle() const { return style; }
    // The handle's rectangle for the current value, in frame coordinates.
    CRect getHandleRect() const;

protected:
    // Value from a pointer position (frame coordinates) with the grab offset delta.
    float valueFromPosition(const CPoint& where, CCoord delta) const;
    float positionValue() const;  // value as a position fraction (mirrored for right/bottom styles)

    CPoint offset;
    CPoint offsetHandle;
    CBitmap* pHandle = nullptr;
    COffscreenContext* pOScreen = nullptr;
    long style;
    CCoord widthOfSlider = 1;
    CCoord heightOfSlider = 1;
    CCoord rangeHandle = 0;
    CCoord minTmp = 0;
    CCoord maxTmp = 0;
    CCoord minPos = 0;
    CCoord widthControl = 0;
    CCoord heightControl = 0;
    float zoomFactor = 10.f;
    bool bFreeClick = true;
    bool bDrawTransparentEnabled = true;
    bool useOffscreen = true;
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, long minPos, long maxPos,
                      CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                      long style = kRight);
    bool isTypeOf(const char* name) const override;
};

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, CControlListener* listener, long tag, long minPos, long maxPos,
                    CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
                    long style = kBottom);
    bool isTypeOf(const char* name) const override;
};
