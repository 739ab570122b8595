// Keeps a pair of level faders in step: left L, right R, their difference D, the reference
// difference Dref and the coupled switch C. Coupled, dragging one level moves the other by Dref;
// free (or with Shift), the difference follows the levels.
#pragma once

#include "eq/gpf/gui/GPFMeters.h"

namespace GenericPluginFramework {

class LevCoupling : public GPFCoupledParameters {
public:
    // indices: {L, R, D, Dref, C}.
    LevCoupling(GPFCoupledHorizontalFaders* owner, const int32_t* indices, int32_t count, bool mono);

    GPFCoupledParameters* CloneFor(GPFCoupledHorizontalFaders* control) override;
    void BeginDrag(long tag) override;
    void EndDrag(long tag) override;
    void SetEditing(bool on) override;
    void ValueChanged(CDrawContext* context, long tag, GPFVstPreset* program) override;
    void Sync(CDrawContext* context, GPFVstPreset* program) override;
    void ParameterChanged(GPFParameterBase* parameter, GPFVstPreset* program) override;
    void SetMono(bool on) { mono_ = on; }

    // The coupling rule itself on a program, for a drag of `left` (else the right level) with the
    // Shift key state; writes through `set(position, parameter, plain)`.
    template <class Set>
    static void Apply(GPFVstPreset* program, const int32_t* index, bool draggedLeft, bool shift, bool mono,
                      Set set);

private:
    // Sets the item at position to a plain value unless the parameter already holds that level.
    void SetLevelIfChanged(CDrawContext* context, int32_t position, GPFParameterBase* parameter, float plain);

    bool mono_;
};

}  // namespace GenericPluginFramework
