// The virtual audio driver: enumeration into the path table, endpoint labels, and requests.
#include "PanelTestSupport.h"

namespace panel::test {
namespace {

namespace ioctl = platform::vaudio::ioctl;

class PanelDriver : public PanelFixture {
protected:
    // Interfaces are added in this order, which is also the order of the path table. The name
    // table has nine entries, so count must not exceed 9.
    void addEndpoints(size_t count) {
        static const char* const kNames[] = {"Zelvo-PLAY",  "Zelvo-RECORD", "Zelvo-DRY",
                                             "Zelvo-WET",   "Zelvo-MIX",    "Zelvo-MIX2",
                                             "Zelvo-PLAY2", "Zelvo-EXTRA",  "Zelvo-NINTH"};
        for (size_t i = 0; i < count; ++i) driver.add(kNames[i]);
    }
    std::vector<std::string> pathsReached() {
        std::vector<std::string> paths;
        for (const auto& r : driver.log) paths.push_back(r.path);
        return paths;
    }
    // Calls the handler directly, with no click and no settle, and clears the log first so that
    // pathsReached() shows this request alone.
    void sendStereoMix() {
        driver.log.clear();
        dlg->OnCheck7();
    }
};

TEST_F(PanelDriver, PathTableAndRequestsForThreeSevenAndEightEndpoints) {
    for (size_t count : {3u, 7u, 8u}) {
        SCOPED_TRACE(count);
        driver.interfaces.clear();
        addEndpoints(count);
        start();
        const auto& slots = dlg->sysPaths();
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(slots[i].empty(), i >= count) << i;
        sendStereoMix();
        std::vector<std::string> expected;
        // Requests go to the first seven slots at most: with 8 endpoints the last slot is filled
        // but gets none.
        for (size_t i = 0; i < std::min<size_t>(count, 7); ++i) expected.push_back(driver.interfaces[i].path);
        EXPECT_EQ(pathsReached(), expected);
        dlg.reset();
        host.reset();
    }
}

TEST_F(PanelDriver, LabelsFollowTheExactFriendlyNames) {
    driver.add("Zelvo-PLAY");
    driver.add("Zelvo-Mix");  // differs in case: no label, but its path takes requests
    driver.add("Zelvo-DRY");
    auto& described = driver.add("", "/dev/zelvo/described");
    // Without a friendly name the description is used for the label.
    described.friendlyName.reset();
    described.description = "Zelvo-RECORD";
    start();
    EXPECT_TRUE(enabled(idc::kEndpointPlay));
    EXPECT_TRUE(enabled(idc::kEndpointDry));
    EXPECT_TRUE(enabled(idc::kEndpointRecord));
    EXPECT_FALSE(enabled(idc::kEndpointMix));
    EXPECT_FALSE(enabled(idc::kEndpointWet));
    sendStereoMix();
    EXPECT_EQ(pathsReached().size(), 4u);
    removeDevice();
    host->settle();
    EXPECT_FALSE(enabled(idc::kEndpointPlay));
    EXPECT_FALSE(enabled(idc::kModelLabel));
}

TEST_F(PanelDriver, FailingPathStopsTheRequestThere) {
    addEndpoints(3);
    start();
    driver.interfaces[1].openFails = true;
    driver.log.clear();
    const uint8_t on = 0xFF;
    EXPECT_EQ(dlg->SendSysCmd(&on, 1, ioctl::kStereoMixSwitch), 0);
    // The walk over the paths ends at the first failure: path 0 was served, path 1 failed and path
    // 2 was not tried.
    EXPECT_EQ(pathsReached(), std::vector<std::string>{driver.interfaces[0].path});

    driver.interfaces[1].openFails = false;
    driver.interfaces[1].requestFails = true;
    driver.log.clear();
    EXPECT_EQ(dlg->SendSysCmd(&on, 1, ioctl::kStereoMixSwitch), 0);
    // The refused request is not in the log; the one entry is path 0.
    EXPECT_EQ(pathsReached().size(), 1u);
}

TEST_F(PanelDriver, NoDriverMeansNothingIsSentAndAllIsWell) {
    start();
    EXPECT_TRUE(dlg->deviceOpen());
    const uint8_t on = 0xFF;
    // With no paths there is nothing that could fail, so the result is 1, not the 0 of a failed
    // path.
    EXPECT_EQ(dlg->SendSysCmd(&on, 1, ioctl::kStereoMixSwitch), 1);
    EXPECT_TRUE(driver.log.empty());
    EXPECT_EQ(dlg->GetDeviceHandle(platform::vaudio::Guid{}), "");
}

TEST_F(PanelDriver, NewWalkForgetsPathsOfDevicesThatAreGone) {
    addEndpoints(5);
    start();
    driver.interfaces.resize(2);
    // The call walks the interfaces again and returns the last path it found; slots past the new
    // end are cleared, or requests would still go to three devices that are gone.
    EXPECT_EQ(dlg->GetDeviceHandle(platform::vaudio::kDriverInterfaceClass), driver.interfaces[1].path);
    EXPECT_TRUE(dlg->sysPaths()[2].empty());
    sendStereoMix();
    EXPECT_EQ(pathsReached().size(), 2u);
}

TEST_F(PanelDriver, WalkEndsAtAnInterfaceThatCannotBeHadAndKeepsAtMostEightPaths) {
    addEndpoints(9);
    driver.interfaces[8].path = "/dev/zelvo/ninth";
    start();
    EXPECT_EQ(dlg->sysPaths()[7], driver.interfaces[7].path);  // the ninth is not stored anywhere
    driver.interfaces[2].interfaceFails = true;
    // The walk stops at interface 2, so interfaces 3 and up are not reached though they work, and
    // the last path found is that of interface 1.
    EXPECT_EQ(dlg->GetDeviceHandle(platform::vaudio::kDriverInterfaceClass), driver.interfaces[1].path);
    EXPECT_TRUE(dlg->sysPaths()[2].empty());
}

}  // namespace
}  // namespace panel::test
