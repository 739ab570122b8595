/*
 * Carries values between a plugin's parameters and the controls that show them. A control's change
 * enters through valueChanged, finds its parameter by tag, is stored there and goes on to the
 * editor; UpdateFromParameter runs the other way. Attach must come first, since the parameter
 * lookup and the editor calls rest on the three pointers it stores. Typed entries join the same
 * outward path after being parsed and limited. GPFDrag keeps the state of a drag between update
 * passes and leaves turning positions into values to its caller. The multi-tag classes let one
 * visible control report several tags, each through an item with its own value.
 */
#include "eq/gpf/gui/GPFControl.h"

#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFDialogs.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFVstEditor.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GenericPluginFramework {

GPFControl::~GPFControl() {
    // The offscreen context was created over the bitmap, so it is released before the bitmap. Both
    // stay null until GetOffscreen has succeeded.
    if (offscreen) offscreen->forget();
    if (offscreenBitmap) offscreenBitmap->forget();
    if (list) list->RemoveControl(this);
}

void GPFControl::valueChanged(CDrawContext* context, CControl* c) {
    if (c) ParameterFromControl(context, c, int32_t(c->getTag()));
}

int32_t GPFControl::Attach(GPFVstEditor* e, CControl* c) {
    editor = e;
    list = e;
    control = c;
    // GetParameter needs list and control, so both are stored above before it is called. The wheel
    // step is one plain unit as a share of the range: -12 to 12 gives 1/24, about 0.042. An empty
    // range gives 0 instead of a division by zero.
    if (GPFParameterBase* parameter = GetParameter()) {
        const float span = parameter->GetMax() - parameter->GetMin();
        control->setWheelInc(span != 0.f ? 1.f / span : 0.f);
    }
    return (editor && list && control) ? 1 : 0;
}

// The control's own frame comes first; the editor's frame serves while the control has none. The
// result can still be null, so the callers here test it or pass it on as it is.
CFrame* GPFControl::GetKitFrame() const {
    if (control && control->getFrame()) return control->getFrame();
    return editor ? editor->getFrame() : nullptr;
}

unsigned long GPFControl::GetTime() const {
    CFrame* frame = GetKitFrame();
    return frame ? frame->getTicks() : 0;
}

long GPFControl::PressButtons() const {
    const CFrame* frame = GetKitFrame();
    return frame ? frame->getLastPress().buttons : 0;
}

unsigned long GPFControl::GetDoubleClickTime() const {
    CFrame* frame = GetKitFrame();
    return (frame && frame->getPlatform()) ? frame->getPlatform()->getDoubleClickTime() : 400;
}

// The lookup goes through the current preset on every call and nothing is cached, so a change of
// program takes effect at once. The result is null before Attach or without a current preset.
GPFParameterBase* GPFControl::GetParameter(int32_t index) const {
    if (!list || !control) return nullptr;
    GPFVstPreset* program = list->GetCurrentPreset();
    if (!program) return nullptr;
    return program->GetParameter(index < 0 ? int32_t(control->getTag()) : index);
}

int32_t GPFControl::OnMouseDown(CDrawContext* context, CPoint& where) {
    GPFParameterBase* parameter = GetParameter();
    // A disabled control, or one without a parameter, reports the press as consumed, so a caller
    // that honours the result starts no drag.
    if (!mouseEnabled || !parameter) return 1;
    const long buttons = context ? context->getMouseButtons() : 0;

    // The codes are compared for equality, so a further button or modifier makes this an ordinary
    // press. With kGPFParamNoReset set, the reset click falls through to the code below and sets
    // Aux2 to 1.
    if (buttons == kResetClick && !parameter->TestFlags(kGPFParamNoReset)) {
        parameter->SetAux2(0);
        // The control must hold the reset value before valueChanged runs, because
        // ParameterFromControl reads the new value from the control.
        control->setValue(resetValue);
        committingReset = true;
        valueChanged(context, control);
        committingReset = false;
        return 1;
    }
    parameter->SetAux2(buttons == kShiftClick ? 0 : 1);

    if (doubleClickEnabled && buttons == kLButton) {
        CFrame* frame = GetKitFrame();
        const CPress press = frame ? frame->getLastPress() : CPress{};
        if (isDoubleClickPair(lastClick, press, GetDoubleClickTime())) {
            // The stored press is cleared once a pair is found, so a quick third click starts a
            // new pair instead of opening the box again.
            lastClick = CPress{};
            return EditValue(context, where);
        }
        lastClick = press;
    }
    return 0;
}

