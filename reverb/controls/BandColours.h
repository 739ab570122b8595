// The colours of the three decay bands, shared by the frequency and the reverb display:
// a translucent fill and an opaque outline per band, low to high.
#pragma once

#include "platform/vstgui/CColor.h"

namespace Kelmora::GUI {

inline constexpr CColor kBandFill[3] = {{50, 50, 50, 100}, {128, 128, 128, 100}, {210, 210, 210, 100}};
inline constexpr CColor kBandOutline[3] = {{70, 70, 70, 255}, {135, 135, 135, 255}, {240, 240, 240, 255}};

}  // namespace Kelmora::GUI
