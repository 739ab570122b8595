// The mix-in every framework control carries next to its kit control. It binds the control to
// the parameter whose index is the control's tag, is the kit control's listener, writes the
// parameter when the control moves (through the editor, so the host hears automation), takes
// the value back when the parameter changes, converts value texts, and gives every control the
// same mouse conventions: Shift+Ctrl+click resets to the remembered reset value, a double click
// opens the value-entry box.
//
// Also here: the multi-tag control base (CMultiControl with its invisible item controls
// CVirtualControl, held by CControlItems).
#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CPress.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace GenericPluginFramework {

class GPFParameterBase;

// A parameter value that is not known (NaN): a change from it is always a change.
constexpr float kGPFUnknownValue = std::numeric_limits<float>::quiet_NaN();
class GPFParaConnectionList;
class GPFVstEditor;
class GPFVstPreset;

// Text conversion that replaces the parameter's own: direction 0 writes the text of the plain
// value (the result is ignored), direction 1 returns the plain value of the text (the value
// argument is then the control's normalized value).
using GPFDisplayCallback = std::function<float(char* text, float value, int32_t direction)>;

// Buffers for value texts.
inline constexpr size_t kGPFTextSize = 256;

class GPFControl : public virtual CControlListener {
public:
    // Mouse codes of the conventions: exactly these buttons and modifiers.
    static constexpr long kResetClick = kLButton | kShift | kControl;  // 25
    static constexpr long kShiftClick = kLButton | kShift;             // 9

    GPFControl() = default;
    ~GPFControl() override;
    GPFControl(const GPFControl&) = delete;
    GPFControl& operator=(const GPFControl&) = delete;

    // CControlListener: the control's change goes to its parameter.
    void valueChanged(CDrawContext* context, CControl* control) override;

    // Binds the mix-in; 1 when editor, connection list and control are all set.
    virtual int32_t Attach(GPFVstEditor* editor, CControl* control);
    // The framework's part of every press: reset click and double-click value entry. Non-zero
    // means the press was consumed.
    virtual int32_t OnMouseDown(CDrawContext* context, CPoint& where);
    virtual int32_t EditValue(CDrawContext* context, CPoint& where);
    virtual int32_t UpdateFromParameter(GPFParameterBase* parameter);
    // The change of parameter `index` (from `control`'s value; without control, the value the
    // parameter already holds) to the editor and the effect. `before` is the parameter's host value
    // before the change, when the caller changed it already; otherwise it is read here.
    virtual void ParameterFromControl(CDrawContext* context, CControl* control, int32_t index,
                                      float before = kGPFUnknownValue);
    virtual int32_t IsDoubleClickEnabled() const { return doubleClickEnabled; }
    virtual void SetDoubleClickEnabled(int32_t on) { doubleClickEnabled = on; }
    // Hook with the control's rectangle after a value change (anim knobs with flag 8).
    virtual void AreaChanged(long left, long top, long right, long bottom) {}
    virtual void SetArea(long left, long top, long right, long bottom);
    virtual void SetMouseEnabled(bool on) { mouseEnabled = on; }
    virtual bool IsMouseEnabled() const { return mouseEnabled; }
    // While the reset click (Shift+Ctrl+left) commits the reset value: the mouse state read again
    // later may already miss the released button.
    bool IsCommittingReset() const { return committingReset; }
    // The buttons and modifiers of the press being handled, as the window system reported it. What
    // a press's handling reads before the base's OnMouseDown: the pointer's state may be read only
    // once per press (a quick click's release is already in), and the base must still see it.
    long PressButtons() const;
    // Milliseconds of the kit's monotonic clock (timeouts; a double click goes by event times).
    virtual unsigned long GetTime() const;
    virtual unsigned long GetDoubleClickTime() const;
    virtual void FormatValue(char* text, float plain);
    virtual void GetDisplay(char* text);
    // Plain value of a typed text, limited to the parameter's range; 0 without parameter.
    virtual float ParseText(const char* text);
    virtual void SetDisplayCallback(GPFDisplayCallback callback) { displayCallback = std::move(callback); }
    virtual void* GetEditorWindow() const;
    virtual void SetResetValue(float normalized, int32_t index) { resetValue = normalized; }
    // Base: CommonCode::Refused (not implemented); picture controls override it.
    virtual int32_t SetPicture(int32_t index, CBitmap* picture);

    // The current program's parameter of an index; negative: the control's own tag.
    GPFParameterBase* GetParameter(int32_t index = -1) const;
    // Loads a picture from the cache and hands it to SetPicture; CommonCode::OutOfMemory when missing.
    int32_t LoadPicture(int32_t index, long resourceId);
    COffscreenContext* GetOffscreen(CDrawContext* context);
    void CopyOffscreen(CDrawContext* context, long left, long top, long right, long bottom);
    CBitmap* GetEditorBackground() const;

