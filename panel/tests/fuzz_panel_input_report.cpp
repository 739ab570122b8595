// Input reports come from a USB device: any 16 bytes (and any message parameters) must be safe.
#include "panel/core/Protocol.h"
#include "panel/core/SettingBytes.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Input shorter than 16 bytes is padded with zeros and longer input is cut, so 3 bytes give a
    // report that ends in 13 zeros.
    uint8_t memory[16] = {};
    std::memcpy(memory, data, size < 16 ? size : 16);
    const panel::core::Report b = panel::core::unpackInputReport(memory);
    if (panel::core::isStatusReport(b)) {
        const auto settings = panel::core::statusSettings(b);
        panel::core::SettingBytes d;
        std::copy(settings.begin(), settings.end(), d.begin());
        panel::core::settingsToConfigText(panel::core::packSettings(panel::core::unpackSettings(d)));
    }
    const auto reply = panel::core::replyBytes(b);
    (void)panel::core::checksum8(reply.data(), 9);
    // The text parser gets the whole input, not the 16 bytes above, with its length passed because
    // data has no closing zero.
    panel::core::configTextToSettings(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
