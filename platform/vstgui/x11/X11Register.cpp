// Registers the X11 backend as the kit's frame and popup-window factory when the plug-in (or
// program) is loaded. Each creator answers null where X11 cannot serve (no display, no parent
// window), and the kit then makes a headless frame.
#include "platform/vstgui/x11/X11Platform.h"

namespace {

const bool registered = [] {
    setPlatformFrameFactory(&x11::createFrame);
    setPopupWindowFactory(&x11::createPopupWindow);
    return true;
}();

}  // namespace
