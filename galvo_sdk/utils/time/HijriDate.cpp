#include "utils/time/HijriDate.h"

#include "utils/time/TimeDate.h"

#include <boost/date_time/gregorian/greg_month.hpp>
#include <boost/date_time/gregorian/greg_year.hpp>

namespace utils {

namespace {

constexpr int64_t kGregorianMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int64_t kHijriMonthStart[] = {0, 30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325};
// The leap days of the first k years of a 30-year cycle.
constexpr int64_t kCycleLeapDays[] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5,
                                      5, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10, 10, 10, 11};
constexpr int64_t kFirstHijriDay = 227014;  // 1 Muharram of the year 1

bool gregorianLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int64_t gregorianMonthLength(int64_t year, int64_t month)
{
    static constexpr int64_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && gregorianLeap(year) ? 29 : kLengths[month - 1];
}

} // namespace

int64_t HijriDate::gregorianDayNumber(int64_t year, int64_t month, int64_t day)
{
    const int64_t y = year - 1;
    return day + 365 * year - 366 + y / 4 - y / 100 + y / 400 + kGregorianMonthStart[month - 1] +
           (gregorianLeap(year) && month > 2 ? 1 : 0);
}

int64_t HijriDate::hijriDayNumber(int64_t year, int64_t month, int64_t day)
{
    // A Hijri date is stored unchecked; one outside the tables is refused here.
    if (month < 1 || month > 12)
        throw boost::gregorian::bad_month();
    if (year < 1)
        throw boost::gregorian::bad_year();
    const int64_t q = (year - 1) / 30, k = (year - 1) % 30;
    return day + kHijriMonthStart[month - 1] + 354 * year + 11 * q + kCycleLeapDays[k] + 226659;
}

HijriDate::HijriDate(const TimeDate& date)
{
    fromGregorian(date);
}

HijriDate& HijriDate::fromGregorian(const TimeDate& date)
{
    const int64_t n = gregorianDayNumber(date.year(), date.month(), date.day());
    if (n <= kFirstHijriDay) {
        year_ = month_ = day_ = 0;
        return *this;
    }
    int64_t year = (n - kFirstHijriDay) / 355;
    while (n >= hijriDayNumber(year + 1, 1, 1))
        ++year;
    int64_t month = 1;
    while (month < 12 && n > hijriDayNumber(year, month, getHowManyDaysThisMonth(uint16_t(year), uint16_t(month))))
        ++month;
    year_ = static_cast<uint16_t>(year);
    month_ = static_cast<uint16_t>(month);
    day_ = static_cast<uint16_t>(n - hijriDayNumber(year, month, 1) + 1);
    return *this;
}

TimeDate HijriDate::toGregorian() const
{
    const int64_t n = hijriDayNumber(year_, month_, day_);
    int64_t year = n / 366;
    while (n >= gregorianDayNumber(year + 1, 1, 1))
        ++year;
    int64_t month = 1;
    while (month < 12 && gregorianDayNumber(year, month, gregorianMonthLength(year, month)) < n)
        ++month;
    const int64_t day = n - gregorianDayNumber(year, month, 1) + 1;
    return TimeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

bool HijriDate::isLeapYear(uint16_t year)
{
    switch (year % 30) {
    case 2: case 5: case 7: case 10: case 13: case 16: case 18: case 21: case 24: case 26: case 29:
        return true;
    default:
        return false;
    }
}

uint16_t HijriDate::getHowManyDaysThisMonth(uint16_t year, uint16_t month)
{
    return month % 2 == 1 || (month == 12 && isLeapYear(year)) ? 30 : 29;
}

uint8_t HijriDate::getDayOfWeek() const
{
    return static_cast<uint8_t>(hijriDayNumber(year_, month_, day_) % 7);
}

uint8_t HijriDate::getWeekDay() const
{
    return static_cast<uint8_t>(getDayOfWeek() + 1);
}

uint16_t HijriDate::getDayOfYear() const
{
    return static_cast<uint16_t>(hijriDayNumber(year_, month_, day_) - hijriDayNumber(year_, 1, 1) + 1);
}

uint8_t HijriDate::getWeekOfYear() const
{
    return static_cast<uint8_t>((getDayOfYear() + 6) / 7);
}

} // namespace utils
