// Controls: views with a value in [min, max], a tag, a default value and one listener that hears
// every change the user makes.
#pragma once

#include "platform/vstgui/CPress.h"
#include "platform/vstgui/CView.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // A press with a modifier key, offered before the control acts; non-zero takes the press.
    virtual long controlModifierClicked(CDrawContext* context, CControl* control, long button) { return 0; }
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0,
             CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float val) { value = val; }
    virtual float getValue() const { return value; }
    virtual void setMin(float val) { vmin = val; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float val) { oldValue = val; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    virtual float getDefaultValue() const { return defaultValue; }
    virtual void setTag(long val) { tag = val; }
    long getTag() const { return tag; }

    // Dirty while the value differs from the value last drawn, or when marked.
    bool isDirty() const override;
    void setDirty(bool val = true) override;

    // Clamps the value to [min, max] (a NaN stays).
    virtual void bounceValue();
    // Control + left button alone restores the default value and tells the listener.
    virtual bool checkDefaultValue(CDrawContext* context, long button);

    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Edit gesture of the control's tag: the control becomes the frame's focus view while edited.
    virtual void beginEdit();
    virtual void endEdit();
    // True when the press being handled completes a double click with the last press this control
    // asked about: the same button at the same place within the double-click time (at least
    // 250 ms), by the window system's event times.
    bool isDoubleClick();
    // Lets the frame redraw from inside a mouse loop.
    virtual void doIdleStuff();

    void setBackOffset(const CPoint& offset) { backOffset = offset; }
    const CPoint& getBackOffset() const { return backOffset; }
    void copyBackOffset();
    void setWheelInc(float val) { wheelInc = val; }
    float getWheelInc() const { return wheelInc; }

    bool isTypeOf(const char* name) const override;

protected:
    // The wheel and arrow-key behaviour of knobs and sliders: a step of distance wheel
    // increments (a tenth of that with Shift), clamped, reported when it changed the value.
    bool wheelStep(CDrawContext* context, float distance);
    long keyStep(const VstKeyCode& keyCode);

    CControlListener* listener = nullptr;
    long tag = 0;
    float oldValue = 1.f;
    float defaultValue = 0.5f;
    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float wheelInc = 0.1f;
    CPoint backOffset;
    CPress firstPress;  // the press that may begin a double click; none after a completed one
};
