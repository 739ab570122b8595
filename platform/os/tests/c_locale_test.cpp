#include "platform/os/c_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Under a host locale with a decimal comma, the guard prints and reads points, and the host's
// locale is back once the (possibly nested) guards end.
TEST(CLocale, GuardGivesPointsAndRestoresTheHostLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale installed";
    ASSERT_EQ(Printed(0.5), "0,5");
    {
        platform::os::CLocaleScope outer;
        EXPECT_EQ(Printed(0.5), "0.5");
        {
            platform::os::CLocaleScope inner;
            EXPECT_EQ(Printed(2.5), "2.5");
        }
        EXPECT_EQ(Printed(0.5), "0.5");
        float read = 0.0f;
        EXPECT_EQ(std::sscanf("1.25", "%f", &read), 1);
        EXPECT_FLOAT_EQ(read, 1.25f);
    }
    EXPECT_EQ(Printed(0.5), "0,5");
    EXPECT_FLOAT_EQ(strtof_l("0.75", nullptr, platform::os::CLocale()), 0.75f);
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
