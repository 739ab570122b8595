// Routes every mouse-wheel notch of the GUI thread to the kit frame under the pointer, whatever
// window has the focus: the first instance installs one wheel hook for the whole plug-in, the
// last one removes it. Routing as a whole follows one process-wide switch (the editor's
// mouse-wheel preference). The editor derives from it, so every editor counts as one instance.
#pragma once

#include "platform/vstgui/vstgui.h"

#include <cstdint>

namespace Kelmora {

class CMouseWheel {
public:
    CMouseWheel();
    virtual ~CMouseWheel();
    CMouseWheel(const CMouseWheel&) = delete;
    CMouseWheel& operator=(const CMouseWheel&) = delete;

    static void SetEnabled(bool on);
    static bool IsEnabled();
    static int32_t GetInstanceCount();
    static bool IsHookInstalled();

    // One notch (+1 away from the user, -1 towards) over frame at where (frame coordinates):
    // handed to the frame's onWheel while routing is on. True when the frame used it; the notch
    // then goes no further.
    static bool HookProc(CFrame& frame, const CPoint& where, float distance);
};

}  // namespace Kelmora
