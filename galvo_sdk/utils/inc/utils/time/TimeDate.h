#pragma once

#include "utils/debug/SdkError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace utils {

class HijriDate;

// A local wall-clock date and time of microsecond resolution, in the years 1400 to 9999; no
// zone is stored. Seconds since 1970 mean the distance from 1970-01-01 00:00:00 on the same
// wall clock. Invalid dates raise the date library's errors (bad day of month, month or year).
class TimeDate {
public:
    TimeDate();  // now, local time
    TimeDate(int year, int month, int day);
    // Hours, minutes and seconds are not limited: they carry into the following days.
    TimeDate(int year, int month, int day, int64_t hour, int64_t minute, int64_t second);
    explicit TimeDate(uint64_t secondsOfToday);  // today's local date plus the seconds
    explicit TimeDate(const HijriDate& date);
    TimeDate(const TimeDate& other);
    TimeDate(TimeDate&& other) noexcept;
    TimeDate& operator=(const TimeDate& other);
    TimeDate& operator=(TimeDate&& other) noexcept;
    ~TimeDate();

    static int64_t getTimestamp();         // local time, milliseconds since 1970
    static int64_t getTimestampSeconds();  // local time, seconds since 1970
    static int64_t getMonotonicTimestamp();
    static int64_t getMonotonicTimestampSeconds();
    static TimeDate fromTimestampSeconds(int64_t seconds);
    static std::string getNowLocal();  // YYYYMMDDTHHMMSS
    static std::string getNowUtc();
    static std::string getTodayLocal();  // YYYYMMDD
    static std::string getTodayUtc();
    static bool isLeapYear(uint16_t year);
    // 0 for a month outside 1 to 12 or a year outside 1400 to 9999.
    static uint16_t getHowManyDaysThisMonth(uint16_t year, uint16_t month);
    static uint16_t getHowManyDaysThisYear(uint16_t year);
    // YYYYMMDD[THHMMSS[.ffffff]]; a malformed text or invalid date raises.
    static TimeDate fromISOString(const std::string& text);
    // By the date library's input flags; a text that does not match gives the current time.
    static TimeDate fromString(const char* format, const std::string& text);

    uint16_t year() const;
    uint16_t month() const;
    uint16_t day() const;
    int64_t hour() const;
    int64_t minute() const;
    int64_t second() const;

    TimeDate& setDate(uint16_t year, uint16_t month, uint16_t day);
    TimeDate& setTime(int64_t hour, int64_t minute, int64_t second);

    // OutOfRange, and no change, when the result would leave the valid years.
    SdkError shiftByYear(int years);
    SdkError shiftByMonth(int months);
    SdkError shiftByDay(int days);
    SdkError shiftByHour(int hours);
    SdkError shiftByMinute(int minutes);
    SdkError shiftBySecond(int seconds);

    uint8_t getDayOfWeek() const;   // 0 Sunday to 6 Saturday
    uint16_t getDayOfYear() const;  // 1 to 366
    uint8_t getWeekOfYear() const;  // ISO 8601
    bool isLeapYear() const;
    uint16_t getHowManyDaysThisMonth() const;
    uint16_t getHowManyDaysThisYear() const;

    // Calendar days from this date to the other's (other minus this), times of day ignored.
    int32_t differentInDays(const TimeDate& other) const;
    // Whether both fall on the same local date.
    bool isSameDay(const TimeDate& other) const;

    int64_t toTimestamp() const;
    int64_t toTimestampSecond() const;
    // YYYYMMDDTHHMMSS, and .ffffff only when the microseconds are not 0.
    std::string toISOString() const;
    // The strftime-like flags of the date library (%f fractional seconds); names from the lists
    // set below, or the library's English ones.
    std::string format(const char* flags) const;

    // Seven names Sunday first, or twelve January first; another count gives OutOfRange.
    SdkError setLongWeekName(const std::string* names, size_t count);
    SdkError setShortWeekName(const std::string* names, size_t count);
    SdkError setLongMonthName(const std::string* names, size_t count);
    SdkError setShortMonthName(const std::string* names, size_t count);

    HijriDate toHijri() const;
    TimeDate& fromHijri(const HijriDate& date);

    bool operator==(const TimeDate& other) const;
    bool operator!=(const TimeDate& other) const;
    bool operator<(const TimeDate& other) const;
    bool operator<=(const TimeDate& other) const;
    bool operator>(const TimeDate& other) const;
    bool operator>=(const TimeDate& other) const;

    // The time of the commit the library is built from.
    static const TimeDate g_sdkBuildTime;

    struct Rep;

private:
    explicit TimeDate(std::unique_ptr<Rep> rep);
    std::unique_ptr<Rep> rep_;
};

} // namespace utils
