/*
 * Reads the high-resolution timer and turns it into dates, and converts dates to and from local
 * calendar fields, text and streams. The current time is a base date plus the timer ticks passed
 * since that date's second boundary, which gives microseconds although the system time is read in
 * whole seconds. The base lives in one shared DateClock; callers take its lock and synchronise it
 * before first use. Field setters and Format both start from ToFields, and the setters go back
 * through FromFields.
 */
#include "eq/common/CommonDateTime.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

#include "eq/common/CommonStream.h"
#include "platform/os/clock.h"

namespace {
constexpr int64_t kSecond = 1000000;

const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Division that rounds down, also below zero, where plain division rounds toward zero. For a = -1
// and b = 1000000 the quotient is 0, the remainder is not zero and the signs differ, so the result
// is -1. This keeps the microsecond part of dates before 1970 in 0..999999.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The library's date globals: the base date (whole seconds) and the high-resolution time of
// its second boundary. Dates are meant for the user-interface thread; the lock only keeps a
// stray call from another thread from tearing them.
struct DateClock {
    std::mutex lock;
    bool synced = false;
    int64_t baseDate = 0;  // microseconds, whole seconds
    double baseTicks = 0;  // high-resolution microseconds at the base date's second boundary
    double startTicks = 0;
    bool startDateTaken = false;
    int64_t startDate = 0;

    // Takes the high-resolution time of the system clock's last second boundary. The monotonic
    // and real-time clocks are read together, so no polling for the next second is needed.
    void Synchronise() {
        // Takes no lock itself: the callers already hold it, and std::mutex must not be locked
        // twice by one thread.
        int64_t real = 0;
        int64_t ticks = 0;
        platform::os::readClocks(real, ticks);
        baseDate = FloorDiv(real, kSecond) * kSecond;
        // Moves the tick time back by the part of the second already gone. With real = 5300000 and
        // a timer at 900000 microseconds, the base date is 5000000 and baseTicks is 600000.
        baseTicks = CommonTimerToMicroseconds(ticks) - static_cast<double>(real - baseDate);
        // Just the first synchronisation sets the start ticks, so a later one does not move them.
        if (!synced) startTicks = baseTicks;
        synced = true;
    }
};

DateClock& Clock() {
    // Created on first use, so it is ready even when a static object elsewhere asks for the date
    // during start-up.
    static DateClock clock;
    return clock;
}

double TimerFactor() {
    // Microseconds per tick, worked out once and then reused.
    static const double factor = 1000000.0 / static_cast<double>(platform::os::performanceFrequency());
    return factor;
}
}  // namespace

int64_t* CommonReadTimer(int64_t& ticks) {
    ticks = platform::os::performanceCounter();
    return &ticks;
}

double CommonTimerToMicroseconds(const int64_t& ticks) {
    return static_cast<double>(ticks) * TimerFactor();
}

double CommonTimerNowMicroseconds() {
    return static_cast<double>(platform::os::performanceCounter()) * TimerFactor();
}

CommonDateTime::CommonDateTime(int32_t init) {
    if (init == 1) SetToNow();
}

CommonResult CommonDateTime::SetToSystemTime() {
    value_ = platform::os::systemTimeSeconds() * kSecond;
    return CommonCode::Success;
}

CommonResult CommonDateTime::SetToNow() {
    DateClock& clock = Clock();
    std::lock_guard guard(clock.lock);
    if (!clock.synced) clock.Synchronise();
    const double a = CommonTimerNowMicroseconds();
    // Stores the whole-second system time first. It is what the new value is compared with below,
    // and what remains as the result when the two are too far apart.
    SetToSystemTime();
    // Microseconds since the base date's second boundary, split into seconds and the rest.
    const int64_t t = std::llround(a - clock.baseTicks);
    // With a base date of 100 s and t = 2500000, h is 102 and c is 500000, so the value becomes
    // 102500000. FloorDiv keeps c from going negative if the timer reads earlier than the base.
    const int64_t h = clock.baseDate / kSecond + FloorDiv(t, kSecond);
    const int64_t c = t - FloorDiv(t, kSecond) * kSecond;
    // The timer and the system clock differ by more than four seconds, for instance after the
    // clock was set. The base is taken again for the next call, and this call keeps the
    // whole-second value stored above.
    if (std::llabs(h - value_ / kSecond) > 4) {
        clock.Synchronise();
        return CommonCode::Success;
    }
    value_ = h * kSecond + c;
    return CommonCode::Success;
}