    CControl* GetControl() const { return control; }
    GPFVstEditor* GetEditor() const { return editor; }
    GPFParaConnectionList* GetConnectionList() const { return list; }
    float GetResetValue() const { return resetValue; }
    CFrame* GetKitFrame() const;

protected:
    // The parameter's text of a plain value, or the display callback's.
    void FormatFor(GPFParameterBase* parameter, char* text, float plain, float normalized);
    float ParseFor(GPFParameterBase* parameter, const char* text, float normalized);
    // Runs the value-entry box over the editor's frame with text, next to this control; true when
    // confirmed (text then holds the entry).
    bool RunEntryBox(CDrawContext* context, const CPoint& centre, int16_t minimumWidth, const char* sample,
                     char* text, int16_t* result = nullptr);
    // The kit frame's begin and end of an edit gesture of this control's tag.
    void BeginEdit();
    void EndEdit();

    long area[4] = {0, 0, 0, 0};
    bool mouseEnabled = true;
    bool committingReset = false;
    // The plain left press that may begin a double click (by the window system's event times and
    // places: a late editor handles both presses of a pair in one go); none after a value entry.
    CPress lastClick;
    GPFParaConnectionList* list = nullptr;
    CControl* control = nullptr;
    GPFVstEditor* editor = nullptr;
    int32_t doubleClickEnabled = 1;
    COffscreenContext* offscreen = nullptr;
    CBitmap* offscreenBitmap = nullptr;
    GPFDisplayCallback displayCallback;
    float resetValue = 0.5f;
};

// A drag that the kit's update calls follow until the left button is released (text controls,
// sliders, faders). Each pass says what happened; pressing or releasing Alt restarts the drag at
// the pointer, so the value never jumps when the fine mode changes.
class GPFDrag {
public:
    enum Step { kBusy, kStill, kReleased, kMoved };

    void Start(const CPoint& where, float value, bool alt);
    // One pass: kReleased when the button is up (the drag is over), kMoved when the pointer moved
    // (along the vertical axis only when vertical is set), kBusy for a pass nested inside another.
    // restartValue gives the start value of a restart. Every pass but a busy one ends with EndPass.
    Step Follow(CDrawContext* context, bool vertical, const std::function<float()>& restartValue);
    void EndPass() { busy = false; }

    bool running = false;
    bool fine = false;
    CPoint start;
    CPoint last;
    CPoint where;
    float startValue = 0.f;

private:
    bool busy = false;
};

// ---------------------------------------------------------------------------------------------
// Multi-tag controls

class CMultiControl;

// An invisible control that carries one tag and one value of a multi control.
class CVirtualControl : public CControl {
public:
    CVirtualControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr);
    void draw(CDrawContext* context) override;
    void update(CDrawContext* context) override;
    CMultiControl* GetOwner() const { return owner; }
    void SetOwner(CMultiControl* o) { owner = o; }

protected:
    CMultiControl* owner = nullptr;
};

class CControlItems {
public:
    // count - 1 virtual controls with tags[1..count-1], the owner's rectangle and listener.
    CControlItems(CMultiControl* owner, const long* tags, long count, const CRect& size,
                  CControlListener* listener);
    virtual ~CControlItems();
    CControlItems(const CControlItems&) = delete;
    CControlItems& operator=(const CControlItems&) = delete;

    // Item index 0..count-2, else the owner.
    CControl* GetItem(long index) const;
    float GetValue(long index) const { return GetItem(index)->getValue(); }
    void SetValue(long index, float value) { GetItem(index)->setValue(value); }
    long GetTag(long index) const { return GetItem(index)->getTag(); }
    // The first item with the tag, else the owner.
    CControl* Find(long tag) const;
    long GetCount() const { return long(controls.size()); }

private:
    std::vector<CVirtualControl*> controls;
    CMultiControl* owner;
};

// One control for several parameters: item 0 is the control itself (tag tags[0]), items 1 to
// count-1 are virtual controls with the further tags.
class CMultiControl : public CVirtualControl {
public:
    CMultiControl(const CRect& size, CControlListener* listener, const long* tags, long count,
                  CBitmap* background = nullptr);
    ~CMultiControl() override;

    virtual float GetValueByTag(long tag) const;
    virtual void SetValueByTag(long tag, float value);
    virtual float GetValueAt(long position) const;
    virtual void SetValueAt(long position, float value);
    virtual void SetTagAt(long position, long tag);
    virtual void NotifyItem(CDrawContext* context, long position);

    const long* GetTags(long* count) const {
        if (count) *count = long(tags.size());
        return tags.data();
    }
    long GetTag(long position) const;
    CControl* GetItem(long position);
    long GetCount() const { return long(tags.size()); }

protected:
    CControlItems* items = nullptr;
    std::vector<long> tags;
};

}  // namespace GenericPluginFramework
