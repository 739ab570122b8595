// The framework's ready-made controls: each a kit control with the GPFControl mix-in, made by a
// factory that loads its pictures from the cache, sizes the control after them and registers it
// with the editor. Every mouse change is bracketed by the host's begin and end of an edit.
#pragma once

#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFPopupMenu.h"
#include "eq/gpf/gui/GPFVstEditor.h"
#include "platform/vstgui/CButtons.h"
#include "platform/vstgui/CKnob.h"
#include "platform/vstgui/CSlider.h"

#include <string>

namespace GenericPluginFramework {

class GPFVstEditor;

// Maps between a linear 0..1 value (direction 0) and a drag position (direction 1).
using GPFDragCallback = std::function<float(float value, int32_t direction)>;

// A value text that follows vertical drags.
class GPFTextControl : public CControl, public GPFControl {
public:
    enum Flags { kNoOpaque = 1, kCutBackground = 2, kIntegerDragRange = 0x10 };

    GPFTextControl(const CRect& size, long tag, CBitmap* background, const CColor& fontColor, long alignment,
                   long font, long flags, long showLabel);
    ~GPFTextControl() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void update(CDrawContext* context) override;

    virtual void SetTextRect(long left, long top, long right, long bottom);
    virtual void SetDragCallback(GPFDragCallback callback) { dragCallback = std::move(callback); }
    // Installs the process-wide power-curve drag (the last call sets range and power for all).
    virtual void SetDragCurve(float range, float power);
    virtual void SetDragRange(float range) { dragRange = range < 1.f ? 1.f : range; }
    float GetDragRange() const { return dragRange; }
    // The text's height in pixels; 0 (the default) is the font's own.
    void SetFontSize(long pixels) { fontSize = pixels > 0 ? pixels : 0; }
    bool IsDragging() const { return drag.running; }

    // The process-wide power curve.
    static float PowerCurve(float value, int32_t direction);

protected:
    // The text drawn: the value text, with the label when asked.
    virtual void MakeText(char* text);
    float DragStartValue();

    CBitmap* picture = nullptr;
    long textRect[4] = {0, 0, 0, 0};
    long alignment;
    CColor fontColor;
    long font;
    long fontSize = 0;
    long flags;
    long showLabel;
    GPFDrag drag;
    bool dragInvert = false;  // moving down raises the value (never set by the framework)
    float dragRange = 100.f;
    GPFDragCallback dragCallback;
};

// A fixed text over a picture (a version number); ignores the mouse.
class GPFVersionTextControl : public GPFTextControl {
public:
    GPFVersionTextControl(const CRect& size, long tag, CBitmap* background, const char* text,
                          const CColor& fontColor, long alignment, long font, long flags);
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext*, CPoint&, long = -1) override {}
    void Hide();
    void Show();
    void SetText(const char* text);
    const std::string& GetText() const { return text; }

private:
    std::string text;
    int hideCount = 0;
};

// A film-strip knob turned by the pointer's angle around its centre.
class GPFAnimKnob : public CAnimKnob, public GPFControl {
public:
    enum Flags { kReverseStrip = 1, kTransparent = 4, kAreaHook = 8, kNoWait = 16 };

    GPFAnimKnob(const CRect& size, long tag, long frames, CCoord frameHeight, CBitmap* strip,
                const CPoint& offset, float startAngle, float endAngle, long flags);

    void draw(CDrawContext* context) override { DrawFrame(context); }
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void setValue(float value) override;

    virtual void DrawFrame(CDrawContext* context);
    virtual void SetKnobArea(long left, long top, long right, long bottom);
    virtual CRect GetKnobArea() const { return knobArea; }
    virtual void SetAngles(float start, float end);
    virtual long TestFlags(long mask) const { return (knobFlags & mask) == mask ? 1 : 0; }
    virtual long SetFlag(long mask, bool on);
    int32_t SetPicture(int32_t index, CBitmap* picture) override;

protected:
    // The knob's sensitive area in the parent's coordinates.
    CRect SensitiveArea() const;

