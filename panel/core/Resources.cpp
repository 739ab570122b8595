/*
 * Answers resource lookups from constants in the code, so a number it doesn't know, or any name or
 * string-table request, gets an empty or false result.
 */
#include "panel/core/Resources.h"

#include "panel/core/ControlIds.h"

namespace panel::core {

std::optional<host::MenuResource> loadMenuResource(unsigned id) {
    if (id != idc::kTrayIconId) return std::nullopt;
    host::MenuResource menu;
    menu.popups.push_back(host::PopupMenu{"菜单", {host::MenuItem{idc::kExitCommand, "退出", false}}});
    return menu;
}

bool iconExists(int icon) {
    // Both ends of the range count, which makes seven standard icons.
    return icon == idc::kMainIcon || (icon >= 32512 && icon <= 32518);
}

std::optional<int> findIconByName(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> loadStringResource(unsigned) {
    return std::nullopt;
}

}  // namespace panel::core
