/*
 * Declares the owner of one tray icon, made of a desktop record and two state flags. Create has to
 * succeed before the setters take effect, and destruction removes the icon again.
 */
#pragma once
// One icon in the desktop's notification area for a window: a right click opens the tray menu,
// a double click shows or hides the window.
#include "panel/host/DialogHost.h"

#include <string>

namespace panel::core {

class CTrayIcon {
public:
    CTrayIcon();
    CTrayIcon(host::DialogHost* owner, uint32_t callbackMessage, const std::string& tip, int icon,
              uint32_t id);
    virtual ~CTrayIcon();
    // A copy would hold the same window and id, and whichever object died first would delete the
    // icon of the other.
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    bool Create(host::DialogHost* owner, uint32_t callbackMessage, const std::string& tip, int icon,
                uint32_t id);
    bool RemoveIcon();
    bool HideIcon();
    bool ShowIcon();
    bool MoveToRight();

    bool SetIcon(int icon);
    bool SetIcon(const std::string& resourceName);
    // Passes the number on unchecked, whereas SetStandardIcon(unsigned) first asks whether such an
    // icon exists.
    bool SetIconById(unsigned id) { return SetIcon(static_cast<int>(id)); }
    bool SetStandardIcon(const std::string& name);
    bool SetStandardIcon(unsigned id);
    int GetIcon() const;

    bool SetTooltipText(const std::string& text);
    bool SetTooltipText(unsigned stringId);
    std::string GetTooltipText() const;

    bool SetNotificationWnd(host::DialogHost* owner);
    host::DialogHost* GetNotificationWnd() const;

    virtual intptr_t OnTrayNotification(uintptr_t wParam, intptr_t lParam);

    bool iconAdded() const { return m_bIconAdded; }
    bool iconHidden() const { return m_bIconHidden; }
    const host::NotifyIconData& notifyData() const { return m_notifyData; }

private:
    bool notify(uint32_t operation);
    void copyTip(const std::string& tip);

    // Stays true while the icon is hidden; ShowIcon and HideIcon need it set.
    bool m_bIconAdded = false;
    bool m_bIconHidden = false;
    host::NotifyIconData m_notifyData{};
};

}  // namespace panel::core
