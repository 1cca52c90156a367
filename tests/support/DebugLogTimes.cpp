#include "DebugLogTimes.h"

#include <QStringList>

std::optional<QTime> timeOfLine(const QString& log, const QString& text)
{
    for (const QString& line : log.split(u'\n')) {
        if (line.contains(text)) {
            const QTime time = QTime::fromString(line.left(12), QStringLiteral("hh:mm:ss.zzz"));
            return time.isValid() ? std::optional(time) : std::nullopt;
        }
    }
    return std::nullopt;
}

int millisecondsBetween(const QTime& from, const QTime& to)
{
    const int ms = from.msecsTo(to);
    return ms < 0 ? ms + 24 * 60 * 60 * 1000 : ms;
}

// The log was written before now: its time lies that far back on the steady clock too.
std::chrono::steady_clock::time_point onSteadyClock(const QTime& logged)
{
    const QTime now = QTime::currentTime();
    const auto steadyNow = std::chrono::steady_clock::now();
    return steadyNow - std::chrono::milliseconds(millisecondsBetween(logged, now));
}