// The text buffer is both input and output and must hold kGPFTextSize characters; a longer entry
// is cut to 255 plus the terminator. It stays unchanged unless the box answers 1 and has a text.
// The raw answer goes to result in either case.
bool GPFControl::RunEntryBox(CDrawContext* context, const CPoint& centre, int16_t minimumWidth,
                             const char* sample, char* text, int16_t* result) {
    GPFEditDialog box(1);
    box.SetParentWindow(GetKitFrame());
    if (control) {
        CRect beside = control->getViewSize();
        // The view rectangle is relative to the context's offset, so the offset is added here, as
        // EditValue does for the centre point.
        if (context) beside.offset(context->getOffset().h, context->getOffset().v);
        box.SetControlRect(beside);
    }
    box.SetText(text);
    box.SetOption(1);
    const int16_t answer = box.Run(centre.h, centre.v, minimumWidth, sample);
    if (result) *result = answer;
    if (answer != 1 || !box.GetText()) return false;
    std::snprintf(text, kGPFTextSize, "%s", box.GetText());
    return true;
}

int32_t GPFControl::EditValue(CDrawContext* context, CPoint& where) {
    GPFParameterBase* parameter = GetParameter();
    if (!control || !list || !parameter) return 0;
    char text[kGPFTextSize] = {};
    GetDisplay(text);
    CPoint centre(where);
    if (context) centre += context->getOffset();
    // A cancelled box still returns 1: the press was used up by opening it.
    if (!RunEntryBox(context, centre, 1, "888.888", text)) return 1;
    // Both old values are read before ParseText, because without a display callback parsing writes
    // the typed value into the parameter. Read afterwards, they would already show the new value
    // and the edit would look unchanged.
    const float before = parameter->GetVstValue();
    const float held = parameter->GetValue();
    // A refused or unchanged text changes nothing (see GPFMultiControl::EditValue).
    const float typed = ParseText(text);
    if (typed == held) return 1;
    parameter->SetValue(typed);
    control->setValue(parameter->GetNormalized());
    parameter->SetChanged(true);
    // The parameter already holds the new value, so the earlier host value is passed along;
    // otherwise ParameterFromControl would read the new one as the old.
    ParameterFromControl(context, control, int32_t(control->getTag()), before);
    return 1;
}

int32_t GPFControl::UpdateFromParameter(GPFParameterBase* parameter) {
    if (!parameter || !control) return 0;
    control->setValue(parameter->GetNormalized());
    // The old value is set outside 0 to 1, so it differs from the normalized value just set even
    // when the parameter has not moved.
    control->setOldValue(-1.f);
    return 1;
}

void GPFControl::ParameterFromControl(CDrawContext* context, CControl* c, int32_t index, float before) {
    GPFParameterBase* parameter = GetParameter();
    if (!parameter) return;
    // The index differs from the bound parameter's when the change comes from an item of a
    // multi-tag control, which has its own tag. The parameter is then looked up again by that
    // index.
    if (index != parameter->GetIndex()) {
        GPFVstPreset* program = list ? list->GetCurrentPreset() : nullptr;
        parameter = program ? program->GetParameter(index) : nullptr;
        if (!parameter) return;
    }
    if (!editor) return;
    // A control's new value is still its own here; a command without control set it already.
    if (std::isnan(before) && c) before = parameter->GetVstValue();
    // The editor sees the change first, while the parameter still has its old value if the change
    // came straight from a control. A non-zero answer ends the work here: nothing is stored and
    // SetParameterFromControl is not called.
    if (editor->HandleControlChange(context, c, parameter) != 0) return;
    if (parameter->GetChanged() != 0) parameter->SetChanged(false);
    float value;
    if (c) {
        // The host hears normalized values only, whatever a fine drag ran up to.
        value = std::clamp(c->getValue(), 0.f, 1.f);
        parameter->SetNormalized(value);
    } else {
        value = parameter->GetVstValue();
    }
    // Such a parameter reports its own host value, read after SetNormalized, in place of the
    // control's position.
    if (parameter->UsesOwnValue()) value = parameter->GetVstValue();
    editor->SetParameterFromControl(parameter->GetIndex(), value, before);
}

void GPFControl::SetArea(long left, long top, long right, long bottom) {
    area[0] = left;
    area[1] = top;
    area[2] = right;
    area[3] = bottom;
}

