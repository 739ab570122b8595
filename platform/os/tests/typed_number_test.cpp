/*
 * Feeds ParseTypedNumber tables of texts, each with the value it must give or nullopt where the
 * whole text must be refused. The first table passes no units and the second passes "Hz", so unit
 * handling is tested apart from the number rules. The last test repeats both decimal separators
 * under a German C locale.
 */
#include "platform/os/typed_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using platform::os::ParseTypedNumber;

struct Case {
    const char* text;
    std::optional<double> value;
};

TEST(TypedNumber, ReadsWhatUsersTypeAndRefusesTheRest) {
    const Case cases[] = {
        {"440", 440.0},
        {" -6.5 ", -6.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"2k", 2000.0},
        {"1.5k", 1500.0},
        {"2 K", 2000.0},
        {"1,5", 1.5},
        {"-0,25", -0.25},
        {"2,5k", 2500.0},
        // A comma is decimal unless three digits after it could make it a thousands separator.
        {"1,50", 1.5},
        {"-1,5", -1.5},
        {",500", 0.5},
        {"0,250", 0.25},     // no one groups a leading 0
        {"1,2345", 1.2345},  // nor four digits
        {"1234,567", 1234.567},
        {"1.000", 1.0},  // a point is always decimal
        {"1,000", std::nullopt},
        {"-1,000", std::nullopt},
        {"+999,999", std::nullopt},
        {"1,500k", std::nullopt},
        {"1,000.5", std::nullopt},
        {"1.000,5", std::nullopt},
        {"1,000,000", std::nullopt},
        {"1 000", std::nullopt},
        {"- 6", std::nullopt},
        {"2.5.6", std::nullopt},
        {"1,2,3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"k", std::nullopt},
        {"2kk", std::nullopt},
    };
    // Compared exactly, with no tolerance: from_chars rounds to the nearest double just as the
    // literals in the table do.
    for (const Case& c : cases) EXPECT_EQ(ParseTypedNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(TypedNumber, TakesTheControlsOwnUnits) {
    const Case cases[] = {
        {"440 Hz", 440.0},
        {" 440 hz ", 440.0},
        {"2kHz", 2000.0},
        {"1.5 kHz", 1500.0},
        {"2 k", 2000.0},
        {"2 k Hz", 2000.0},
        {"2k Hz", 2000.0},
        {"2 kHz", 2000.0},
        {"1,5 k Hz", 1500.0},
        {"1,000 Hz", std::nullopt},
        {"1,000kHz", std::nullopt},
        {"2 kHzz", std::nullopt},
        {"2 k H z", std::nullopt},
        {"2 dB", std::nullopt},
        {"Hz", std::nullopt},
        {"k Hz", std::nullopt},
    };
    // The comma rule still applies before a unit, so "1,000 Hz" is refused, and blanks may not
    // split the unit itself, as in "2 k H z".
    for (const Case& c : cases) EXPECT_EQ(ParseTypedNumber(c.text, {"Hz"}), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseTypedNumber("-3 dB", {"Hz", "dB"}), -3.0);
}

TEST(TypedNumber, ReadsTheSameUnderAGermanLocale) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // This locale's decimal point is a comma, so a parser that followed it, such as strtod, would
    // stop at the point in "1.5" and return 1.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(ParseTypedNumber("1.5"), 1.5);
    EXPECT_EQ(ParseTypedNumber("1,5"), 1.5);
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
