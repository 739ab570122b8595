// Test pictures for the framework's GUI tests and a headless frame to show menus and dialogs in.
#pragma once

#include "platform/vstgui/headless/HeadlessFrame.h"
#include "platform/vstgui/vstgui.h"

namespace gpftest {

// Picture ids registered by registerGuiPictures.
enum : long {
    kBackground = 7001,   // 200 x 100, grey
    kBackground2 = 7002,  // 240 x 120, dark grey
    kStrip = 7003,        // 20 x 80: four 20-pixel frames, black, dark, light, white
    kTwoState = 7004,     // 20 x 20: off (blue) above on (green)
    kHandle = 7005,       // 10 x 6, red
    kTextBack = 7006,     // 60 x 16, white
    kMeterLit = 7007,     // 100 x 6, green
    kMeterDark = 7008,    // 100 x 6, black
    kMissing = 7999       // never registered
};

void registerGuiPictures();

}  // namespace gpftest
