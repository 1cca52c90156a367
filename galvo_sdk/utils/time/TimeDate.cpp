#include "utils/time/TimeDate.h"

#include "KitBuildInfo.h"
#include "utils/time/HijriDate.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <chrono>
#include <sstream>
#include <vector>

namespace utils {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

struct TimeDate::Rep {
    pt::ptime time;
    std::vector<std::string> longWeekNames, shortWeekNames, longMonthNames, shortMonthNames;
};

namespace {

const pt::ptime& epoch()
{
    static const pt::ptime start(gr::date(1970, 1, 1));
    return start;
}

// The checks of the constructors, in their order: day, month, year, then the month's length.
gr::date checkedDate(int year, int month, int day)
{
    if (day < 1 || day > 31)
        throw gr::bad_day_of_month();
    if (month < 1 || month > 12)
        throw gr::bad_month();
    if (year < 1400 || year > 9999)
        throw gr::bad_year();
    return gr::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                    static_cast<unsigned short>(day));
}

bool validYear(int year)
{
    return year >= 1400 && year <= 9999;
}

std::unique_ptr<TimeDate::Rep> repAt(const pt::ptime& time)
{
    auto rep = std::make_unique<TimeDate::Rep>();
    rep->time = time;
    return rep;
}

// Moves the date, keeping the time of day; a result outside the valid years changes nothing.
template <typename Move>
SdkError shiftDate(pt::ptime& time, Move move)
{
    try {
        const gr::date moved = move(time.date());
        if (moved.is_special() || !validYear(moved.year()))
            return SdkError::OutOfRange;
        time = pt::ptime(moved, time.time_of_day());
        return SdkError::Success;
    } catch (const std::out_of_range&) {
        return SdkError::OutOfRange;
    }
}

SdkError storeNames(std::vector<std::string>& list, const std::string* names, size_t count, size_t wanted)
{
    if (count != wanted || !names)
        return SdkError::OutOfRange;
    list.assign(names, names + count);
    return SdkError::Success;
}

} // namespace

const TimeDate TimeDate::g_sdkBuildTime = TimeDate::fromTimestampSeconds(kit_build::kBuildTime);

TimeDate::TimeDate() : rep_(repAt(pt::microsec_clock::local_time())) {}

TimeDate::TimeDate(int year, int month, int day) : rep_(repAt(pt::ptime(checkedDate(year, month, day)))) {}

TimeDate::TimeDate(int year, int month, int day, int64_t hour, int64_t minute, int64_t second)
    : rep_(repAt(pt::ptime(checkedDate(year, month, day), pt::hours(hour) + pt::minutes(minute) + pt::seconds(second))))
{
}

TimeDate::TimeDate(uint64_t secondsOfToday)
    : rep_(repAt(pt::ptime(gr::day_clock::local_day(), pt::seconds(static_cast<int64_t>(secondsOfToday)))))
{
}

TimeDate::TimeDate(const HijriDate& date) : TimeDate(date.toGregorian()) {}

TimeDate::TimeDate(std::unique_ptr<Rep> rep) : rep_(std::move(rep)) {}

TimeDate::TimeDate(const TimeDate& other) : rep_(std::make_unique<Rep>(*other.rep_)) {}
TimeDate::TimeDate(TimeDate&& other) noexcept = default;

TimeDate& TimeDate::operator=(const TimeDate& other)
{
    if (this != &other)
        rep_ = std::make_unique<Rep>(*other.rep_);
    return *this;
}

TimeDate& TimeDate::operator=(TimeDate&& other) noexcept = default;
TimeDate::~TimeDate() = default;

int64_t TimeDate::getTimestamp()
{
    return (pt::microsec_clock::local_time() - epoch()).total_milliseconds();
}

int64_t TimeDate::getTimestampSeconds()
{
    return (pt::second_clock::local_time() - epoch()).total_seconds();
}

int64_t TimeDate::getMonotonicTimestamp()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t TimeDate::getMonotonicTimestampSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

TimeDate TimeDate::fromTimestampSeconds(int64_t seconds)
{
    return TimeDate(repAt(epoch() + pt::seconds(seconds)));
}

std::string TimeDate::getNowLocal() { return pt::to_iso_string(pt::second_clock::local_time()); }
std::string TimeDate::getNowUtc() { return pt::to_iso_string(pt::second_clock::universal_time()); }
std::string TimeDate::getTodayLocal() { return gr::to_iso_string(gr::day_clock::local_day()); }
std::string TimeDate::getTodayUtc() { return gr::to_iso_string(gr::day_clock::universal_day()); }

bool TimeDate::isLeapYear(uint16_t year)
{
    return gr::gregorian_calendar::is_leap_year(year);
}

uint16_t TimeDate::getHowManyDaysThisMonth(uint16_t year, uint16_t month)
{
    if (month < 1 || month > 12 || !validYear(year))
        return 0;
    return gr::gregorian_calendar::end_of_month_day(year, month);
}

uint16_t TimeDate::getHowManyDaysThisYear(uint16_t year)
{
    if (!validYear(year))
        return 0;
    return isLeapYear(year) ? 366 : 365;
}

TimeDate TimeDate::fromISOString(const std::string& text)
{
    if (text.find('T') == std::string::npos && (text.empty() || std::string("+-mn").find(text[0]) == std::string::npos))
        return TimeDate(repAt(pt::ptime(gr::from_undelimited_string(text))));
    return TimeDate(repAt(pt::from_iso_string(text)));
}

