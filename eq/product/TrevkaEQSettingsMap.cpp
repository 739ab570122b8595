/*
 * Carries parameter values into the settings record, one index at a time, and reports whether the
 * record was written. MapParameterToSettings turns away missing parameters and non-finite values,
 * gives indexes below 49 to MapBand and handles the global ones itself. Some indexes also read a
 * second parameter of the same program: a level reads its difference, a band type its width. In
 * the record, sections 0 to 6 are the bands and 7 to 9 the fixed sections, with channel 0 left and
 * channel 1 right.
 */
#include "eq/product/TrevkaEQSettingsMap.h"

#include <algorithm>
#include <cmath>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQLevelPairs.h"
#include "eq/product/TrevkaEQParameters.h"

namespace GenericPluginFramework {

namespace {

// The fixed sections' shapes; only their gains and switch come from parameters.
void FillFixedSections(TrevkaEQPSettings& s) {
    // Gains are left alone here, so filling the shapes again does not disturb the treble gain in
    // section 9.
    for (int c = 0; c < 2; ++c) {
        s.section[c][7].frequency = 250.0f, s.section[c][7].width = 0.0f;
        s.type[c][7] = kTypeLowShelf;
        s.section[c][8].frequency = 6000.0f, s.section[c][8].width = 1.0f;
        s.type[c][8] = kTypeHighShelf;
        s.section[c][9].frequency = 4000.0f, s.section[c][9].width = 0.0f;
        s.type[c][9] = kTypeHighShelf;
    }
}

// A right level: the left level minus the difference, within the level range.
float RightLevel(GPFVstPreset* program, int32_t left, int32_t difference) {
    return TrevkaEQRightLevel(program->GetValue(left), program->GetValue(difference));
}

// Splits the index into band and kind: 26 is band 3, kind 5, its left gain. Switches and gains go
// to one channel, while type, frequency and width are written to both. v and rounded are two
// readings of the same parameter.
TrevkaEQMapResult MapBand(GPFVstPreset* program, int32_t index, float v, int32_t rounded,
                          TrevkaEQPSettings& s) {
    const int32_t b = index / kBandKinds;
    switch (index % kBandKinds) {
        case kKindActiveL:
            s.active[0][b] = rounded;
            break;
        case kKindActiveR:
            s.active[1][b] = rounded;
            break;
        case kKindType:
            // Comparing channel 0 is enough, as the next line sets both channels together. An
            // equal type also skips reading the width again.
            if (rounded == s.type[0][b]) return kMapUnchanged;
            s.type[0][b] = s.type[1][b] = rounded;
            // The width's plain value is in the unit of the type: read it again.
            if (GPFParameterBase* width = program->GetParameter(BandParameter(b, kKindWidth))) {
                // Needs its own finite check, because the caller has tested only the type's value.
                const float w = width->GetValue();
                if (std::isfinite(w)) s.section[0][b].width = s.section[1][b].width = w;
            }
            break;
        case kKindFreq:
            s.section[0][b].frequency = s.section[1][b].frequency = v;
            break;
        case kKindWidth:
            s.section[0][b].width = s.section[1][b].width = v;
            break;
        case kKindGainL:
            s.section[0][b].gain = v;
            break;
        case kKindGainR:
            s.section[1][b].gain = v;
            break;
    }
    return kMapChanged;
}

}  // namespace

TrevkaEQMapResult MapParameterToSettings(GPFVstPreset* program, int32_t index, TrevkaEQPSettings& s) {
    GPFParameterBase* parameter = program != nullptr ? program->GetParameter(index) : nullptr;
    if (parameter == nullptr) return kMapSkipped;
    const float v = parameter->GetValue();
    if (!std::isfinite(v)) return kMapSkipped;  // never into the record
    const int32_t rounded = parameter->GetValueRounded();
    if (index < kParamInLeft) return MapBand(program, index, v, rounded, s);
    switch (index) {
        // Either of the two recomputes the pair from the program's current values, so it does not
        // matter which one changes first.
        case kParamInLeft:
        case kParamInDifference:
            s.inLeft = program->GetValue(kParamInLeft);
            s.inRight = RightLevel(program, kParamInLeft, kParamInDifference);
            break;
        case kParamOutLeft:
        case kParamOutDifference:
            s.outLeft = program->GetValue(kParamOutLeft);
            s.outRight = RightLevel(program, kParamOutLeft, kParamOutDifference);
            break;
        case kParamSoftSat:
            s.softSat = rounded;
            break;
        case kParamJoystick:
            s.joystick = rounded;
            for (int c = 0; c < 2; ++c)
                for (int sec = 7; sec < kTrevkaEQSectionCount; ++sec) s.active[c][sec] = rounded;
            break;
        case kParamLoudness:
            // The fixed shapes enter the record only through this case. Mapping treble or the
            // joystick switch alone sets gains or activity but no frequency, width or type.
            FillFixedSections(s);
            s.loudness = v;
            for (int c = 0; c < 2; ++c) s.section[c][7].gain = s.section[c][8].gain = v;
            break;
        case kParamTreble:
            s.treble = v;
            for (int c = 0; c < 2; ++c) s.section[c][9].gain = v;
            break;
        case kParamLink:
            s.link = rounded;
            break;
        default:
            return kMapUnchanged;  // 50, 52 and the editor's own 60-81 feed nothing
    }
    return kMapChanged;
}

// Results are ignored: a skipped parameter leaves the record's earlier field in place, so the
// record should come in with usable values.
void MapProgramToSettings(GPFVstPreset* program, TrevkaEQPSettings& s) {
    for (int32_t i = 0; i < kTrevkaEQParameterCount; ++i) MapParameterToSettings(program, i, s);
}

}  // namespace GenericPluginFramework
