/*
 * Pins the numeric control codes, the empty answers of the system back end, and the simulator's
 * path from a scripted interface through open and ioControl to the log.
 */
#include "platform/vaudio/SimulatedDriver.h"

#include <gtest/gtest.h>

namespace pv = platform::vaudio;

TEST(VirtualAudioDriver, ControlCodesFollowTheDeviceTypeRule) {
    // Worked through: 0x22 << 16 is 0x220000 and 0x803 << 2 is 0x200C, with access and method both
    // 0, which gives 0x22200C. The next function number adds 4.
    EXPECT_EQ(pv::ioctl::kMusicVolume, 0x22200Cu);
    EXPECT_EQ(pv::ioctl::kAuxVolume, 0x222010u);
    EXPECT_EQ(pv::ioctl::kDryVolume, 0x222014u);
    EXPECT_EQ(pv::ioctl::kWetVolume, 0x222018u);
    EXPECT_EQ(pv::ioctl::kRecordVolume, 0x22201Cu);
    EXPECT_EQ(pv::ioctl::kStereoMixSwitch, 0x222020u);
    EXPECT_EQ(pv::ioctl::kAuxMixSwitch, 0x222024u);
}

TEST(VirtualAudioDriver, SystemBackEndFindsNoDriver) {
    pv::SystemDriverAccess system;
    auto set = system.presentInterfaces(pv::kDriverInterfaceClass);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->hasDevice(0));
    EXPECT_EQ(system.open("/dev/null"), nullptr);
    EXPECT_TRUE(pv::Guid{}.isNull());
    EXPECT_FALSE(pv::kDriverInterfaceClass.isNull());
}

TEST(VirtualAudioDriver, SimulatorLogsRequestsAndHonoursFailureSwitches) {
    pv::SimulatedDriver sim;
    sim.add("Zelvo-PLAY");
    sim.add("Zelvo-MIX").requestFails = true;
    auto set = sim.presentInterfaces(pv::kDriverInterfaceClass);
    ASSERT_TRUE(set->hasDevice(1));
    EXPECT_FALSE(set->hasDevice(2));
    EXPECT_EQ(set->friendlyName(0), "Zelvo-PLAY");
    // A foreign class gives a set without devices, not null, so the result can be dereferenced
    // here.
    EXPECT_FALSE(sim.presentInterfaces(pv::Guid{})->hasDevice(0));

    const uint8_t byte = 0xAA;
    EXPECT_TRUE(sim.open("/dev/zelvo/Zelvo-PLAY")->ioControl(pv::ioctl::kMusicVolume, &byte, 1));
    EXPECT_FALSE(sim.open("/dev/zelvo/Zelvo-MIX")->ioControl(pv::ioctl::kMusicVolume, &byte, 1));
    EXPECT_EQ(sim.open("/dev/zelvo/none"), nullptr);
    // Two requests reached an opened file, but the one on Zelvo-MIX was refused and left no entry.
    ASSERT_EQ(sim.log.size(), 1u);
    EXPECT_EQ(sim.log[0], (pv::SimulatedDriver::Request{"/dev/zelvo/Zelvo-PLAY", 0x22200C, {0xAA}}));
}