    float startAngle;
    float endAngle;
    long knobFlags;
    CRect knobArea;
};

// Steps its parameter through the integer values on each click.
class GPFMultiStateButton : public GPFAnimKnob {
public:
    GPFMultiStateButton(const CRect& size, long tag, long states, CCoord stateHeight, CBitmap* strip,
                        const CPoint& offset, long extra, const CRect& clickArea);
    ~GPFMultiStateButton() override;

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    virtual void SetPressedPicture(CBitmap* picture);
    long GetExtraValue() const { return extra; }
    void SetExtraValue(long value) { extra = value; }

protected:
    CRect ClickArea() const;

    CRect clickArea;
    long extra;
    CBitmap* pressedPicture = nullptr;
};

// A multi-state button that opens its menu while its parameter reads 1.
class GPFPopupButton : public GPFMultiStateButton {
public:
    GPFPopupButton(const CRect& size, long tag, long states, CCoord stateHeight, CBitmap* strip, long extra);

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext*, const CPoint&, float) override { return false; }
    virtual long ShowMenu(CDrawContext* context, const CPoint& where);
    GPFPopupButtonItem* GetMenu() { return &menu; }

private:
    GPFPopupButtonItem menu;
};

// On/off, momentary, radio-group member or bit-flag button.
class GPFRadioButton : public COnOffButton, public GPFControl {
public:
    enum Mode { kToggle = 0, kMomentary = 1, kRadio = 2, kBitFlag = 3 };

    GPFRadioButton(const CRect& size, long tag, CBitmap* picture, CBitmap* secondPicture, long mode,
                   long secondIsBackground);
    ~GPFRadioButton() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void update(CDrawContext* context) override;

    // Joins the group of other's head (only a lone button, never a bit-flag one).
    void JoinGroup(GPFRadioButton* other);
    bool IsGrouped() const { return !(head == this && tail == this); }
    void SetRadioValue(long v);
    void SetBitValue(long mask);
    bool IsOn();
    long GetMode() const { return mode; }
    long GetGroupValue() const { return groupValue; }
    long GetGroupCount() const { return groupCount; }
    GPFRadioButton* GetLastSelected() const { return head->lastSelected; }

private:
    long mode;
    long secondIsBackground;
    bool updateGuard = false;
    bool pressed = false;
    long groupCount = 1;
    long groupValue = -1;
    CBitmap* secondPicture = nullptr;
    GPFRadioButton* head = this;
    GPFRadioButton* previous = nullptr;
    GPFRadioButton* next = nullptr;
    GPFRadioButton* tail = this;
    GPFRadioButton* lastSelected = this;
};

// A vertical slider whose handle jumps to the click; Alt drags finely.
class GPFVerticalSlider : public CVerticalSlider, public GPFControl {
public:
    static constexpr long kZeroAtTop = 0x20;

    // minPos, maxPos: the handle's top edge at the ends, in frame pixels.
    GPFVerticalSlider(const CRect& size, long tag, long minPos, long maxPos, CBitmap* handle,
                      CBitmap* background, const CPoint& offset, long style);

    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void update(CDrawContext* context) override;
    void draw(CDrawContext* context) override { drawHandle(context); }
    virtual void drawHandle(CDrawContext* context);
    int32_t SetPicture(int32_t index, CBitmap* picture) override;
    bool IsDragging() const { return drag.running; }

private:
    float ValueAt(long y) const;
    // The value of a drag that took the handle where it was: the start value moved by the rows
    // the pointer moved, so the handle keeps its grab offset exactly.
    float GrabbedValueAt(long y) const;
    bool IsOnHandle(long y) const;
    long Travel() const { return maxPosition - minPosition; }

    long minPosition;
    long maxPosition;
    long sliderStyle;
    GPFDrag drag;
    bool grabbedHandle = false;  // the press landed on the handle: no jump to the pointer
    bool transparentHandle = true;
};

