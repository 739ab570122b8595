/*
 * Drains the recorder's events and turns points into the pointer states that a scripted press
 * plays back.
 */
#include "ControlsFixture.h"

namespace controlstest {

std::vector<std::string> ControlsTest::takeEvents() {
    std::vector<std::string> events;
    events.swap(recorder.events);
    return events;
}

std::vector<headless::PointerState> path(std::initializer_list<CPoint> points, long buttons) {
    std::vector<headless::PointerState> states;
    for (const CPoint& p : points) states.push_back({p, buttons});
    // The mask strips the button bits, making this last state the release.
    if (!states.empty()) states.push_back({states.back().where, buttons & kModifierMask});
    return states;
}

}  // namespace controlstest
