/*
 * Turns calendar dates and ISO 8601 text into milliseconds since 1970 and back, and supplies the
 * current time. Text is read by one forward walk that gathers errors in a flag, after which the
 * date is checked and its zone subtracted to give UTC. The clock has two modes that share atomic
 * state: the system's clocks plus a shift, or a virtual time that moves only when it is set,
 * advanced or given a frame. Switching modes changes what Now, Uptime and LocalOffset return for
 * the whole process.
 */
#include "base/date_time.h"

#include "base/error.h"
#include "base/math.h"
#include "base/text.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace vm {
namespace {

std::chrono::year_month_day CalendarDay(std::int64_t unixMs) {
    using namespace std::chrono;
    // Floor rounds towards the past, so -1 ms falls on 31 December 1969; a plain division would
    // put it on 1 January 1970.
    return floor<days>(sys_time<milliseconds>(milliseconds(unixMs)));
}

std::optional<DateTime> TryFromDate(int year, int month, int day, int hour, int minute, int second) {
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    if (!within(year, 1, 9999) || !within(month, 1, 12) || !within(day, 1, 31) || !within(hour, 0, 23) ||
        !within(minute, 0, 59) || !within(second, 0, 59))
        return std::nullopt;
    const std::chrono::year_month_day date = std::chrono::year(year) / month / day;
    // The ranges above let 30 February through; only the calendar check knows the length of each
    // month and the leap years.
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // For example, 01:00 on 2 January 1970 is day 1, so 1 * 24 + 1 = 25 hours, or 90,000,000 ms.
    return DateTime::FromUnixMs((((days * 24 + hour) * 60 + minute) * 60 + second) * 1000);
}

/// Walks over a date's text and remembers whether anything was amiss.
struct IsoReader {
    std::string_view rest;
    // Once false it stays false, so a caller can read every field in turn and test it a single
    // time at the end.
    bool ok = true;

    bool Skip(char character) {
        if (!rest.starts_with(character))
            return false;
        rest.remove_prefix(1);
        return true;
    }
    bool AtDigit() const { return !rest.empty() && rest[0] >= '0' && rest[0] <= '9'; }
    int Digits(int count) {
        int value = 0;
        for (; count > 0 && AtDigit(); --count, rest.remove_prefix(1))
            value = value * 10 + (rest[0] - '0');
        // The count is left above zero when the digits run out early: "7-" read as two digits
        // gives 7 and marks the text as bad.
        ok &= count == 0;
        return value;
    }
    int TwoDigitsAfter(char separator) {
        ok &= Skip(separator);
        return Digits(2);
    }
    TimeSpan Fraction() {
        TimeSpan fraction;
        // The weights run 100, 10, 1 and then 0, so ".1234567" gives 123 ms: digits past the third
        // are consumed but add nothing.
        if (Skip('.'))
            for (int weight = 100; AtDigit(); weight /= 10)
                fraction.ms += Digits(1) * weight;
        return fraction;
    }
    TimeSpan Zone() {
        const int sign = Skip('+') ? 1 : Skip('-') ? -1 : 0;
        if (sign == 0) {
            // Text with no zone is read as UTC, just like text that ends in Z.
            Skip('Z');
            return {};
        }
        // The hours get a statement of their own because C++ does not fix the order in which
        // operands are evaluated, and both reads move the same text. The sign covers the minutes
        // too: "-05:30" is -330 minutes.
        const int hours = Digits(2);
        return TimeSpan::FromMinutes(sign * (hours * 60 + TwoDigitsAfter(':')));
    }
};

std::string IsoWithoutZone(DateTime time) {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", time.Year(), time.Month(), time.Day(),
                                   time.Hour(), time.Minute(), time.Second());
    if (const auto ms = time.TimeOfDay().ms % 1000)
        text += fmt::format(".{:03}", ms);
    return text;
}

// Microseconds, so that frames of a sixtieth of a second add up.
constinit std::atomic<bool> isVirtual = false;
constinit std::atomic<std::int64_t> virtualNow = 0;
constinit std::atomic<std::int64_t> virtualUptime = 0;
// Added to both system clocks, so that a skip in time moves the date and the uptime alike.
constinit std::atomic<std::int64_t> systemShift = 0;

std::int64_t SystemMicroseconds(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return time.tv_sec * 1'000'000 + time.tv_nsec / 1000 + systemShift;
}

void AdvanceVirtual(std::int64_t microseconds) {
    virtualNow += microseconds;
    virtualUptime += microseconds;
}

} // namespace

