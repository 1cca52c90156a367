#include "utils/string/Format.h"
#include "utils/time/HijriDate.h"
#include "utils/time/TimeDate.h"

#include <boost/date_time/gregorian/greg_day.hpp>
#include <boost/date_time/gregorian/greg_month.hpp>
#include <boost/date_time/gregorian/greg_year.hpp>

#include <gtest/gtest.h>

#include <cstring>

using utils::HijriDate;
using utils::TimeDate;

namespace {

std::string ymd(const TimeDate& t)
{
    return t.format("%Y-%m-%d %H:%M:%S");
}

} // namespace

TEST(KitTimeDate, IsoTextReadsBackEqual)
{
    const TimeDate whole(2024, 4, 25, 9, 5, 7);
    EXPECT_EQ(whole.toISOString(), "20240425T090507");
    EXPECT_EQ(whole.toISOString().size(), 15u);
    EXPECT_TRUE(TimeDate::fromISOString(whole.toISOString()) == whole);
    const TimeDate fraction = TimeDate::fromISOString("20240425T090507.000250");
    EXPECT_EQ(fraction.toISOString(), "20240425T090507.000250");
    EXPECT_TRUE(fraction > whole);
    EXPECT_TRUE(TimeDate::fromISOString("20240425") == TimeDate(2024, 4, 25));
    for (const char* special : {"not-a-date-time", "+infinity", "-infinity"})
        EXPECT_EQ(TimeDate::fromISOString(special).toISOString(), special);
    EXPECT_ANY_THROW(TimeDate::fromISOString("2024x425T0905"));
    EXPECT_ANY_THROW(TimeDate::fromISOString("20230229T000000"));
}

TEST(KitTimeDate, CalendarArithmetic)
{
    const TimeDate before(2024, 2, 28, 23, 59, 0), after(2024, 3, 1);
    EXPECT_EQ(before.differentInDays(after), 2);
    EXPECT_EQ(after.differentInDays(before), -2);

    const struct {
        TimeDate start;
        int months;
        const char* result;
    } shifts[] = {
        {TimeDate(2024, 1, 31), 1, "2024-02-29 00:00:00"},
        {TimeDate(2024, 1, 30), 1, "2024-02-29 00:00:00"},
        {TimeDate(2024, 2, 29, 10, 0, 0), 12, "2025-02-28 10:00:00"},
        {TimeDate(2024, 4, 30), 1, "2024-05-31 00:00:00"},
        {TimeDate(2024, 3, 15), -13, "2023-02-15 00:00:00"},
    };
    for (const auto& s : shifts) {
        TimeDate moved = s.start;
        EXPECT_EQ(moved.shiftByMonth(s.months), SdkError::Success);
        EXPECT_EQ(ymd(moved), s.result) << ymd(s.start) << " + " << s.months;
    }
    TimeDate leap(2024, 2, 29);
    EXPECT_EQ(leap.shiftByYear(1), SdkError::Success);
    EXPECT_EQ(ymd(leap), "2025-02-28 00:00:00");

    TimeDate any(2024, 6, 1, 12, 0, 0);
    EXPECT_EQ(any.shiftByYear(8000), SdkError::OutOfRange);
    EXPECT_EQ(any.shiftByDay(8000 * 366), SdkError::OutOfRange);
    EXPECT_EQ(ymd(any), "2024-06-01 12:00:00");
    EXPECT_EQ(any.shiftByDay(-1), SdkError::Success);
    EXPECT_EQ(any.shiftByHour(13), SdkError::Success);
    EXPECT_EQ(ymd(any), "2024-06-01 01:00:00");
    EXPECT_EQ(ymd(TimeDate(2024, 12, 31, 25, 0, 61)), "2025-01-01 01:01:01") << "the time of day carries";
}

TEST(KitTimeDate, InvalidDatesRaiseTheDateLibraryErrors)
{
    EXPECT_THROW(TimeDate(2023, 2, 29), boost::gregorian::bad_day_of_month);
    EXPECT_THROW(TimeDate(2023, 13, 1), boost::gregorian::bad_month);
    EXPECT_THROW(TimeDate(1399, 1, 1), boost::gregorian::bad_year);
    EXPECT_THROW(TimeDate(99999, 13, 32), boost::gregorian::bad_day_of_month) << "the day is checked first";
    TimeDate value(2024, 1, 1);
    EXPECT_THROW(value.setDate(2023, 2, 29), boost::gregorian::bad_day_of_month);
}