CommonDateTime CommonDateTime::GetStartDate() {
    DateClock& clock = Clock();
    std::lock_guard guard(clock.lock);
    if (!clock.synced) clock.Synchronise();
    if (!clock.startDateTaken) {
        // The base date at the first call is kept, so later synchronisations do not change the
        // answer.
        clock.startDate = clock.baseDate;
        clock.startDateTaken = true;
    }
    return FromValue(clock.startDate);
}

int64_t CommonDateTime::GetStartTicks() {
    DateClock& clock = Clock();
    std::lock_guard guard(clock.lock);
    if (!clock.synced) clock.Synchronise();
    return static_cast<int64_t>(clock.startTicks);
}

CommonResult CommonDateTime::ToFields(CommonDateTimeFields& out) const {
    // Rounded down, so the microseconds computed from it below are not negative for dates before
    // 1970.
    const int64_t seconds = FloorDiv(value_, kSecond);
    const auto tm = platform::os::localTimeFields(seconds);
    if (!tm) return CommonCode::Success;  // before 1970: the fields stay as they were
    out.reserved = 0;
    out.year = static_cast<int16_t>(tm->tm_year + 1900);
    out.month = static_cast<int16_t>(tm->tm_mon + 1);
    out.day = static_cast<int16_t>(tm->tm_mday);
    out.hour = static_cast<int16_t>(tm->tm_hour);
    out.minute = static_cast<int16_t>(tm->tm_min);
    out.second = static_cast<int16_t>(tm->tm_sec);
    // The C library counts weekdays and months from 0, the fields from 1. FromFields takes the 1
    // off again.
    out.weekday = static_cast<int16_t>(tm->tm_wday + 1);
    out.dayOfYear = static_cast<int16_t>(tm->tm_yday);
    out.week = tm->tm_yday / 7;
    out.microseconds = static_cast<int32_t>(value_ - seconds * kSecond);
    return CommonCode::Success;
}

// If the fields cannot be converted, the date keeps its old value and the result is still Success.
// The microseconds are added as given, without a range check; reserved and week are not read.
CommonResult CommonDateTime::FromFields(const CommonDateTimeFields& in) {
    std::tm tm{};
    tm.tm_year = in.year - 1900;
    tm.tm_mon = in.month - 1;
    tm.tm_mday = in.day;
    tm.tm_hour = in.hour;
    tm.tm_min = in.minute;
    tm.tm_sec = in.second;
    tm.tm_wday = in.weekday - 1;
    tm.tm_yday = in.dayOfYear;
    const auto seconds = platform::os::localTimeToSeconds(tm);
    if (seconds) value_ = *seconds * kSecond + in.microseconds;
    return CommonCode::Success;
}

int32_t CommonDateTime::GetMicroseconds() const {
    return static_cast<int32_t>(value_ - FloorDiv(value_, kSecond) * kSecond);
}

int32_t CommonDateTime::GetMilliseconds() const {
    // Rounds to the nearest millisecond: 1499 gives 1 and 1500 gives 2. From 999500 on the sum
    // reaches 1000, which becomes 0 so that the result stays within three digits.
    const int32_t ms = (GetMicroseconds() + 500) / 1000;
    return ms == 1000 ? 0 : ms;
}

template <class Setter>
int32_t CommonDateTime::ChangeField(int32_t value, Setter set) {
    // Changes one field by a round trip through local time. The value is cut to 16 bits on the way
    // in, while the caller gets back the number it passed.
    CommonDateTimeFields f;
    ToFields(f);
    set(f, static_cast<int16_t>(value));
    FromFields(f);
    return value;
}

