// The one mapping from a program's parameters to the settings record. The algorithm keeps its
// record with it, one parameter at a time; the editor fills its response snapshot with it, so the
// picture always shows what is heard.
#pragma once

#include <cstdint>

#include "eq/product/TrevkaEQPSettings.h"

namespace GenericPluginFramework {

class GPFVstPreset;

// What MapParameterToSettings did.
enum TrevkaEQMapResult : int32_t {
    kMapSkipped = -1,   // no such parameter, or a non-finite value: the record is untouched
    kMapUnchanged = 0,  // read; a band type equal to the one the record has
    kMapChanged = 1,
};

// Writes what parameter `index` of the program feeds into the record. The right levels are the left
// level minus its difference parameter (parameters 50 and 52 show them but feed nothing), kept
// within the level range. The fixed sections 7-9 take their shapes here and follow loudness, treble
// and the joystick switch.
TrevkaEQMapResult MapParameterToSettings(GPFVstPreset* program, int32_t index, TrevkaEQPSettings& record);

// Every parameter of the program into the record.
void MapProgramToSettings(GPFVstPreset* program, TrevkaEQPSettings& record);

}  // namespace GenericPluginFramework
