/*
 * Tests CHECKED in both kinds of build: with NDEBUG it returns the condition and logs a failing
 * place once, otherwise the first failure ends the process.
 */
#include "platform/os/checked.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call site, so every call shares its "already reported" mark.
int checkLine = 0;
bool checkAtOnePlace(int value) {
    // The + 1 gives the line of CHECKED below, so the two statements must stay adjacent.
    checkLine = __LINE__ + 1;
    return CHECKED(value > 0);
}

}  // namespace

#ifdef NDEBUG

TEST(Checked, PassesTheConditionThroughAndReportsEachPlaceOnce) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(checkAtOnePlace(1));
    EXPECT_FALSE(checkAtOnePlace(0));
    EXPECT_FALSE(checkAtOnePlace(-1));
    const bool other = CHECKED(1 + 1 == 3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(other);

    const std::string expected =
        "checked_test.cpp:" + std::to_string(checkLine) + ": check failed: value > 0\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    // Equal first and last positions mean a single occurrence, though both 0 and -1 failed there.
    EXPECT_EQ(log.find("value > 0"), log.rfind("value > 0")) << "reported twice:\n" << log;
    EXPECT_NE(log.find("check failed: 1 + 1 == 3"), std::string::npos) << log;
}

#else

TEST(Checked, StopsADebugBuildAtTheFirstFailure) {
    EXPECT_TRUE(checkAtOnePlace(1));
    EXPECT_DEATH(checkAtOnePlace(0), "check failed: value > 0");
}

#endif
