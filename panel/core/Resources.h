#pragma once
// The panel's resources: the tray menu and the texts and constants the program shows.
#include "panel/host/Desktop.h"

#include <cstdint>
#include <optional>
#include <string>

namespace panel::core {

inline const std::string g_cstrTitle = "Hestra TM-6 控制面板 v1";
inline const std::string g_strVID = "0c45";
inline const std::string g_strPID = "207D";
inline const std::string kTrayTip = "Hestra控制面板";
inline constexpr uint32_t kTrayCallbackMessage = 0x466;
// Posted to the dialog when a settings file could not be written; the notice is shown from the
// message loop, never inside a command's wait.
inline constexpr uint32_t kSaveNoticeMessage = 0x467;
inline const std::string kSaveNoticeCaption = "警告";
// Followed by the file's path on a line of its own.
inline const std::string kSaveNoticeText = "设置无法保存，下面的文件不能写入：";

// Menu resources by number; 143 is the tray menu: pop-up "菜单" with "退出".
std::optional<host::MenuResource> loadMenuResource(unsigned id);
// Icons that exist: the program's own (128) and the system's standard ones (32512 and up).
bool iconExists(int icon);
// Named icons and string-table texts: the program has none.
std::optional<int> findIconByName(const std::string& name);
std::optional<std::string> loadStringResource(unsigned id);

}  // namespace panel::core
