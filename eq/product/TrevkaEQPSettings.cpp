/*
 * Builds the flat starting record as a compile-time constant, so it is ready before any dynamic
 * initialisation runs.
 */
#include "eq/product/TrevkaEQPSettings.h"

namespace GenericPluginFramework {

namespace {

constexpr TrevkaEQPSettings MakeFlat() {
    TrevkaEQPSettings s{};
    s.softSat = 1;
    s.link = 1;
    // Entries are frequency, width, gain. The width's unit follows the type below: 1 at 63 Hz is a
    // shelf slope index, 2 at 250 Hz is octaves.
    constexpr TrevkaEQPSection sections[kTrevkaEQSectionCount] = {
        {63, 1, 0},   {250, 2, 0},  {500, 2, 0}, {1500, 2, 0}, {3000, 1, 0},
        {5000, 1, 0}, {8000, 1, 0}, {250, 0, 0}, {6000, 1, 0}, {4000, 0, 0}};
    constexpr int32_t types[kTrevkaEQSectionCount] = {1, 0, 0, 0, 0, 0, 2, 1, 2, 2};
    constexpr int32_t active[kTrevkaEQSectionCount] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kTrevkaEQSectionCount; ++i) {
            s.section[c][i] = sections[i];
            s.type[c][i] = types[i];
            s.active[c][i] = active[i];
        }
    }
    s.name[0] = 'F';
    s.name[1] = 'l';
    s.name[2] = 'a';
    s.name[3] = 't';
    return s;
}

}  // namespace

const TrevkaEQPSettings kTrevkaEQFlatSettings = MakeFlat();

}  // namespace GenericPluginFramework
