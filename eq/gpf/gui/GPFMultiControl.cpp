/*
 * Lets one control serve several parameters, one per item, with each item's tag used as its
 * parameter index. Registering enters the control in the editor's connection list once per tag, so
 * a change to one of these parameters arrives at UpdateFromParameter, which refreshes the items
 * together. In the other direction a click either resets the items or goes on to MouseControl, and
 * a typed value passes through EditValue into the parameter and from there back to the item.
 */
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFStandardControls.h"

namespace GenericPluginFramework {

GPFMultiControl::GPFMultiControl(const CRect& r, const long* t, long count, CBitmap* background)
    : GPFControl(), CMultiControl(r, nullptr, t, count, background) {
    setListener(this);
    for (long i = 1; i < GetCount(); ++i) GetItem(i)->setListener(this);
    resetValues.assign(size_t(GetCount()), 0.5f);
}

GPFMultiControl::~GPFMultiControl() {
    // One registration per further tag; the base removes the one under the own tag.
    if (list && registeredTags)
        for (long i = 1; i < GetCount(); ++i) list->RemoveControl(this);
}

int32_t GPFMultiControl::Register(GPFVstEditor* e) {
    if (!e || Attach(e, this) != 1) return 0;
    if (e->AddControl(this) != 1) return 0;
    // The editor call has already entered the control under its own tag, so a control with three
    // tags gets two more entries here. registeredTags is set only after them, because the
    // destructor uses it to decide whether to take these extra entries out again.
    for (long i = 1; i < GetCount(); ++i) list->AddControl(this, int32_t(GetTag(i)));
    registeredTags = true;
    return 1;
}

GPFParameterBase* GPFMultiControl::GetItemParameter(long index) const {
    if (index < 0 || index >= GetCount() || !list) return nullptr;
    GPFVstPreset* program = list->GetCurrentPreset();
    return program ? program->GetParameter(int32_t(GetTag(index))) : nullptr;
}

void GPFMultiControl::FormatItemValue(GPFParameterBase* parameter, char* text, float plain) {
    FormatFor(parameter, text, plain, 0.f);
}

float GPFMultiControl::ParseItemText(GPFParameterBase* parameter, const char* text) {
    return ParseFor(parameter, text, parameter ? parameter->GetNormalized() : 0.f);
}

void GPFMultiControl::draw(CDrawContext* context) {
    DrawControl(context);
    setDirty(false);
}

void GPFMultiControl::mouse(CDrawContext* context, CPoint& where, long) {
    if (OnMouseDown(context, where) != 0) return;
    MouseControl(context, where);
}

void GPFMultiControl::update(CDrawContext* context) {
    if (isDirty()) draw(context);
}

int32_t GPFMultiControl::OnMouseDown(CDrawContext* context, CPoint& where) {
    // The reset click is the items' own: each item once, to its own reset value (the single-tag
    // reset of the base would first send item 0 its never-set common reset value).
    if (!context || PressButtons() != kResetClick || !mouseEnabled)
        return GPFControl::OnMouseDown(context, where);
    for (long i = 0; i < GetCount(); ++i) {
        GPFParameterBase* parameter = GetItemParameter(i);
        if (!parameter || parameter->TestFlags(kGPFParamNoReset)) continue;
        parameter->SetAux2(0);
        SetValueAt(i, resetValues[size_t(i)]);
        NotifyItem(context, i);
    }
    // The click counts as handled even if every item was skipped, so mouse does not go on to
    // MouseControl with it.
    return 1;
}

int32_t GPFMultiControl::EditValue(CDrawContext* context, CPoint& where) {
    const long item = ItemAt(context, where);
    if (item < 0 || item >= GetCount()) return 0;
    GPFParameterBase* parameter = GetItemParameter(item);
    if (!parameter) return 0;
    char text[kGPFTextSize] = {};
    FormatItemValue(parameter, text, parameter->GetValue());
    // When the box returns false the parameter stays as it was, but the result is still 1 because
    // the click did hit an item. 0 is kept for a miss or an item without a parameter.
    if (!RunEntryBox(context, where, 1, "888.888", text)) return 1;
    // Must be read before SetValue below, since ParameterFromControl is given the value from
    // before the edit.
    const float before = parameter->GetVstValue();
    const float held = parameter->GetValue();
    // A refused or unchanged text changes nothing: a value passed on again through the control
    // may come back a little different.
    const float typed = ParseItemText(parameter, text);
    if (typed == held) return 1;
    parameter->SetValue(typed);
    // The item takes the value read back from the parameter, not the typed number, so both agree
    // whatever SetValue made of it.
    GetItem(item)->setValue(parameter->GetNormalized());
    parameter->SetChanged(true);
    ParameterFromControl(context, GetItem(item), int32_t(GetTag(item)), before);
    return 1;
}

// The parameter only selects the preset, its own one before the current one; every item with a
// parameter there is then refreshed. A null parameter still refreshes from the current preset and
// marks the control dirty, but gives 0.
int32_t GPFMultiControl::UpdateFromParameter(GPFParameterBase* parameter) {
    GPFVstPreset* program = parameter ? parameter->GetOwner() : nullptr;
    if (!program && list) program = list->GetCurrentPreset();
    if (program) {
        for (long i = 0; i < GetCount(); ++i) {
            if (GPFParameterBase* p = program->GetParameter(int32_t(GetTag(i)))) {
                GetItem(i)->setValue(p->GetNormalized());
                // -1 lies outside the normalized range, so the old value cannot equal the one just
                // set.
                GetItem(i)->setOldValue(-1.f);
            }
        }
    }
    setDirty(true);
    return parameter ? 1 : 0;
}

// index is a tag here, while GetItemResetValue takes an item position. The first item with that
// tag gets the value, and an unknown tag changes nothing.
void GPFMultiControl::SetResetValue(float v, int32_t index) {
    for (long i = 0; i < GetCount(); ++i) {
        if (GetTag(i) == index) {
            resetValues[size_t(i)] = v;
            return;
        }
    }
}

float GPFMultiControl::GetItemResetValue(long position) const {
    return (position >= 0 && position < long(resetValues.size())) ? resetValues[size_t(position)] : 0.5f;
}

}  // namespace GenericPluginFramework
