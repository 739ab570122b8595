#pragma once
// Loads the device-control library from the program's own folder and looks up its functions.
// Loading from the program's folder, never from the working directory, keeps a file dropped
// into whatever folder the panel was started from from being run.
#include "platform/hid/pembri_api.h"

#include <filesystem>

namespace platform::hid {

struct PembriFunctions {
    PEMBRI_FindDeviceWithID_fn findDeviceWithId = nullptr;
    PEMBRI_GetVendorID_fn getVendorId = nullptr;
    PEMBRI_GetProductID_fn getProductId = nullptr;
    PEMBRI_OpenHIDMonitor_fn openHidMonitor = nullptr;
    PEMBRI_SetMonitorMsg_fn setMonitorMsg = nullptr;
    PEMBRI_HID_Output_Report_Data_fn outputReportData = nullptr;
    // Looked up for completeness; the panel never calls them.
    PEMBRI_CheckDeviceWithID_fn checkDeviceWithId = nullptr;
    PEMBRI_FindDevice_fn findDevice = nullptr;
    PEMBRI_CloseDevice_fn closeDevice = nullptr;
    PEMBRI_CloseHIDMonitor_fn closeHidMonitor = nullptr;
};

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path programFolder();

class PembriLibrary {
public:
    PembriLibrary() = default;
    PembriLibrary(const PembriLibrary&) = delete;
    PembriLibrary& operator=(const PembriLibrary&) = delete;
    ~PembriLibrary() { unload(); }

    // Loads PEMBRI_LIBRARY_FILE_NAME from `folder`. False when the file cannot be loaded or
    // lacks one of the six functions the panel calls (calling a missing one would crash).
    bool load(const std::filesystem::path& folder = programFolder());
    void unload();
    bool loaded() const { return handle_ != nullptr; }
    const PembriFunctions& fn() const { return fn_; }

private:
    void* handle_ = nullptr;
    PembriFunctions fn_;
};

}  // namespace platform::hid