TimeDate TimeDate::fromString(const char* format, const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale(in.getloc(), new pt::time_input_facet(format ? format : "")));
    pt::ptime time(pt::not_a_date_time);
    in >> time;
    if (in.fail() || time.is_special())
        return TimeDate();
    return TimeDate(repAt(time));
}

uint16_t TimeDate::year() const { return rep_->time.date().year(); }
uint16_t TimeDate::month() const { return rep_->time.date().month(); }
uint16_t TimeDate::day() const { return rep_->time.date().day(); }
int64_t TimeDate::hour() const { return rep_->time.time_of_day().hours(); }
int64_t TimeDate::minute() const { return rep_->time.time_of_day().minutes(); }
int64_t TimeDate::second() const { return rep_->time.time_of_day().seconds(); }

TimeDate& TimeDate::setDate(uint16_t year, uint16_t month, uint16_t day)
{
    rep_->time = pt::ptime(checkedDate(year, month, day), rep_->time.time_of_day());
    return *this;
}

TimeDate& TimeDate::setTime(int64_t hour, int64_t minute, int64_t second)
{
    rep_->time = pt::ptime(rep_->time.date(), pt::hours(hour) + pt::minutes(minute) + pt::seconds(second));
    return *this;
}

SdkError TimeDate::shiftByYear(int years)
{
    return shiftByMonth(years * 12);
}

SdkError TimeDate::shiftByMonth(int months)
{
    return shiftDate(rep_->time, [&](const gr::date& d) { return d + gr::months(months); });
}

SdkError TimeDate::shiftByDay(int days)
{
    return shiftDate(rep_->time, [&](const gr::date& d) { return d + gr::days(days); });
}

SdkError TimeDate::shiftByHour(int hours)
{
    rep_->time += pt::hours(hours);
    return SdkError::Success;
}

SdkError TimeDate::shiftByMinute(int minutes)
{
    rep_->time += pt::minutes(minutes);
    return SdkError::Success;
}

SdkError TimeDate::shiftBySecond(int seconds)
{
    rep_->time += pt::seconds(seconds);
    return SdkError::Success;
}

uint8_t TimeDate::getDayOfWeek() const { return static_cast<uint8_t>(rep_->time.date().day_of_week().as_number()); }
uint16_t TimeDate::getDayOfYear() const { return rep_->time.date().day_of_year(); }
uint8_t TimeDate::getWeekOfYear() const { return static_cast<uint8_t>(rep_->time.date().week_number()); }
bool TimeDate::isLeapYear() const { return isLeapYear(year()); }
uint16_t TimeDate::getHowManyDaysThisMonth() const { return getHowManyDaysThisMonth(year(), month()); }
uint16_t TimeDate::getHowManyDaysThisYear() const { return getHowManyDaysThisYear(year()); }

int32_t TimeDate::differentInDays(const TimeDate& other) const
{
    return static_cast<int32_t>((other.rep_->time.date() - rep_->time.date()).days());
}

bool TimeDate::isSameDay(const TimeDate& other) const
{
    return rep_->time.date() == other.rep_->time.date();
}

int64_t TimeDate::toTimestamp() const { return (rep_->time - epoch()).total_milliseconds(); }
int64_t TimeDate::toTimestampSecond() const { return (rep_->time - epoch()).total_seconds(); }
std::string TimeDate::toISOString() const { return pt::to_iso_string(rep_->time); }

std::string TimeDate::format(const char* flags) const
{
    auto* facet = new pt::time_facet(flags ? flags : "");
    if (!rep_->longWeekNames.empty())
        facet->long_weekday_names(rep_->longWeekNames);
    if (!rep_->shortWeekNames.empty())
        facet->short_weekday_names(rep_->shortWeekNames);
    if (!rep_->longMonthNames.empty())
        facet->long_month_names(rep_->longMonthNames);
    if (!rep_->shortMonthNames.empty())
        facet->short_month_names(rep_->shortMonthNames);
    std::ostringstream out;
    out.imbue(std::locale(out.getloc(), facet));
    out << rep_->time;
    return out.str();
}

SdkError TimeDate::setLongWeekName(const std::string* names, size_t count)
{
    return storeNames(rep_->longWeekNames, names, count, 7);
}

SdkError TimeDate::setShortWeekName(const std::string* names, size_t count)
{
    return storeNames(rep_->shortWeekNames, names, count, 7);
}

SdkError TimeDate::setLongMonthName(const std::string* names, size_t count)
{
    return storeNames(rep_->longMonthNames, names, count, 12);
}

SdkError TimeDate::setShortMonthName(const std::string* names, size_t count)
{
    return storeNames(rep_->shortMonthNames, names, count, 12);
}

HijriDate TimeDate::toHijri() const
{
    return HijriDate(*this);
}

TimeDate& TimeDate::fromHijri(const HijriDate& date)
{
    rep_->time = date.toGregorian().rep_->time;
    return *this;
}

bool TimeDate::operator==(const TimeDate& other) const { return rep_->time == other.rep_->time; }
bool TimeDate::operator!=(const TimeDate& other) const { return rep_->time != other.rep_->time; }
bool TimeDate::operator<(const TimeDate& other) const { return rep_->time < other.rep_->time; }
bool TimeDate::operator<=(const TimeDate& other) const { return rep_->time <= other.rep_->time; }
bool TimeDate::operator>(const TimeDate& other) const { return rep_->time > other.rep_->time; }
bool TimeDate::operator>=(const TimeDate& other) const { return rep_->time >= other.rep_->time; }

} // namespace utils
