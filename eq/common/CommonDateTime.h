// The microsecond timer, dates (microseconds since 1970 UTC) with local calendar fields and
// percent-code formatting, and time spans.
#pragma once

#include <cstdint>

#include "eq/common/CommonString.h"

// Represents moments and spans as 64-bit counts of microseconds, so that adding, subtracting and
// comparing are plain integer work. CommonDateTime converts to calendar fields on request and
// stores none of them, while CommonTimeSpan splits its count by division. Subtracting two dates
// gives a span, and adding a span to a date gives a date. The timer functions stand apart and
// measure ticks, not calendar time.
int64_t* CommonReadTimer(int64_t& ticks);
double CommonTimerToMicroseconds(const int64_t& ticks);
double CommonTimerNowMicroseconds();

// The defaults show through when a date cannot be converted: the getters then answer year 1904 and
// 0 for the month, day and weekday.
struct CommonDateTimeFields {
    int16_t reserved = 0;
    int16_t year = 1904;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int32_t microseconds = 0;
    int16_t weekday = 0;    // 1 = Sunday
    int16_t dayOfYear = 0;  // 0..365
    int32_t week = 0;       // dayOfYear / 7
};

class CommonTimeSpan {
public:
    explicit CommonTimeSpan(int64_t us = 0) : value_(us) {}
    // The seconds are cut to whole microseconds before us is added: 1.5 and 250 give 1500250.
    CommonTimeSpan(double seconds, int32_t us) : value_(static_cast<int64_t>(seconds * 1000000.0) + us) {}
    // The 64-bit days make the whole calculation 64-bit; in 32 bits it would overflow after about
    // 2147 seconds. For 1 day, 2 h, 3 min, 4 s and 5 us the sum is 93784 s, stored as 93784000005.
    CommonTimeSpan(int32_t days, int16_t hours, int16_t minutes, int16_t seconds, int32_t us)
        : value_((((int64_t{days} * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000000 + us) {}

    int64_t GetValue() const { return value_; }
    // The integer division drops the fraction, so 1999999 gives 1.0. The totals in days, hours and
    // minutes build on this and ignore it too.
    double GetTotalSeconds() const { return static_cast<double>(value_ / 1000000); }
    double GetTotalDays() const { return GetTotalSeconds() * (1.0 / 86400); }
    double GetTotalHours() const { return GetTotalSeconds() * (1.0 / 3600); }
    double GetTotalMinutes() const { return GetTotalSeconds() * (1.0 / 60); }
    // The hour within the day, not the total: 90061 s gives hour 1, minute 1 and second 1, and the
    // full day is left out. For a negative span these parts are zero or negative.
    int32_t GetHours() const { return static_cast<int32_t>((value_ / 3600000000LL) % 24); }
    int32_t GetMinutes() const { return static_cast<int32_t>((value_ / 60000000LL) % 60); }
    int32_t GetSeconds() const { return static_cast<int32_t>((value_ / 1000000) % 60); }
    int32_t GetMicroseconds() const { return static_cast<int32_t>(value_ % 1000000); }

    CommonTimeSpan operator+(const CommonTimeSpan& o) const { return CommonTimeSpan(value_ + o.value_); }
    CommonTimeSpan operator-(const CommonTimeSpan& o) const { return CommonTimeSpan(value_ - o.value_); }
    auto operator<=>(const CommonTimeSpan&) const = default;

private:
    int64_t value_;
};

class CommonDateTime {
public:
    CommonDateTime() = default;
    // Explicit, so that a plain number does not turn into a date unnoticed; FromValue is the way
    // to pass microseconds.
    explicit CommonDateTime(int32_t init);  // 1: now; anything else: the zero date
    static CommonDateTime FromValue(int64_t us) {
        CommonDateTime d;
        d.value_ = us;
        return d;
    }

    int64_t GetValue() const { return value_; }
    CommonResult SetToNow();
    CommonResult SetToSystemTime();
    CommonResult ToFields(CommonDateTimeFields& out) const;
    CommonResult FromFields(const CommonDateTimeFields& in);
    CommonResult SetFields(const CommonDateTimeFields& in) { return FromFields(in); }

    // Each of these getters converts the whole date again. Code that needs several fields should
    // call ToFields once, which also keeps them from the same moment if the date is being updated.
    int32_t GetYear() const { return Fields().year; }
    int32_t GetMonth() const { return Fields().month; }
    int32_t GetDay() const { return Fields().day; }
    int32_t GetHour() const { return Fields().hour; }
    int32_t GetMinute() const { return Fields().minute; }
    int32_t GetSecond() const { return Fields().second; }
    int32_t GetWeekday() const { return Fields().weekday; }
    int32_t GetReserved() const { return Fields().reserved; }
    int32_t GetMicroseconds() const;
    int32_t GetMilliseconds() const;
    int32_t SetYear(int32_t v);
    int32_t SetMonth(int32_t v);
    int32_t SetDay(int32_t v);
    int32_t SetHour(int32_t v);
    int32_t SetMinute(int32_t v);
    int32_t SetSecond(int32_t v);
    int32_t SetWeekday(int32_t v);
    int32_t SetReserved(int32_t v);
    void SetMicroseconds(int32_t us);

    CommonDateTime operator+(const CommonTimeSpan& s) const { return FromValue(value_ + s.GetValue()); }
    CommonDateTime operator-(const CommonTimeSpan& s) const { return FromValue(value_ - s.GetValue()); }
    CommonDateTime& operator+=(const CommonTimeSpan& s) {
        value_ += s.GetValue();
        return *this;
    }
    CommonDateTime& operator-=(const CommonTimeSpan& s) {
        value_ -= s.GetValue();
        return *this;
    }
    CommonTimeSpan operator-(const CommonDateTime& o) const { return CommonTimeSpan(value_ - o.value_); }
    auto operator<=>(const CommonDateTime&) const = default;

    void Format(CommonString& out, const CommonString& format) const;
    void WriteToStream(IUnknown* stream) const;
    void ReadFromStream(IUnknown* stream);

    static CommonDateTime GetStartDate();
    static int64_t GetStartTicks();

private:
    // Ignores the result code, as ToFields reports Success even if it leaves the defaults in
    // place.
    CommonDateTimeFields Fields() const {
        CommonDateTimeFields f;
        ToFields(f);
        return f;
    }
    template <class Setter>
    int32_t ChangeField(int32_t value, Setter set);

    int64_t value_ = 0;
};