// One control for several parameters (items by tag); products implement drawing and the mouse.
class GPFMultiControl : public GPFControl, public CMultiControl {
public:
    GPFMultiControl(const CRect& size, const long* tags, long count, CBitmap* background = nullptr);
    ~GPFMultiControl() override;

    // Registers with the editor under the own tag and with its connections under the others.
    int32_t Register(GPFVstEditor* editor);

    virtual void DrawControl(CDrawContext* context) = 0;
    virtual void MouseControl(CDrawContext* context, CPoint& where) = 0;
    virtual long ItemAt(CDrawContext* context, const CPoint& where) { return 0; }
    GPFParameterBase* GetItemParameter(long index) const;
    void FormatItemValue(GPFParameterBase* parameter, char* text, float value);
    float ParseItemText(GPFParameterBase* parameter, const char* text);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void update(CDrawContext* context) override;

    int32_t OnMouseDown(CDrawContext* context, CPoint& where) override;
    int32_t EditValue(CDrawContext* context, CPoint& where) override;
    int32_t UpdateFromParameter(GPFParameterBase* parameter) override;
    void SetResetValue(float value, int32_t index) override;
    float GetItemResetValue(long position) const;

protected:
    std::vector<float> resetValues;
    bool registeredTags = false;
};

// Factories: the new control registered with the editor, or null (missing picture, no memory,
// registration failed: the control is then deleted).
// The optional makers build the control object, so a product can hand in a class of its own.
using GPFTextControlMaker = GPFTextControl* (*)(const CRect& size, long tag, CBitmap* background,
                                                const CColor& fontColor, long alignment, long font,
                                                long flags, long showLabel);
using GPFRadioButtonMaker = GPFRadioButton* (*)(const CRect& size, long tag, CBitmap* picture,
                                                CBitmap* secondPicture, long mode, long secondIsBackground);
using GPFVerticalSliderMaker = GPFVerticalSlider* (*)(const CRect& size, long tag, long minPos, long maxPos,
                                                      CBitmap* handle, CBitmap* background,
                                                      const CPoint& offset, long style);

GPFTextControl* GPFCreateTextControl(GPFVstEditor* editor, long x, long y, long tag, long width, long height,
                                     long backgroundId, const CColor& fontColor, long alignment, long font,
                                     long flags, long showLabel, GPFTextControlMaker make = nullptr);
GPFVersionTextControl* GPFCreateVersionTextControl(GPFVstEditor* editor, long x, long y, long tag, long width,
                                                   long height, long pictureId, const char* text,
                                                   const CColor& fontColor, long alignment, long font,
                                                   long flags);
GPFAnimKnob* GPFCreateAnimKnob(GPFVstEditor* editor, long x, long y, long tag, long pictureId, long frames,
                               float startAngle, float endAngle, long offsetX, long offsetY, long flags);
GPFMultiStateButton* GPFCreateMultiStateButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                               long states, long extra, long areaLeft, long areaTop,
                                               long areaRight, long areaBottom, long offsetX, long offsetY);
GPFPopupButton* GPFCreatePopupButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                     long states, long extra);
GPFRadioButton* GPFCreateRadioButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                     long secondPictureId, long mode, long secondIsBackground,
                                     GPFRadioButtonMaker make = nullptr);
GPFVerticalSlider* GPFCreateVerticalSlider(GPFVstEditor* editor, long x, long y, long tag, long travel,
                                           long handleId, long backgroundId, long style, long offsetFlag,
                                           GPFVerticalSliderMaker make = nullptr);

// Hands a freshly made control to the editor; on failure it is deleted. The control or null.
template <class T>
T* GPFRegisterControl(GPFVstEditor* editor, T* control) {
    if (!control) return nullptr;
    const bool attached = control->Attach(editor, control) == 1;
    const bool added = attached && editor->AddControl(control) == 1;
    // The frame holds the control now (or nobody does and it goes).
    control->forget();
    return added ? control : nullptr;
}

}  // namespace GenericPluginFramework