// A display callback takes precedence and works even without a parameter. With neither, the buffer
// is left untouched, so callers should pass an initialised one.
void GPFControl::FormatFor(GPFParameterBase* parameter, char* text, float plain, float normalized) {
    if (!text) return;
    if (displayCallback) {
        displayCallback(text, plain, 0);
        return;
    }
    if (parameter) parameter->FormatValue(text, plain);
}

void GPFControl::FormatValue(char* text, float plain) {
    FormatFor(GetParameter(), text, plain, control ? control->getValue() : 0.f);
}

void GPFControl::GetDisplay(char* text) {
    if (!text) return;
    GPFParameterBase* parameter = GetParameter();
    if (displayCallback) {
        displayCallback(text, parameter ? parameter->GetValue() : 0.f, 0);
        return;
    }
    if (parameter) parameter->GetDisplay(text);
}

float GPFControl::ParseFor(GPFParameterBase* parameter, const char* text, float normalized) {
    if (!parameter || !text) return 0.f;
    const float before = parameter->GetValue();
    float value;
    if (displayCallback) {
        // The callback takes a writable buffer, so it gets a copy and the caller's text stays as
        // it was.
        std::string copy(text);
        value = displayCallback(copy.data(), normalized, 1);
    } else {
        parameter->SetFromDisplay(text);
        value = parameter->GetValue();
    }
    // A text that reads as infinity or not-a-number leaves the value as it was.
    if (!std::isfinite(value)) value = before;
    // The bounds are sorted first because std::clamp needs the lower one first. A range from 10
    // down to 0 is limited as 0 to 10, so a typed 12 becomes 10.
    return std::clamp(value, std::min(parameter->GetMin(), parameter->GetMax()),
                      std::max(parameter->GetMin(), parameter->GetMax()));
}

float GPFControl::ParseText(const char* text) {
    if (!control) return 0.f;
    return ParseFor(GetParameter(), text, control->getValue());
}

void* GPFControl::GetEditorWindow() const {
    return editor ? editor->GetSystemWindow() : nullptr;
}

int32_t GPFControl::SetPicture(int32_t, CBitmap*) {
    return CommonCode::Refused;
}

int32_t GPFControl::LoadPicture(int32_t index, long resourceId) {
    CBitmap* picture = GPFGetPicture(resourceId, true);
    if (!picture) return CommonCode::OutOfMemory;
    const int32_t result = SetPicture(index, picture);
    if (result >= 0 && control) {
        control->setDirty(true);
        // This lies far outside the normalized range, so the old value cannot match the current
        // one after a change of picture.
        control->setOldValue(-9999999.f);
    }
    return result;
}

// Both objects are made on first use and kept until the destructor, with the control's size at
// that moment. If the bitmap fails to load it is dropped, so the next call tries again; callers
// must expect null.
COffscreenContext* GPFControl::GetOffscreen(CDrawContext* context) {
    if (offscreen) return offscreen;
    if (!control) return nullptr;
    CFrame* frame = GetKitFrame();
    if (!frame) return nullptr;
    if (!offscreenBitmap) {
        offscreenBitmap = new CBitmap(*frame, control->getWidth(), control->getHeight());
        if (!offscreenBitmap->isLoaded()) {
            offscreenBitmap->forget();
            offscreenBitmap = nullptr;
            return nullptr;
        }
    }
    offscreen = new COffscreenContext(context, offscreenBitmap, true);
    return offscreen;
}

void GPFControl::CopyOffscreen(CDrawContext* context, long left, long top, long right, long bottom) {
    if (offscreen && context) offscreen->copyFrom(context, CRect(left, top, right, bottom), CPoint(0, 0));
}

CBitmap* GPFControl::GetEditorBackground() const {
    return editor ? editor->GetBackgroundPicture() : nullptr;
}

void GPFControl::BeginEdit() {
    if (control) control->beginEdit();
}

void GPFControl::EndEdit() {
    if (control) control->endEdit();
}

// ---------------------------------------------------------------------------------------------

void GPFDrag::Start(const CPoint& at, float value, bool alt) {
    start = last = where = at;
    startValue = value;
    fine = alt;
    running = true;
}