int32_t CommonDateTime::SetYear(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.year = x; });
}
int32_t CommonDateTime::SetMonth(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.month = x; });
}
int32_t CommonDateTime::SetDay(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.day = x; });
}
int32_t CommonDateTime::SetHour(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.hour = x; });
}
int32_t CommonDateTime::SetMinute(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.minute = x; });
}
int32_t CommonDateTime::SetSecond(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.second = x; });
}
int32_t CommonDateTime::SetWeekday(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.weekday = x; });
}
int32_t CommonDateTime::SetReserved(int32_t v) {
    return ChangeField(v, [](auto& f, int16_t x) { f.reserved = x; });
}

void CommonDateTime::SetMicroseconds(int32_t us) {
    // Replaces the part below the second. The number is not limited: 1500000 moves the date on
    // into the next second.
    value_ = FloorDiv(value_, kSecond) * kSecond + us;
}

void CommonDateTime::Format(CommonString& out, const CommonString& format) const {
    CommonDateTimeFields f;
    ToFields(f);
    std::string text;
    char number[16];
    auto two = [&](int v) {
        std::snprintf(number, sizeof number, "%02d", v);
        text += number;
    };
    // Index -1 does occur: when ToFields cannot convert the date, weekday and month keep their
    // default 0. The name is then left out.
    const auto pick = [](const char* const* table, int index, int size) {
        return (index >= 0 && index < size) ? table[index] : "";
    };
    const char* p = format.GetText();
    while (*p != 0) {
        if (*p != '%') {
            text += *p++;
            continue;
        }
        const char code = p[1];
        if (code == 0) {  // a "%" at the very end is kept
            text += '%';
            break;
        }
        // Now p stands on the character after the code. The cases peek at it for a second letter,
        // which may also be the terminating zero, and step over it if it matches. So "%DD" gives
        // the long day name and "%D" the short one.
        p += 2;
        switch (code) {
            case '%':
                text += '%';
                break;
            case 'D':
                if (*p == 'D') {
                    text += pick(kLongDays, f.weekday - 1, 7);
                    ++p;
                } else
                    text += pick(kShortDays, f.weekday - 1, 7);
                break;
            case 'M':
                if (*p == 'M') {
                    text += pick(kLongMonths, f.month - 1, 12);
                    ++p;
                } else
                    text += pick(kShortMonths, f.month - 1, 12);
                break;
            case 'm':
                two(f.month);
                break;
            case 'd':
                two(f.day);
                break;
            case 'H':
                two(f.hour);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 01.
                two(f.hour % 12 == 0 ? 12 : f.hour % 12);
                break;
            case 'N':
            case 'n':
                two(f.minute);
                break;
            case 'S':
            case 's':
                if (*p == 'm' || *p == 'M') {
                    // Milliseconds are rounded, whereas the microseconds below are exact. Since
                    // the letter after "%S" is taken as part of the code, "%S" cannot be followed
                    // directly by a literal m or u.
                    std::snprintf(number, sizeof number, "%03ld", static_cast<long>(GetMilliseconds()));
                    text += number;
                    ++p;
                } else if (*p == 'u' || *p == 'U') {
                    std::snprintf(number, sizeof number, "%06ld", static_cast<long>(f.microseconds));
                    text += number;
                    ++p;
                } else {
                    two(f.second);
                }
                break;
            case 'P':
            case 'p':
                text += f.hour < 12 ? "am" : "pm";
                break;
            case 'Y':
            case 'y':
                if (*p == 'Y' || *p == 'y') {
                    std::snprintf(number, sizeof number, "%04d", f.year);
                    text += number;
                    ++p;
                } else {
                    two(f.year % 100);
                }
                break;
            default:
                break;  // unknown codes give nothing
        }
    }
    // Assigned after the loop, because p points into the text of format and both arguments may be
    // the same string.
    out = text.c_str();
}

void CommonDateTime::WriteToStream(IUnknown* stream) const {
    // Just the 64-bit value is stored, and ReadFromStream must read the same type.
    CommonStreamWrapper out(stream);
    out << value_;
}

void CommonDateTime::ReadFromStream(IUnknown* stream) {
    CommonStreamWrapper in(stream);
    in >> value_;
}
