// Popup menus of the X11 backend: override-redirect windows under a pointer and keyboard grab,
// cascading submenus, check and radio marks, separators, greyed items, keyboard navigation,
// placement kept on the screen and scrolling for menus taller than the screen.
#pragma once

#include "platform/vstgui/CPlatform.h"
#include "platform/vstgui/x11/X11Connection.h"

namespace x11 {

class Frame;

class MenuPresenter : public IMenuPresenter {
public:
    explicit MenuPresenter(Frame& frame) : frame(frame) {}
    long track(CMenuPopup& root, const CPoint& whereInFrame, CMenuObserver& observer) override;

private:
    Frame& frame;
};

}  // namespace x11
