// The equalizer's 15 factory programs, written as the texts the editor shows and parsed by the
// parameters themselves.
#pragma once

#include <cstdint>

namespace GenericPluginFramework {

class GPFVstPreset;

constexpr int32_t kTrevkaEQFactoryProgramCount = 15;

// The program's name and its texts for parameters 0 to 57.
struct TrevkaEQFactoryTexts {
    const char* name;
    char text[58][16];
};
TrevkaEQFactoryTexts TrevkaEQFactoryProgram(int32_t number);

// Applies factory program `number` to `working` (text by text, in index order: a text its
// parameter cannot read leaves the value the program had before) and names it.
void ApplyTrevkaEQFactoryProgram(GPFVstPreset& working, int32_t number);

}  // namespace GenericPluginFramework
