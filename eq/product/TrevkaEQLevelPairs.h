// The two level pairs (input and output): a left level, a right level and their difference. The
// right channel is heard at the left level less the difference, and the right level parameter
// always names that level, so that a host reading it sees the level in effect.
#pragma once

#include <cstdint>

namespace GenericPluginFramework {

class GPFAudioEffectX;
class GPFVstPreset;

struct TrevkaEQLevelPair {
    int32_t left;
    int32_t right;
    int32_t difference;
};

// The pair a level or difference parameter belongs to; null for any other index.
const TrevkaEQLevelPair* TrevkaEQLevelPairOf(int32_t index);

// The right level heard: the left level less the difference, within the level range (a difference
// of up to ±112 dB could otherwise raise the right channel by over 100 dB).
float TrevkaEQRightLevel(float left, float difference);

// Levels pass through the level scale on their way to a host value and back, which keeps a plain
// value to about 1e-5 dB (and reads the bottom position as -96 dB, -96 dB as a position just above
// it): levels closer than this are one level.
inline constexpr float kTrevkaEQSameLevel = 1e-3f;

// Whether a right level names the level heard, within the tolerance: a host's set of such a right
// level changes nothing else (the difference stays).
bool TrevkaEQNamesLevelHeard(float right, float left, float difference);

// Whether two host values of a level or difference parameter are one level (within the tolerance);
// for any other index, whether they are equal. Reads only.
bool TrevkaEQSameLevelValue(GPFAudioEffectX& effect, int32_t index, float a, float b);

// While the editor's fader pair is being edited (the difference's first auxiliary flag) the pair
// writes its right level and difference itself: a left or right level set then moves nothing else.
bool TrevkaEQPairBeingEdited(GPFVstPreset* program, const TrevkaEQLevelPair& pair);

// After the pair's left level or difference changed: the right level parameter takes the level
// heard, unless it names it already (so a value a host set reads back as it set it).
void TrevkaEQShowRightLevel(GPFVstPreset* program, const TrevkaEQLevelPair& pair, float heard);

// The parameters a set of `index` moves: a left level or a difference the right level, a right level
// the difference (at most two, into `followers`); their count.
int32_t TrevkaEQLevelFollowers(int32_t index, int32_t* followers);

// The host value parameter `index` will read once the values posted to the effect for its pair are
// applied (in index order: left, right, difference), when posted values of the other parameters of
// the pair move it; false when none does. Reads only: for getParameter on any thread.
bool TrevkaEQMovedLevelReading(GPFAudioEffectX& effect, int32_t index, float* value);

}  // namespace GenericPluginFramework
