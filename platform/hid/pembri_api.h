#ifndef PLATFORM_HID_PEMBRI_API_H
#define PLATFORM_HID_PEMBRI_API_H
/*
 * C interface of the device-control library RIZOZAVAZIZEZ.dll. The panel loads the library at
 * run time and looks each function up by name; every function returns a 32-bit int.
 *
 * Input reports reach the panel through a monitor target instead of a window handle: the
 * library calls `deliver` once per report, from any thread, with the message number set by
 * PEMBRI_SetMonitorMsg, a wParam of 254 and the 16 report bytes as they came from the device.
 * The bytes are valid only during the call; the receiver copies them.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PEMBRI_LIBRARY_FILE_NAME "RIZOZAVAZIZEZ.dll"
#define PEMBRI_REPORT_SIZE 16
#define PEMBRI_INPUT_REPORT_WPARAM 254

typedef struct PembriMonitorTarget {
    void* context;
    void (*deliver)(void* context, uint32_t message, uintptr_t wparam, const uint8_t* report,
                    uint32_t length);
} PembriMonitorTarget;

/* Nonzero when a device with these identifiers is present and open for output and monitoring. */
typedef int32_t (*PEMBRI_FindDeviceWithID_fn)(uint16_t vendor_id, uint16_t product_id);
typedef int32_t (*PEMBRI_CheckDeviceWithID_fn)(uint16_t vendor_id, uint16_t product_id);
typedef int32_t (*PEMBRI_FindDevice_fn)(void);
typedef int32_t (*PEMBRI_GetVendorID_fn)(void);
typedef int32_t (*PEMBRI_GetProductID_fn)(void);
/* From now on every input report goes to `target`; the target must outlive the library. */
typedef int32_t (*PEMBRI_OpenHIDMonitor_fn)(const PembriMonitorTarget* target);
typedef int32_t (*PEMBRI_SetMonitorMsg_fn)(uint32_t message);
/* Sends `length` (16) bytes as one output report. */
typedef int32_t (*PEMBRI_HID_Output_Report_Data_fn)(const uint8_t* data, int32_t length);
typedef int32_t (*PEMBRI_CloseDevice_fn)(void);
typedef int32_t (*PEMBRI_CloseHIDMonitor_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
