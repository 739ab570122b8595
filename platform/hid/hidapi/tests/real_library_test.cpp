// The built RIZOZAVAZIZEZ.dll for real hardware, loaded the way the panel loads it.
#include "platform/hid/PembriLibrary.h"
#include "platform/hid/hidapi/HidapiBackend.h"

#include <gtest/gtest.h>

namespace {

void ignore(void*, uint32_t, uintptr_t, const uint8_t*, uint32_t) {}

}  // namespace

TEST(RealPembriLibrary, LoadsAndFindsNothingWhereNoSuchDeviceIsPlugged) {
    platform::hid::PembriLibrary lib;
    ASSERT_TRUE(lib.load(PANEL_OUTPUT_DIR));
    const auto& fn = lib.fn();
    ASSERT_NE(fn.checkDeviceWithId, nullptr);
    ASSERT_NE(fn.closeHidMonitor, nullptr);
    // Identifiers no device carries: nothing is found, nothing can be sent.
    EXPECT_EQ(fn.findDeviceWithId(0xFFFE, 0xFFFD), 0);
    EXPECT_EQ(fn.checkDeviceWithId(0xFFFE, 0xFFFD), 0);
    EXPECT_EQ(fn.getVendorId(), 0);
    const uint8_t report[16] = {};
    EXPECT_EQ(fn.outputReportData(report, 16), 0);
    // Arming the monitor without a device is harmless, and repeating it changes nothing.
    static const PembriMonitorTarget target{nullptr, &ignore};
    EXPECT_EQ(fn.openHidMonitor(&target), 1);
    EXPECT_EQ(fn.openHidMonitor(&target), 1);
    EXPECT_EQ(fn.setMonitorMsg(0x464), 1);
    lib.unload();
    // Loading again after an unload starts from a clean state.
    ASSERT_TRUE(lib.load(PANEL_OUTPUT_DIR));
    EXPECT_EQ(lib.fn().findDeviceWithId(0xFFFE, 0xFFFD), 0);
}

TEST(RealPembriLibrary, ANodeThatCannotBeOpenedIsReportedWithTheReason) {
    // Most often a missing udev rule: the panel waits silently, so the library says why.
    platform::hid::HidapiBackend backend;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(backend.open("/dev/hidraw-not-there"), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("RIZOZAVAZIZEZ.dll: "), std::string::npos) << said;
    EXPECT_NE(said.find("/dev/hidraw-not-there"), std::string::npos) << said;
}