// The busy mark stays set on return, so it also covers the caller's handling of the step. Without
// the closing EndPass, every later pass would report kBusy. A null context reports kBusy too, but
// leaves the mark alone.
GPFDrag::Step GPFDrag::Follow(CDrawContext* context, bool vertical,
                              const std::function<float()>& restartValue) {
    if (busy || !context) return kBusy;
    busy = true;
    const long buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) {
        running = false;
        return kReleased;
    }
    context->getMouseLocation(where);
    const bool alt = (buttons & kAlt) != 0;
    if (alt != fine) {
        // The restart makes last equal to where, so this pass ends as kStill. If Alt goes down at
        // height 80 in a drag begun at 50, later distances count from 80 and from the value
        // restartValue returns.
        start = last = where;
        startValue = restartValue();
        fine = alt;
    }
    const bool moved = vertical ? where.v != last.v : where != last;
    if (!moved) return kStill;
    last = where;
    return kMoved;
}

// ---------------------------------------------------------------------------------------------

CVirtualControl::CVirtualControl(const CRect& r, CControlListener* l, long t, CBitmap* background)
    : CControl(r, l, t, background) {
    value = 0.f;
}

void CVirtualControl::draw(CDrawContext* context) {
    if (owner) owner->draw(context);
}

// Items pass redrawing to their owner. A multi control gets no owner from its constructor, so it
// takes the CControl branch.
void CVirtualControl::update(CDrawContext* context) {
    if (owner)
        owner->update(context);
    else
        CControl::update(context);
}

CControlItems::CControlItems(CMultiControl* o, const long* tags, long count, const CRect& r,
                             CControlListener* l)
    : owner(o) {
    // The loop starts at 1 because tags[0] belongs to the owner. Tags 5, 6, 7 give two items:
    // index 0 with tag 6 and index 1 with tag 7.
    for (long i = 1; i < count; ++i) {
        auto* item = new CVirtualControl(r, l, tags[i]);
        item->SetOwner(o);
        controls.push_back(item);
    }
}

CControlItems::~CControlItems() {
    for (CVirtualControl* item : controls) item->forget();
}

CControl* CControlItems::GetItem(long index) const {
    return (index >= 0 && index < long(controls.size())) ? static_cast<CControl*>(controls[size_t(index)])
                                                         : owner;
}

CControl* CControlItems::Find(long tag) const {
    for (CVirtualControl* item : controls)
        if (item->getTag() == tag) return item;
    return owner;
}

CMultiControl::CMultiControl(const CRect& r, CControlListener* l, const long* t, long count,
                             CBitmap* background)
    : CVirtualControl(r, l, (t && count > 0) ? t[0] : 0, background) {
    if (t && count > 0) tags.assign(t, t + count);
    // The list is never left empty: without tags it holds the single 0 that the base was also
    // given, and no items are made.
    if (tags.empty()) tags.push_back(0);
    items = new CControlItems(this, tags.data(), long(tags.size()), r, l);
}

CMultiControl::~CMultiControl() {
    delete items;
}

// The control's own tag is tested first, so it wins over an item with the same tag. An unknown tag
// ends at the owner too, and so reads this control's value.
float CMultiControl::GetValueByTag(long t) const {
    if (t == getTag()) return value;
    return items->Find(t)->getValue();
}

void CMultiControl::SetValueByTag(long t, float v) {
    setDirty(true);
    if (t == getTag())
        setValue(v);
    else
        items->Find(t)->setValue(v);
}

float CMultiControl::GetValueAt(long position) const {
    if (position >= 1 && position < long(tags.size())) return items->GetValue(position - 1);
    return value;
}

void CMultiControl::SetValueAt(long position, float v) {
    setDirty(true);
    if (position >= 1 && position < long(tags.size()))
        items->SetValue(position - 1, v);
    else
        setValue(v);
}

// The tag is kept both in the control or item and in the tags list, and both must change together:
// Find compares the former, GetTag reads the latter for positions from 1. Position 2 is item index
// 1. An invalid position is ignored here, whereas SetValueAt falls back to the control itself.
void CMultiControl::SetTagAt(long position, long t) {
    if (position < 0 || position >= long(tags.size())) return;
    if (position == 0)
        setTag(t);
    else
        items->GetItem(position - 1)->setTag(t);
    tags[size_t(position)] = t;
}

void CMultiControl::NotifyItem(CDrawContext* context, long position) {
    // The listener receives the item itself, so GPFControl::valueChanged takes the item's tag and
    // value and reaches that item's parameter.
    if (listener) listener->valueChanged(context, GetItem(position));
}

long CMultiControl::GetTag(long position) const {
    if (position >= 1 && position < long(tags.size())) return tags[size_t(position)];
    return getTag();
}

CControl* CMultiControl::GetItem(long position) {
    if (position >= 1 && position < long(tags.size())) return items->GetItem(position - 1);
    return this;
}

}  // namespace GenericPluginFramework
