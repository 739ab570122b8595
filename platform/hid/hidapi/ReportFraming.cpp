#include "platform/hid/hidapi/ReportFraming.h"

#include <algorithm>

namespace platform::hid {

PanelReport frameInputReport(const uint8_t* data, size_t length, bool numberedReports) {
    PanelReport report{};
    if (!data) return report;
    const size_t offset = numberedReports ? 0 : 1;
    std::copy_n(data, std::min(length, report.size() - offset), report.begin() + offset);
    return report;
}

namespace {

// Walks the short items of a report descriptor (long items are skipped whole) and calls
// `visit(prefix, value)` for each until it returns true.
template <typename Visit>
bool walkItems(const uint8_t* d, size_t length, Visit visit) {
    if (!d) return false;
    size_t i = 0;
    while (i < length) {
        const uint8_t prefix = d[i];
        if (prefix == 0xFE) {  // long item: prefix, data size, tag, data
            if (i + 1 >= length) return false;
            i += 3 + static_cast<size_t>(d[i + 1]);
            continue;
        }
        static constexpr size_t kSizes[4] = {0, 1, 2, 4};
        const size_t size = kSizes[prefix & 3];
        if (i + 1 + size > length) return false;
        uint32_t value = 0;
        for (size_t k = 0; k < size; ++k) value |= static_cast<uint32_t>(d[i + 1 + k]) << (8 * k);
        if (visit(static_cast<uint8_t>(prefix & 0xFC), value)) return true;
        i += 1 + size;
    }
    return false;
}

constexpr uint8_t kReportIdTag = 0x84;  // global item "Report ID"

}  // namespace

bool descriptorUsesReportIds(const uint8_t* descriptor, size_t length) {
    return walkItems(descriptor, length, [](uint8_t tag, uint32_t) { return tag == kReportIdTag; });
}

}  // namespace platform::hid
