// The kit's test frame (a recording editor and listener, test pictures) with a recorder of
// double-clicks, for the reverb's controls.
#pragma once

#include "tools/testsupport/KitFixture.h"
#include "reverb/controls/CDoubleClickListener.h"

#include <string>
#include <vector>

namespace controlstest {

struct DoubleClicks : Kelmora::GUI::CDoubleClickListener {
    std::vector<long> tags;
    void OnDoubleClick(CDrawContext*, CControl*, long tag) override { tags.push_back(tag); }
};

class ControlsTest : public kittest::KitTest {
protected:
    // The events recorded since the last call, and forget them.
    std::vector<std::string> takeEvents();
    // The pixel at (x, y) after the frame drew what is dirty.
    CColor pixel(CCoord x, CCoord y) { return host->pixel(x, y); }

    DoubleClicks doubleClicks;
};

// Press at from with buttons, then one held pass at each point, then release where the last
// point lies (the modifiers of the press stay down throughout).
std::vector<headless::PointerState> path(std::initializer_list<CPoint> points, long buttons);

}  // namespace controlstest
