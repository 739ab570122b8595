/*
 * Loads the device-control library and fills a table of function pointers by name. load() first
 * drops whatever was loaded before, and a failed load leaves both the handle and the table empty.
 */
#include "platform/hid/PembriLibrary.h"

#include <dlfcn.h>

#include <system_error>

namespace platform::hid {

std::filesystem::path programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

namespace {
template <typename Fn>
void lookUp(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(::dlsym(handle, name));
}
}  // namespace

bool PembriLibrary::load(const std::filesystem::path& folder) {
    unload();
    // programFolder() returns an empty path on failure. Joined to it, the file name would have no
    // slash, and dlopen would search the system's library paths.
    if (folder.empty()) return false;
    const std::filesystem::path file = folder / PEMBRI_LIBRARY_FILE_NAME;
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    lookUp(handle_, "PEMBRI_FindDeviceWithID", fn_.findDeviceWithId);
    lookUp(handle_, "PEMBRI_GetVendorID", fn_.getVendorId);
    lookUp(handle_, "PEMBRI_GetProductID", fn_.getProductId);
    lookUp(handle_, "PEMBRI_OpenHIDMonitor", fn_.openHidMonitor);
    lookUp(handle_, "PEMBRI_SetMonitorMsg", fn_.setMonitorMsg);
    lookUp(handle_, "PEMBRI_HID_Output_Report_Data", fn_.outputReportData);
    lookUp(handle_, "PEMBRI_CheckDeviceWithID", fn_.checkDeviceWithId);
    lookUp(handle_, "PEMBRI_FindDevice", fn_.findDevice);
    lookUp(handle_, "PEMBRI_CloseDevice", fn_.closeDevice);
    lookUp(handle_, "PEMBRI_CloseHIDMonitor", fn_.closeHidMonitor);
    // The other four lookups are not checked, so their pointers may be null in a loaded library.
    if (!fn_.findDeviceWithId || !fn_.getVendorId || !fn_.getProductId || !fn_.openHidMonitor ||
        !fn_.setMonitorMsg || !fn_.outputReportData) {
        unload();
        return false;
    }
    return true;
}

void PembriLibrary::unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    // The pointers lead into the library just closed, so they are cleared with the handle.
    fn_ = PembriFunctions{};
}

}  // namespace platform::hid
