// The block kernels of the filter cascade and the saturator. Each runs a whole cascade one sample
// at a time (all sections of a sample before the next sample), which gives exactly the values of
// running each section over the whole block in turn, since a section's sample n depends only on
// its own earlier samples and on sample n of the section before. Interleaving the sections lets
// the processor overlap their recursions instead of waiting on one section's feedback per sample.
#pragma once

#include <cstdint>

#include "eq/product/TrevkaEQP.h"

namespace GenericPluginFramework {

// Runs `count` sections (in order) over one channel's block, in place.
void RunCascadeMono(BiquadSection* const* sections, int count, float* buffer, int32_t frames);

// Runs two channels side by side in the two lanes of a vector register: left[s] over `left` and
// right[s] over `right`. A null entry leaves that channel's sample as it is at that position (the
// section is inactive on that channel). Each lane's arithmetic is the mono kernel's.
void RunCascadeStereo(BiquadSection* const* left, BiquadSection* const* right, int count, float* bufferLeft,
                      float* bufferRight, int32_t frames);

// The saturator over a block in place; answers the largest amount removed (0 when none).
float SaturateBlock(float* buffer, int32_t frames, float lowerKnee, float upperKnee);

}  // namespace GenericPluginFramework