TEST(KitTimeDate, TimestampsAndFields)
{
    EXPECT_EQ(ymd(TimeDate::fromTimestampSeconds(0)), "1970-01-01 00:00:00");
    EXPECT_EQ(ymd(TimeDate::fromTimestampSeconds(4102444800)), "2100-01-01 00:00:00");
    EXPECT_EQ(TimeDate(2100, 1, 1).toTimestampSecond(), 4102444800);
    EXPECT_EQ(TimeDate(1970, 1, 1, 0, 0, 1).toTimestamp(), 1000);
    const TimeDate wednesday(2023, 7, 19, 8, 30, 15);
    EXPECT_EQ(wednesday.getDayOfWeek(), 3);
    EXPECT_EQ(wednesday.getDayOfYear(), 200);
    EXPECT_EQ(wednesday.getWeekOfYear(), 29);
    EXPECT_EQ(wednesday.hour(), 8);
    EXPECT_EQ(wednesday.minute(), 30);
    EXPECT_EQ(wednesday.second(), 15);
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(2023, 13), 0);
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(1900, 2), 28);
    EXPECT_EQ(TimeDate::getHowManyDaysThisMonth(2000, 2), 29);
    EXPECT_EQ(TimeDate::getHowManyDaysThisYear(1399), 0);
    EXPECT_EQ(TimeDate::getHowManyDaysThisYear(2024), 366);
    EXPECT_EQ(TimeDate::getNowLocal().size(), 15u);
    EXPECT_EQ(TimeDate::getTodayUtc().size(), 8u);
    EXPECT_GE(TimeDate::g_sdkBuildTime.year(), 2024) << "the commit's time";
}

TEST(KitTimeDate, SameDayMeansTheSameLocalDate)
{
    EXPECT_TRUE(TimeDate(2024, 5, 6, 0, 1, 0).isSameDay(TimeDate(2024, 5, 6, 23, 59, 0)));
    EXPECT_FALSE(TimeDate(2024, 5, 6, 23, 59, 0).isSameDay(TimeDate(2024, 5, 7, 0, 1, 0)));
}

TEST(KitTimeDate, FormatWithOwnNames)
{
    TimeDate value(2024, 1, 7, 6, 5, 4);
    EXPECT_EQ(value.format("%a %b %d"), "Sun Jan 07");
    const std::string six[6];
    EXPECT_EQ(value.setLongWeekName(six, 6), SdkError::OutOfRange);
    const std::string days[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    EXPECT_EQ(value.setShortWeekName(days, 7), SdkError::Success);
    EXPECT_EQ(value.format("%a %H:%M:%S"), "So 06:05:04");
    TimeDate copy = value;
    EXPECT_EQ(copy.format("%a"), "So") << "a copy keeps the names";
    EXPECT_TRUE(TimeDate::fromString("%Y/%m/%d", "2024/03/02") == TimeDate(2024, 3, 2));
    const TimeDate before;
    EXPECT_GE(TimeDate::fromString("%Y/%m/%d", "not a date"), before) << "the current time";

    char text[5];
    EXPECT_EQ(utils::getCurrentTimeString(text, sizeof text, "%Y%m%d"), 4u);
    EXPECT_EQ(std::strlen(text), 4u);
}

TEST(KitHijriDate, ConversionsAndCalendar)
{
    const HijriDate muharram(1445, 1, 1);
    EXPECT_EQ(HijriDate::hijriDayNumber(1, 1, 1), 227014);
    EXPECT_EQ(HijriDate::hijriDayNumber(1445, 1, 1), 738719);
    EXPECT_EQ(HijriDate::gregorianDayNumber(2023, 7, 19), 738719);
    const TimeDate gregorian = muharram.toGregorian();
    EXPECT_EQ(ymd(gregorian), "2023-07-19 00:00:00");
    EXPECT_EQ(gregorian.getDayOfWeek(), 3);
    EXPECT_EQ(muharram.getDayOfWeek(), 2);
    EXPECT_EQ(muharram.getWeekDay(), 3);
    EXPECT_EQ(HijriDate(TimeDate(2023, 7, 19, 15, 0, 0)), muharram);
    EXPECT_EQ(TimeDate(2023, 7, 18).toHijri(), HijriDate(1444, 12, 29));
    EXPECT_TRUE(TimeDate(muharram) == TimeDate(2023, 7, 19));

    EXPECT_TRUE(HijriDate::isLeapYear(1445));
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1445, 12), 30);
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1446, 12), 29);
    EXPECT_EQ(HijriDate::getHowManyDaysThisMonth(1446, 3), 30);
    EXPECT_EQ(HijriDate(1445, 3, 10).getDayOfYear(), 69);
    EXPECT_EQ(HijriDate(1445, 3, 10).getWeekOfYear(), 10);
    // A year of days each way comes back to itself.
    TimeDate day(2024, 1, 1);
    for (int i = 0; i < 400; ++i, day.shiftByDay(1))
        ASSERT_TRUE(day.toHijri().toGregorian() == day) << ymd(day);
    EXPECT_ANY_THROW(HijriDate(1445, 13, 1).toGregorian());
}
