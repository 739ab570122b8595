// The X11 backend of the kit, as the kit core sees it (no Xlib here): frames as child windows of
// the window a host hands to effEditOpen, and top-level popup windows. Each creator answers null
// when there is no X display or the parent is not a window of it; the caller then falls back to
// the headless backend.
#pragma once

#include "platform/vstgui/CPlatform.h"

#include <memory>

class CFrame;

namespace x11 {

std::unique_ptr<IPlatformFrame> createFrame(CFrame& frame, void* parentWindow);
std::unique_ptr<IPlatformPopupWindow> createPopupWindow(void* ownerWindow, long width, long height,
                                                        IPopupWindowListener* listener);

}  // namespace x11
