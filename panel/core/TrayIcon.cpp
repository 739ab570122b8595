/*
 * Keeps one notification-area icon in step with a single record, m_notifyData, which Create fills
 * and later calls edit in place. An operation sets the flags for the fields it means, then hands
 * the whole record to the owner's desktop through notify. The added and hidden flags gate the
 * work: calls that change the icon leave it alone and return false until Create has succeeded.
 * Mouse events come back through OnTrayNotification, which opens the menu or toggles the owner
 * window.
 */
#include "panel/core/TrayIcon.h"

#include "panel/core/Resources.h"

#include <algorithm>

namespace panel::core {

using namespace panel::host;

namespace {
// Six four-byte fields and a 64-byte tip make 88, but the struct grows where pointers take eight
// bytes, so the size is fixed here instead of taken with sizeof.
constexpr uint32_t kRecordSize = 88;
}

CTrayIcon::CTrayIcon() = default;

// The result of Create is dropped here; iconAdded() tells the caller whether the icon exists.
CTrayIcon::CTrayIcon(DialogHost* owner, uint32_t callbackMessage, const std::string& tip, int icon,
                     uint32_t id) {
    Create(owner, callbackMessage, tip, icon, id);
    m_bIconHidden = false;
}

// Removal goes through the stored owner pointer, so the owner must still be alive here while an
// icon is added.
CTrayIcon::~CTrayIcon() {
    RemoveIcon();
}

bool CTrayIcon::notify(uint32_t operation) {
    DialogHost* owner = m_notifyData.window;
    return owner && owner->desktop().notifyIcon(operation, m_notifyData);
}

void CTrayIcon::copyTip(const std::string& tip) {
    // The record holds 63 bytes and a terminator; a longer tip is cut.
    m_notifyData.tip.fill('\0');
    // A 70-byte tip copies min(70, 63) = 63 bytes, so the zero at index 63 survives and ends the
    // text that GetTooltipText reads back.
    std::copy_n(tip.begin(), std::min<size_t>(tip.size(), m_notifyData.tip.size() - 1),
                m_notifyData.tip.begin());
}

bool CTrayIcon::Create(DialogHost* owner, uint32_t callbackMessage, const std::string& tip, int icon,
                       uint32_t id) {
    // Just the low byte of the shell version counts: 0x0105 gives 5 and passes, 0x0A03 gives 3 and
    // is refused.
    if (!owner || (owner->desktop().shellVersion() & 0xFF) < 4 || !owner->isWindow()) {
        m_bIconAdded = false;
        return false;
    }
    m_notifyData = NotifyIconData{};
    m_notifyData.size = kRecordSize;
    m_notifyData.window = owner;
    m_notifyData.id = id;
    m_notifyData.icon = icon;
    m_notifyData.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_notifyData.callbackMessage = callbackMessage;
    copyTip(tip);
    m_bIconAdded = notify(NIM_ADD);
    return m_bIconAdded;
}

bool CTrayIcon::RemoveIcon() {
    if (!m_bIconAdded) return false;
    m_notifyData.flags = 0;
    const bool ok = notify(NIM_DELETE);
    // Cleared even when the desktop refuses the deletion, so the destructor does not try a second
    // time.
    m_bIconAdded = false;
    return ok;
}

bool CTrayIcon::HideIcon() {
    if (!m_bIconAdded || m_bIconHidden) return false;
    m_notifyData.flags = NIF_ICON;
    const bool ok = notify(NIM_DELETE);
    // The icon still counts as added while hidden, and the record stays filled, which is what lets
    // ShowIcon put it back.
    m_bIconHidden = true;
    return ok;
}

bool CTrayIcon::ShowIcon() {
    if (!m_bIconAdded || !m_bIconHidden) return false;
    // The deletion in HideIcon dropped the whole icon, so all three fields are marked again; an
    // icon or tip set while hidden is already in the record.
    m_notifyData.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    const bool ok = notify(NIM_ADD);
    m_bIconHidden = false;
    return ok;
}

bool CTrayIcon::MoveToRight() {
    if (!m_bIconAdded) return false;
    // The result is ignored because an icon that is already hidden yields false here, yet ShowIcon
    // can still add it anew.
    HideIcon();
    return ShowIcon();
}

bool CTrayIcon::SetIcon(int icon) {
    if (!m_bIconAdded) return false;
    m_notifyData.flags = NIF_ICON;
    m_notifyData.icon = icon;
    return notify(NIM_MODIFY);
}

bool CTrayIcon::SetIcon(const std::string& resourceName) {
    std::optional<int> icon = findIconByName(resourceName);
    return icon ? SetIcon(*icon) : false;
}

bool CTrayIcon::SetStandardIcon(const std::string& name) {
    std::optional<int> icon = findIconByName(name);
    return icon ? SetIcon(*icon) : false;
}

bool CTrayIcon::SetStandardIcon(unsigned id) {
    return iconExists(static_cast<int>(id)) ? SetIcon(static_cast<int>(id)) : false;
}

int CTrayIcon::GetIcon() const {
    return m_bIconAdded ? m_notifyData.icon : 0;
}

bool CTrayIcon::SetTooltipText(const std::string& text) {
    if (!m_bIconAdded) return false;
    m_notifyData.flags = NIF_TIP;
    copyTip(text);
    return notify(NIM_MODIFY);
}

bool CTrayIcon::SetTooltipText(unsigned stringId) {
    std::optional<std::string> text = loadStringResource(stringId);
    return text ? SetTooltipText(*text) : false;
}

std::string CTrayIcon::GetTooltipText() const {
    return m_bIconAdded ? std::string(m_notifyData.tip.data()) : std::string();
}

bool CTrayIcon::SetNotificationWnd(DialogHost* owner) {
    if (!m_bIconAdded || !owner || !owner->isWindow()) return false;
    m_notifyData.window = owner;
    m_notifyData.flags = 0;
    return notify(NIM_MODIFY);
}

DialogHost* CTrayIcon::GetNotificationWnd() const {
    return m_notifyData.window;
}

intptr_t CTrayIcon::OnTrayNotification(uintptr_t wParam, intptr_t lParam) {
    // One owner may receive events for several icons; wParam carries the icon's id, and 0 tells
    // the caller this event was not handled here.
    if (!m_bIconAdded || wParam != m_notifyData.id) return 0;
    DialogHost* owner = m_notifyData.window;
    if (!owner) return 0;
    const uint16_t mouse = loWord(static_cast<uintptr_t>(lParam));
    if (mouse == WM_RBUTTONUP) {
        // The icon's id doubles as the number of its menu resource, so changing one means changing
        // the other.
        std::optional<MenuResource> menu = loadMenuResource(m_notifyData.id);
        if (!menu || menu->popups.empty()) return 0;
        PopupMenu popup = menu->popups.front();
        if (!popup.items.empty()) popup.items.front().isDefault = true;
        const Point at = owner->desktop().cursorPos();
        owner->setForeground();
        // The chosen command reaches the owner as a command message, as from any menu.
        if (const uint32_t command = owner->desktop().trackPopupMenu(popup, at))
            owner->post(WM_COMMAND, makeWParam(static_cast<uint16_t>(command), 0));
    } else if (mouse == WM_LBUTTONDBLCLK) {
        owner->setForeground();
        owner->showWindow(owner->isWindowVisible() ? SW_HIDE : SW_SHOWNORMAL);
    }
    // Other mouse events for this icon, such as plain movement, also count as handled.
    return 1;
}

}  // namespace panel::core
