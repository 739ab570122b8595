#pragma once

#include <cstdint>

// The early reflections the engine hands to the reverb display: up to 40 pairs of
// arrival time and linear level, then the count of valid pairs.
struct EarlyReflectionList {
    static constexpr int kCapacity = 40;
    struct Reflection {
        float timeMs;
        float level;
    };
    Reflection reflections[kCapacity];
    int32_t count;
};
static_assert(sizeof(EarlyReflectionList) == 324, "shared record layout");
