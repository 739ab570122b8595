/*
 * Checks the mapping of udev actions alone, then starting and stopping the monitor against the
 * machine's own udev.
 */
#include "platform/hid/hidapi/HidHotplugMonitor.h"

#include <gtest/gtest.h>

using platform::hid::HidHotplugMonitor;
using platform::hid::HotplugEvent;
using platform::hid::hotplugEventForAction;

TEST(HidHotplugMonitor, OnlyAddAndRemoveAreEvents) {
    EXPECT_EQ(hotplugEventForAction("add"), HotplugEvent::Arrival);
    EXPECT_EQ(hotplugEventForAction("remove"), HotplugEvent::Removal);
    // The match is exact and case-sensitive, so "ADD" and an empty action give no event.
    for (const char* other : {"change", "bind", "unbind", "move", "online", "", "ADD"})
        EXPECT_EQ(hotplugEventForAction(other), std::nullopt) << other;
}

TEST(HidHotplugMonitor, StartsOnceAndStopsPromptly) {
    int events = 0;
    HidHotplugMonitor monitor([&](HotplugEvent) { ++events; });
    if (!monitor.start()) GTEST_SKIP() << "udev is not reachable here";
    EXPECT_TRUE(monitor.running());
    EXPECT_TRUE(monitor.start());
    monitor.stop();
    EXPECT_FALSE(monitor.running());
    // A second stop finds no thread to join and returns at once.
    monitor.stop();
    // It can listen again after a stop.
    EXPECT_TRUE(monitor.start());
}
