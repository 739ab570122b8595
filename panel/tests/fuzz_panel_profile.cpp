// INI files in the working folder are outside input: parse and rewrite arbitrary content.
#include "panel/core/PrivateProfile.h"
#include "panel/core/SettingBytes.h"

#include <unistd.h>

#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("fuzz_panel_profile-" + std::to_string(::getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string text = panel::core::getPrivateProfileString(file, "setting", "settingToVoice", "", 128);
    const auto bytes = panel::core::configTextToSettings(text);
    panel::core::packSettings(panel::core::unpackSettings(bytes));
    panel::core::parseDecimal(panel::core::getPrivateProfileString(file, "SETTING", "post", "", 501));
    panel::core::writePrivateProfileString(file, "setting", "CurrentConfig", "2");
    if (panel::core::getPrivateProfileString(file, "setting", "CurrentConfig", "", 128) != "2" &&
        size < 4096) {
        // A write that succeeded must read back (files beyond the size cap refuse the write).
        __builtin_trap();
    }
    return 0;
}
