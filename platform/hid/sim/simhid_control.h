#ifndef PLATFORM_HID_SIM_SIMHID_CONTROL_H
#define PLATFORM_HID_SIM_SIMHID_CONTROL_H
/*
 * Script interface of the simulated device, exported by the simulator build of
 * RIZOZAVAZIZEZ.dll next to the PEMBRI_* functions. Tests open the same file and look these
 * up, so they steer the very instance the panel has loaded.
 *
 * The simulated interface keeps 8 setting bytes. It answers command 0x41/1 with the bytes and
 * command 0x60 by storing them, as a real interface does, unless the reply mode says otherwise.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum SimHidReplyMode {
    SIMHID_REPLY_NORMAL = 0,
    SIMHID_REPLY_SILENT = 1,       /* no reply at all */
    SIMHID_REPLY_HOLD = 2,         /* replies wait until SIMHID_ReleaseHeld (a late answer) */
    SIMHID_REPLY_BAD_CHECKSUM = 3, /* last reply byte off by one */
    SIMHID_REPLY_WRONG_CODE = 4    /* reply code byte that matches no request */
};

typedef void (*SIMHID_Reset_fn)(void);
typedef void (*SIMHID_SetPresent_fn)(int present);
typedef void (*SIMHID_SetSettings_fn)(const uint8_t settings[8]);
typedef void (*SIMHID_GetSettings_fn)(uint8_t settings[8]);
typedef void (*SIMHID_SetReplyMode_fn)(int mode);
/* The next `count` commands get no reply (then the reply mode applies again). */
typedef void (*SIMHID_IgnoreNext_fn)(int count);
/* Delivers every held reply; returns how many. */
typedef int (*SIMHID_ReleaseHeld_fn)(void);
/* Sends a status report with the current setting bytes. */
typedef void (*SIMHID_SendStatusReport_fn)(void);
/* Sends 16 report bytes b0..b15 (logical order) with the given wParam. */
typedef void (*SIMHID_SendRawReport_fn)(const uint8_t report[16], uintptr_t wparam);
/* Output reports received so far (commands and acknowledgements), oldest first. */
typedef int (*SIMHID_OutputCount_fn)(void);
typedef int (*SIMHID_GetOutput_fn)(int index, uint8_t report[16]);
typedef void (*SIMHID_ClearOutputs_fn)(void);
/* How often a PEMBRI_* function was called, by its name. */
typedef int (*SIMHID_CallCount_fn)(const char* function_name);

#ifdef __cplusplus
}
#endif

#endif
