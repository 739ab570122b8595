// The device-control library RIZOZAVAZIZEZ.dll for real hardware: the PEMBRI_* functions on
// hidapi (hidraw). Only these functions are exported.
#include "platform/hid/hidapi/HidapiBackend.h"
#include "platform/hid/hidapi/PembriDevice.h"
#include "platform/hid/pembri_api.h"

#define PEMBRI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Created on first use; destroyed when the library is unloaded or the process ends, which
// stops the reader thread and closes the device.
platform::hid::PembriDevice& device() {
    static platform::hid::PembriDevice instance(std::make_unique<platform::hid::HidapiBackend>());
    return instance;
}

}  // namespace

PEMBRI_EXPORT int32_t PEMBRI_FindDeviceWithID(uint16_t vendor_id, uint16_t product_id) {
    return device().findDeviceWithId(vendor_id, product_id);
}

PEMBRI_EXPORT int32_t PEMBRI_CheckDeviceWithID(uint16_t vendor_id, uint16_t product_id) {
    return device().checkDeviceWithId(vendor_id, product_id);
}

PEMBRI_EXPORT int32_t PEMBRI_FindDevice(void) {
    return device().findDevice();
}

PEMBRI_EXPORT int32_t PEMBRI_GetVendorID(void) {
    return device().vendorId();
}

PEMBRI_EXPORT int32_t PEMBRI_GetProductID(void) {
    return device().productId();
}

PEMBRI_EXPORT int32_t PEMBRI_OpenHIDMonitor(const PembriMonitorTarget* target) {
    return device().openMonitor(target);
}

PEMBRI_EXPORT int32_t PEMBRI_SetMonitorMsg(uint32_t message) {
    return device().setMonitorMessage(message);
}

PEMBRI_EXPORT int32_t PEMBRI_HID_Output_Report_Data(const uint8_t* data, int32_t length) {
    return device().outputReport(data, length);
}

PEMBRI_EXPORT int32_t PEMBRI_CloseDevice(void) {
    return device().closeDevice();
}

PEMBRI_EXPORT int32_t PEMBRI_CloseHIDMonitor(void) {
    return device().closeMonitor();
}
