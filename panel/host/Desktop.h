#pragma once
// What the dialog host asks of the desktop it runs on: message boxes, the notification area,
// pop-up menus and the cursor. A front end implements it with real widgets; tests record.
#include "panel/host/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace panel::host {

class DialogHost;

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    uint32_t type = 0;
    bool owned = false;  // shown over the program's window (else without an owner)
};

struct MenuItem {
    uint32_t command = 0;
    std::string text;
    bool isDefault = false;  // drawn bold
};

struct PopupMenu {
    std::string text;
    std::vector<MenuItem> items;
};

// A menu resource: a bar of pop-ups.
struct MenuResource {
    std::vector<PopupMenu> popups;
};

inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_MODIFY = 1;
inline constexpr uint32_t NIM_DELETE = 2;
inline constexpr uint32_t NIF_MESSAGE = 1;
inline constexpr uint32_t NIF_ICON = 2;
inline constexpr uint32_t NIF_TIP = 4;

// The notification-icon record in its first form: 88 bytes on the original platform.
struct NotifyIconData {
    uint32_t size = 0;
    DialogHost* window = nullptr;
    uint32_t id = 0;
    uint32_t flags = 0;
    uint32_t callbackMessage = 0;
    int icon = 0;  // icon resource number; 0 = none
    std::array<char, 64> tip{};
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // Version of the shell; below 4 there is no notification area.
    virtual int shellVersion() { return 5; }
    virtual bool notifyIcon(uint32_t operation, const NotifyIconData& data) { return true; }
    // Shows `menu` at `at` and returns the chosen command, 0 when none was chosen.
    virtual uint32_t trackPopupMenu(const PopupMenu& menu, Point at) { return 0; }
    virtual Point cursorPos() { return {}; }
};

}  // namespace panel::host
