#pragma once

#include <cstdint>

namespace utils {

class TimeDate;

// A date of the arithmetical Islamic calendar (30-year cycle of 11 leap years).
class HijriDate {
public:
    HijriDate() = default;  // 1-1-1
    HijriDate(uint16_t year, uint16_t month, uint16_t day) : year_(year), month_(month), day_(day) {}
    explicit HijriDate(const TimeDate& date);

    uint16_t year() const { return year_; }
    uint16_t month() const { return month_; }
    uint16_t day() const { return day_; }

    TimeDate toGregorian() const;
    HijriDate& fromGregorian(const TimeDate& date);

    static bool isLeapYear(uint16_t year);
    bool isLeapYear() const { return isLeapYear(year_); }
    // 30 for odd months and for month 12 of a leap year, otherwise 29.
    static uint16_t getHowManyDaysThisMonth(uint16_t year, uint16_t month);
    uint16_t getHowManyDaysThisMonth() const { return getHowManyDaysThisMonth(year_, month_); }

    uint8_t getDayOfWeek() const;  // 0 Monday to 6 Sunday
    uint8_t getWeekDay() const;    // 1 Monday to 7 Sunday
    uint16_t getDayOfYear() const;
    uint8_t getWeekOfYear() const;

    bool operator==(const HijriDate&) const = default;

    // Day numbers on one scale, 0001-01-01 of the Gregorian calendar being day 0.
    static int64_t gregorianDayNumber(int64_t year, int64_t month, int64_t day);
    static int64_t hijriDayNumber(int64_t year, int64_t month, int64_t day);

private:
    uint16_t year_ = 1;
    uint16_t month_ = 1;
    uint16_t day_ = 1;
};

} // namespace utils