// Rounds to the nearest millisecond. NaN becomes zero and infinities stop at the limit, as llround
// has no defined result for them.
TimeSpan TimeSpan::FromSeconds(double seconds) {
    // Longer than the whole calendar, and still safe to add.
    constexpr double Limit = 1e15;
    return {std::isnan(seconds) ? 0 : std::llround(Clamp(seconds * 1000, -Limit, Limit))};
}

DateTime DateTime::FromUnixMs(std::int64_t ms) {
    DateTime time;
    // A value outside the calendar becomes its nearest end instead of an error.
    time._ms = Clamp(ms, MinMs, MaxMs);
    return time;
}

DateTime DateTime::FromDate(int year, int month, int day, int hour, int minute, int second) {
    if (const auto time = TryFromDate(year, month, day, hour, minute, second))
        return *time;
    Fail("There is no such date: {}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    const auto time = DateTimeOffset::TryParse(text);
    return time ? std::optional(time->utc) : std::nullopt;
}

DateTime DateTime::Parse(std::string_view text) {
    if (const auto time = TryParse(text))
        return *time;
    Fail("\"{}\" is not an ISO 8601 date", text);
}

std::int64_t DateTime::UnixSeconds() const {
    // Counting from MinMs keeps the dividend from being negative, so the division rounds down: -1
    // ms belongs to second -1, not 0. This needs MinMs to be a whole number of seconds.
    return (_ms - MinMs) / 1000 + MinMs / 1000;
}
int DateTime::Year() const {
    return static_cast<int>(CalendarDay(_ms).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDay(_ms).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDay(_ms).day()));
}
std::string DateTime::ToIso() const {
    return IsoWithoutZone(*this) + 'Z';
}

std::optional<DateTimeOffset> DateTimeOffset::TryParse(std::string_view text) {
    IsoReader reader{text};
    const int year = reader.Digits(4);
    const int month = reader.TwoDigitsAfter('-');
    const int day = reader.TwoDigitsAfter('-');
    const bool hasTime = reader.Skip('T');
    const int hour = hasTime ? reader.Digits(2) : 0;
    const int minute = hasTime ? reader.TwoDigitsAfter(':') : 0;
    // Seconds are optional after hours and minutes, and a date without T means midnight.
    const int second = hasTime && reader.Skip(':') ? reader.Digits(2) : 0;
    const TimeSpan fraction = reader.Fraction();
    const TimeSpan zone = reader.Zone();
    const auto local = TryFromDate(year, month, day, hour, minute, second);
    if (!reader.ok || !reader.rest.empty() || !local)
        return std::nullopt;
    // The zone is how far local time is ahead of UTC, so 12:00+02:00 is stored as 10:00 UTC with
    // the offset kept beside it.
    return DateTimeOffset{*local + fraction - zone, zone};
}

std::string DateTimeOffset::ToIso() const {
    // The sign comes from the whole offset, since an hour part of zero could not show that -00:30
    // is negative.
    return fmt::format("{}{}{:02}:{:02}", IsoWithoutZone(Local()), offset.ms < 0 ? '-' : '+', std::abs(offset.Hours()),
                       std::abs(offset.Minutes()));
}

DateTime Clock::Now() {
    return DateTime::FromUnixMs((isVirtual ? virtualNow.load() : SystemMicroseconds(CLOCK_REALTIME)) / 1000);
}

double Clock::Uptime() {
    return static_cast<double>(isVirtual ? virtualUptime.load() : SystemMicroseconds(CLOCK_BOOTTIME)) / 1e6;
}

TimeSpan Clock::LocalOffset() {
    // A virtual clock runs in UTC, so results do not depend on the zone of the machine.
    if (isVirtual)
        return {};
    const std::time_t now = Now().UnixSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_gmtoff * 1000};
}

void Clock::Set(DateTime now) {
    // Only the switch to virtual time starts the uptime, at 1000 seconds; a later Set moves the
    // date and leaves the uptime as it was.
    virtualNow = now.UnixMs() * 1000;
    // A fixed start keeps runs on a virtual clock repeatable.
    if (!isVirtual.exchange(true))
        virtualUptime = 1'000'000'000;
}

void Clock::Advance(TimeSpan span) {
    if (isVirtual)
        AdvanceVirtual(span.ms * 1000);
    else
        systemShift += span.ms * 1000;
}

bool Clock::IsVirtual() {
    return isVirtual;
}

void Clock::UseSystem() {
    isVirtual = false;
    // Skips made with Advance are forgotten here, so the real time shows again.
    systemShift = 0;
}

void Clock::OnFrame(double seconds) {
    // A frame of 1/60 s adds 16,667 microseconds. On the system clock frames add nothing, as time
    // passes by itself.
    if (isVirtual)
        AdvanceVirtual(std::llround(seconds * 1e6));
}

} // namespace vm
