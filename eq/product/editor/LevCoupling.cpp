#include "eq/product/editor/LevCoupling.h"

#include <cmath>

#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFVstEditor.h"

namespace GenericPluginFramework {

namespace {
enum { kL = 0, kR = 1, kD = 2, kDref = 3, kC = 4 };

// Levels pass through the level scaler on their way to the parameter and back, which keeps a plain
// value only to about 1e-5 dB; values closer than this are the same level. Comparing normalized
// values instead made every redraw report the unchanged level to the host again.
constexpr float kSameLevel = 1e-3f;

float Clamped(GPFParameterBase* p, float plain) {
    return std::fmin(std::fmax(plain, p->GetMin()), p->GetMax());
}

// The normalized form of a plain value, without touching the parameter (a trial SetValue would mark
// it changed and make every control bound to it redraw).
float NormalizedOf(GPFParameterBase* p, float plain) {
    if (auto* scaled = dynamic_cast<GPFStdParameter<float>*>(p))
        return scaled->PlainToNormalized(Clamped(p, plain));
    const float span = p->GetMax() - p->GetMin();
    return span != 0.0f ? (Clamped(p, plain) - p->GetMin()) / span : 0.0f;
}
}  // namespace

LevCoupling::LevCoupling(GPFCoupledHorizontalFaders* owner, const int32_t* indices, int32_t count, bool mono)
    : GPFCoupledParameters(owner, indices, count), mono_(mono) {}

GPFCoupledParameters* LevCoupling::CloneFor(GPFCoupledHorizontalFaders* control) {
    return new LevCoupling(control, indices.data(), GetCount(), mono_);
}

void LevCoupling::BeginDrag(long) {
    if (!owner) return;
    // Through the editor, which merges these with the handle's own gesture of the same index.
    if (GPFVstEditor* editor = owner->GetEditor()) {
        // The partner level follows a coupled drag: its changes belong to the gesture as well.
        editor->beginEdit(GetIndex(kL));
        editor->beginEdit(GetIndex(kR));
        editor->beginEdit(GetIndex(kD));
    }
    SetEditing(true);
}

void LevCoupling::EndDrag(long) {
    if (!owner) return;
    if (GPFVstEditor* editor = owner->GetEditor()) {
        editor->endEdit(GetIndex(kL));
        editor->endEdit(GetIndex(kR));
        editor->endEdit(GetIndex(kD));
    }
    SetEditing(false);
}

void LevCoupling::SetEditing(bool on) {
    if (!owner) return;
    if (GPFParameterBase* d = owner->GetItemParameter(PositionOfTag(GetIndex(kD)))) d->SetAux1(on ? 1 : 0);
}

template <class Set>
void LevCoupling::Apply(GPFVstPreset* program, const int32_t* index, bool draggedLeft, bool shift, bool mono,
                        Set set) {
    GPFParameterBase* l = program->GetParameter(index[kL]);
    GPFParameterBase* r = program->GetParameter(index[kR]);
    GPFParameterBase* d = program->GetParameter(index[kD]);
    if (!l || !r || !d) return;
    GPFParameterBase* dref = program->GetParameter(index[kDref]);
    GPFParameterBase* c = program->GetParameter(index[kC]);
    bool coupled = c != nullptr && c->GetNormalized() > 0.5f;
    if (shift) coupled = !coupled;
    if (coupled) {
        const float reference = dref ? dref->GetValue() : 0.0f;
        if (draggedLeft)
            set(kR, r, mono ? l->GetValue() : l->GetValue() - reference);
        else
            set(kL, l, mono ? r->GetValue() : r->GetValue() + reference);
        set(kD, d, l->GetValue() - r->GetValue());
        return;
    }
    if (mono && !draggedLeft) set(kL, l, r->GetValue());
    const float difference = mono ? 0.0f : l->GetValue() - r->GetValue();
    set(kD, d, difference);
    if (dref) set(kDref, dref, difference);
}

void LevCoupling::SetLevelIfChanged(CDrawContext* context, int32_t position, GPFParameterBase* parameter,
                                    float plain) {
    const float target = Clamped(parameter, plain);
    if (std::fabs(target - parameter->GetValue()) <= kSameLevel) return;
    SetValueByIndex(position, NormalizedOf(parameter, target));
    NotifyByIndex(context, position);
}

void LevCoupling::ValueChanged(CDrawContext* context, long tag, GPFVstPreset* program) {
    if (!owner || !program) return;
    const bool shift = context != nullptr && (context->getMouseButtons() & kShift) != 0;
    Apply(program, indices.data(), tag == GetIndex(kL), shift, mono_,
          [&](int position, GPFParameterBase* parameter, float plain) {
              SetLevelIfChanged(context, position, parameter, plain);
          });
}

void LevCoupling::Sync(CDrawContext*, GPFVstPreset* program) {
    if (!owner || !program) return;
    GPFParameterBase* l = program->GetParameter(GetIndex(kL));
    GPFParameterBase* r = program->GetParameter(GetIndex(kR));
    GPFParameterBase* d = program->GetParameter(GetIndex(kD));
    if (!l || !r || !d) return;
    // The right level heard is the left one less the difference (a left level set by the host
    // moves it). The handle and the parameter catch up with it as a host value would arrive: this
    // runs when the pair is drawn or pressed, and nobody changed a level, so the host is not told.
    const float target = Clamped(r, mono_ ? l->GetValue() : l->GetValue() - d->GetValue());
    if (std::fabs(target - r->GetValue()) <= kSameLevel) return;
    const float normalized = NormalizedOf(r, target);
    GPFVstEditor* editor = owner->GetEditor();
    if (GPFAudioEffectX* effect = editor ? editor->GetFrameworkEffect() : nullptr)
        effect->setOwnParameter(GetIndex(kR), normalized);
    SetValueByIndex(kR, normalized);
}

void LevCoupling::ParameterChanged(GPFParameterBase* parameter, GPFVstPreset* program) {
    if (!parameter || !program || parameter->GetIndex() != GetIndex(kD) || parameter->GetAux1() != 0) return;
    if (GPFParameterBase* dref = program->GetParameter(GetIndex(kDref)))
        dref->SetValue(parameter->GetValue());
}

}  // namespace GenericPluginFramework
