// An endless wheel: dragging sideways or turning the mouse wheel changes the value by a step
// per pixel (or per notch) and turns a film-strip picture.
#pragma once

#include "platform/vstgui/vstgui.h"

namespace Kelmora::GUI {

class CWheel : public CControl {
public:
    // background: the film strip (required); frameHeight: one picture's height. turnAlways: the
    // picture turns with every pixel and the value follows the whole travel since the press,
    // unclamped, so an overshoot must be wound back before the value leaves its end.
    CWheel(const CRect& size, float step, CControlListener* listener, long tag, CCoord frameHeight,
           CBitmap* background, bool turnAlways);
    ~CWheel() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

    long getCurrentFrame() const { return currentFrame; }
    long getFrameCount() const { return frameCount; }
    float getStep() const { return step; }

protected:
    void turn(long pixels);

    CCoord frameHeight;
    long frameCount = 1;
    long currentFrame = 0;
    bool turnAlways;
    COffscreenContext* offscreen = nullptr;
    float step;
};

}  // namespace Kelmora::GUI
