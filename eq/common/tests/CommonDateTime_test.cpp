#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "eq/common/CommonDateTime.h"
#include "eq/common/CommonStream.h"
#include "tools/testsupport/ScopedEnv.h"

namespace {
// Runs the tests in a fixed time zone so that local calendar fields are predictable.
class CommonDateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { tzset(); }
    void TearDown() override {
        tz_.reset();
        tzset();
    }
    std::optional<testsupport::ScopedEnv> tz_{std::in_place, "TZ", "UTC0"};
    static CommonDateTime Make(int year, int month, int day, int hour, int minute, int second, int us) {
        CommonDateTimeFields f;
        f.year = static_cast<int16_t>(year);
        f.month = static_cast<int16_t>(month);
        f.day = static_cast<int16_t>(day);
        f.hour = static_cast<int16_t>(hour);
        f.minute = static_cast<int16_t>(minute);
        f.second = static_cast<int16_t>(second);
        f.microseconds = us;
        CommonDateTime d;
        d.FromFields(f);
        return d;
    }
    std::string saved_;
    bool hadTz_ = false;
};
}  // namespace

TEST_F(CommonDateTimeTest, FormatCodes) {
    const CommonDateTime d = Make(2024, 5, 5, 0, 30, 0, 0);
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {{"%DD", "Sunday"}, {"%D", "Sun"}, {"%d", "05"}, {"%m", "05"},      {"%YY", "2024"},
                          {"%y", "24"},      {"%h", "12"},  {"%p", "am"}, {"%MM", "May"},    {"%N", "30"},
                          {"%%", "%"},       {"%q", ""},    {"a%", "a%"}, {"%H:%n", "00:30"}};
    for (const Case& c : cases) {
        CommonString out;
        d.Format(out, CommonString(c.format));
        EXPECT_STREQ(out.GetText(), c.text) << c.format;
    }
    CommonString stamp;
    Make(2024, 3, 5, 14, 7, 9, 250000).Format(stamp, CommonString("%YY%m%d_%H%N%S%Sm"));
    EXPECT_STREQ(stamp.GetText(), "20240305_140709250");
    CommonString late;
    Make(1999, 7, 1, 13, 0, 0, 0).Format(late, CommonString("%y %h%p"));
    EXPECT_STREQ(late.GetText(), "99 01pm");
}

TEST_F(CommonDateTimeTest, FieldsRoundTripAndRefuseBefore1970) {
    const CommonDateTime d = Make(2024, 2, 29, 23, 59, 58, 123456);
    CommonDateTimeFields f;
    d.ToFields(f);
    EXPECT_EQ(f.year, 2024);
    EXPECT_EQ(f.weekday, 5);  // Thursday
    EXPECT_EQ(f.dayOfYear, 59);
    EXPECT_EQ(f.week, 8);
    EXPECT_EQ(f.microseconds, 123456);
    CommonDateTime back;
    back.FromFields(f);
    EXPECT_EQ(back.GetValue(), d.GetValue());

    CommonDateTimeFields untouched;
    CommonDateTime::FromValue(-5000000).ToFields(untouched);
    EXPECT_EQ(untouched.year, 1904);
    CommonDateTime kept = CommonDateTime::FromValue(42);
    kept.FromFields(CommonDateTimeFields{});  // 1904 cannot be converted
    EXPECT_EQ(kept.GetValue(), 42);
}

TEST_F(CommonDateTimeTest, MillisecondsAndSetters) {
    CommonDateTime d = Make(2020, 1, 1, 0, 0, 0, 999600);
    EXPECT_EQ(d.GetMilliseconds(), 0);
    d.SetMicroseconds(1500);
    EXPECT_EQ(d.GetMilliseconds(), 2);
    EXPECT_EQ(d.SetHour(5), 5);
    EXPECT_EQ(d.GetHour(), 5);
    EXPECT_EQ(d.GetMicroseconds(), 1500);
    const CommonTimeSpan day(1, 0, 0, 0, 0);
    EXPECT_EQ((d + day).GetDay(), 2);
    EXPECT_EQ(((d + day) - d).GetValue(), 86400000000LL);
    EXPECT_EQ(CommonTimeSpan(int64_t{3723000000}).GetMinutes(), 2);
}

TEST_F(CommonDateTimeTest, NowFollowsTheSystemClockAndNeverGoesBack) {
    CommonDateTime a(1);
    CommonDateTime b(1);
    EXPECT_LE(a.GetValue(), b.GetValue());
    const int64_t system = static_cast<int64_t>(std::time(nullptr)) * 1000000;
    EXPECT_LT(std::llabs(a.GetValue() - system), 5000000);
    EXPECT_LE(CommonDateTime::GetStartDate().GetValue(), a.GetValue());
}

TEST_F(CommonDateTimeTest, StreamForm) {
    CommonMemStreamWrapper w(1, 64);
    CommonDateTime::FromValue(0x0102030405060708LL).WriteToStream(w.Get());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w.GetBuffer()), 8), "\x08\x07\x06\x05\x04\x03\x02\x01");
    w.Get()->SetPosition(0);
    CommonDateTime back;
    back.ReadFromStream(w.Get());
    EXPECT_EQ(back.GetValue(), 0x0102030405060708LL);
}
