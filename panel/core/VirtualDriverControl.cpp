// The virtual audio driver: finding its interfaces, enabling the endpoint labels, and sending
// one-byte requests to every stored interface path.
#include "panel/core/ControlIds.h"
#include "panel/core/PembriHidCtlDlg.h"

namespace panel::core {

namespace {
struct Endpoint {
    const char* name;
    int label;
};
constexpr Endpoint kEndpoints[] = {
    {"Zelvo-DRY", idc::kEndpointDry},      {"Zelvo-PLAY", idc::kEndpointPlay},
    {"Zelvo-WET", idc::kEndpointWet},      {"Zelvo-PLAY2", idc::kEndpointPlay2},
    {"Zelvo-MIX", idc::kEndpointMix},      {"Zelvo-MIX2", idc::kEndpointMix2},
    {"Zelvo-RECORD", idc::kEndpointRecord}};
constexpr size_t kNameBytes = 63;  // the property buffer holds 63 bytes and a terminator
constexpr size_t kSendSlots = 7;   // requests go to the first seven paths only
}  // namespace

std::string CPembriHid_CtlDlg::GetDeviceHandle(const platform::vaudio::Guid& interfaceClass) {
    if (interfaceClass.isNull()) return {};
    // Paths of an earlier walk must not outlive the devices they named.
    for (std::string& path : m_strSysPath) path.clear();
    std::unique_ptr<platform::vaudio::DeviceInfoSet> set = m_driver.presentInterfaces(interfaceClass);
    if (!set) return {};
    std::string result;
    for (size_t i = 0; set->hasDevice(i); ++i) {
        std::optional<std::string> name = set->friendlyName(i);
        if (!name) name = set->deviceDescription(i);
        if (name) SetSysFileState(name->substr(0, std::min(name->size(), kNameBytes)));
        std::optional<std::string> path = set->interfacePath(i);
        if (!path || path->empty()) break;
        // The table has eight slots; further devices still light their labels.
        if (i < m_strSysPath.size()) {
            m_strSysPath[i] = *path;
            result = *path;
        }
    }
    return result;
}

int CPembriHid_CtlDlg::SendSysCmd(const uint8_t* data, int length, uint32_t code) {
    for (size_t i = 0; i < kSendSlots; ++i) {
        if (m_strSysPath[i].empty()) return 1;
        std::unique_ptr<platform::vaudio::DeviceFile> file = m_driver.open(m_strSysPath[i]);
        if (!file) return 0;
        if (!file->ioControl(code, data, static_cast<size_t>(length))) return 0;
    }
    return 1;
}

void CPembriHid_CtlDlg::SetSysFileState(const std::string& name) {
    for (const Endpoint& e : kEndpoints)
        if (name == e.name) host_.enable(e.label, true);
}

}  // namespace panel::core
