/*
 * Creates a platform window with a kit frame of the same size inside, and shows, places and hides
 * it. The hooks run before the window changes state, so a subclass can still act on the old one.
 * When no window can be made the frame is not created, and showing does nothing.
 */
#include "reverb/editor/CPopupWindowServer.h"

#include "platform/vstgui/BoxPlacement.h"

namespace Kelmora {

CPopupWindowServer::CPopupWindowServer(void* owner, const CRect& size) : AEffGUIEditor(nullptr) {
    rect.left = 0;
    rect.top = 0;
    rect.right = static_cast<VstInt16>(size.width());
    rect.bottom = static_cast<VstInt16>(size.height());
    window = createPopupWindow(owner, long(size.width()), long(size.height()), this);
    if (!window) return;
    systemWindow = window->getSystemWindow();
    frame = new Frame(CRect(0, 0, size.width(), size.height()), window->getSystemWindow(), this);
}

CPopupWindowServer::~CPopupWindowServer() {
    // The member is cleared before the frame is released, so a call coming back meanwhile finds no
    // frame. The window goes after it because the frame was built on its system window.
    CFrame* old = frame;
    frame = nullptr;
    if (old != nullptr) old->forget();
    window.reset();
    systemWindow = nullptr;
}

void CPopupWindowServer::idle() {
    if (window) window->pollEvents();
    AEffGUIEditor::idle();
}

void CPopupWindowServer::Show() {
    if (!window) return;
    OnBeforeShow();
    window->show();
}

void CPopupWindowServer::ShowAt(const CPoint& where) {
    if (!window) return;
    OnBeforeShow();
    window->showAt(where);
}

void CPopupWindowServer::ShowBeside(const CRect& besideOnScreen, const CRect& screen) {
    // The window manager puts a caption above the inside; it has to fit on the screen as well.
    constexpr long kCaptionAllowance = 24;
    // A frame of 300 by 200 is placed as if it were 300 by 224.
    const CPoint outer(rect.right - rect.left, rect.bottom - rect.top + kCaptionAllowance);
    ShowAt(PlaceBeside(besideOnScreen, outer, screen));
}

// The hook runs even without a window.
void CPopupWindowServer::Hide() {
    OnBeforeHide();
    if (window) window->hide();
}

void CPopupWindowServer::SetTitle(const std::string& title) {
    if (window) window->setTitle(title);
}

void CPopupWindowServer::SetFrameBackground(CBitmap* bitmap) {
    if (frame != nullptr) frame->setBackground(bitmap);
}

void CPopupWindowServer::SetWheelEnabled(bool on) {
    if (frame != nullptr) static_cast<Frame*>(frame)->SetWheelEnabled(on);
}

bool CPopupWindowServer::IsWheelEnabled() const {
    return frame != nullptr && static_cast<Frame*>(frame)->IsWheelEnabled();
}

}  // namespace Kelmora
