#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

/// A length of time, to the millisecond.
struct TimeSpan {
    std::int64_t ms = 0;

    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60); }
    static TimeSpan FromHours(double hours) { return FromSeconds(hours * 3600); }
    static TimeSpan FromDays(double days) { return FromSeconds(days * 86400); }

    double TotalSeconds() const { return static_cast<double>(ms) / 1000; }
    double TotalMinutes() const { return TotalSeconds() / 60; }
    double TotalHours() const { return TotalSeconds() / 3600; }
    double TotalDays() const { return TotalSeconds() / 86400; }
    /// The parts as a clock shows them; all negative for a negative span.
    int Days() const { return static_cast<int>(ms / 86'400'000); }
    int Hours() const { return static_cast<int>(ms / 3'600'000 % 24); }
    int Minutes() const { return static_cast<int>(ms / 60'000 % 60); }
    int Seconds() const { return static_cast<int>(ms / 1000 % 60); }

    auto operator<=>(const TimeSpan&) const = default;
    TimeSpan operator+(TimeSpan other) const { return {ms + other.ms}; }
    TimeSpan operator-(TimeSpan other) const { return {ms - other.ms}; }
    TimeSpan operator-() const { return {-ms}; }
};

/// A UTC instant in the years 1 to 9999, to the millisecond. The default is the first one; arithmetic stops at the
/// ends.
class DateTime {
public:
    constexpr DateTime() = default;

    static DateTime Min() { return {}; }
    static DateTime Max() { return FromUnixMs(MaxMs); }
    static DateTime FromUnixMs(std::int64_t ms);
    static DateTime FromUnixSeconds(double seconds) { return FromUnixMs(TimeSpan::FromSeconds(seconds).ms); }
    /// Throws for a date that does not exist.
    static DateTime FromDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /// Reads ISO 8601, "2027-03-10" or "2027-03-10T09:00[:00[.123]][Z|+03:00]". No zone means UTC.
    static std::optional<DateTime> TryParse(std::string_view text);
    static DateTime Parse(std::string_view text);

    std::int64_t UnixMs() const { return _ms; }
    /// Whole seconds, rounded down.
    std::int64_t UnixSeconds() const;
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return TimeOfDay().Hours(); }
    int Minute() const { return TimeOfDay().Minutes(); }
    int Second() const { return TimeOfDay().Seconds(); }
    /// Midnight at the start of this day.
    DateTime Date() const { return *this - TimeOfDay(); }
    TimeSpan TimeOfDay() const { return {(_ms - MinMs) % 86'400'000}; }
    /// "2027-03-10T09:00:00Z", with milliseconds only where there are some.
    std::string ToIso() const;

    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }

    auto operator<=>(const DateTime&) const = default;
    DateTime operator+(TimeSpan span) const { return FromUnixMs(_ms + span.ms); }
    DateTime operator-(TimeSpan span) const { return FromUnixMs(_ms - span.ms); }
    TimeSpan operator-(DateTime other) const { return {_ms - other._ms}; }

private:
    static constexpr std::int64_t MinMs = -62'135'596'800'000;
    static constexpr std::int64_t MaxMs = 253'402'300'799'999;

    std::int64_t _ms = MinMs;
};

/// An instant together with the zone that it is shown and stored in.
struct DateTimeOffset {
    DateTime utc;
    TimeSpan offset;

    static std::optional<DateTimeOffset> TryParse(std::string_view text);
    /// What a wall clock in that zone shows.
    DateTime Local() const { return utc + offset; }
    /// "2027-03-10T12:00:00+03:00".
    std::string ToIso() const;

    bool operator==(const DateTimeOffset& other) const { return utc == other.utc; }
    auto operator<=>(const DateTimeOffset& other) const { return utc <=> other.utc; }
};

/// The device's clock. Once set it is virtual: it moves only with the frame loop and Advance. Any thread may read it.
class Clock {
public:
    static DateTime Now();
    /// Seconds since the device started, sleep included. Setting the date does not move it; Advance does.
    static double Uptime();
    /// The local zone's distance from UTC now; zero on a virtual clock.
    static TimeSpan LocalOffset();

    static void Set(DateTime now);
    /// Lets time pass at once, on the real clock too.
    static void Advance(TimeSpan span);
    static bool IsVirtual();
    static void UseSystem();

private:
    friend class FrameLoop;
    static void OnFrame(double seconds);
};

} // namespace vm
