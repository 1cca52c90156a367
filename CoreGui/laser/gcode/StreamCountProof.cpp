#include "laser/gcode/StreamCountProof.h"

#include <algorithm>
#include <cctype>

bool StreamCountProof::isQuery(const QByteArray& line) { return line.trimmed().toUpper() == "$G"; }

bool StreamCountProof::isReport(const QByteArray& line)
{
    if (line.startsWith("[GC:"))
        return true;
    // 0.9's "[G0 G54 G17 ...]"; its offsets "[G54:0.000,...]" are no report.
    if (!line.startsWith("[G") || line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line.at(2))))
        return false;
    const qsizetype word = line.indexOf(' ');
    return word > 0 && !line.left(word).contains(':');
}

StreamCountProof::StreamCountProof(int bytesBetween, bool enabled) : bytesBetween(std::max(1, bytesBetween)), on(enabled) {}

void StreamCountProof::disable()
{
    on = false;
    queries.clear();
}

bool StreamCountProof::due(bool atEnd) const
{
    if (!on)
        return false;
    if (atEnd)
        return queried && entriesSinceQuery > 0;
    return !queried || bytesSinceQuery >= bytesBetween;
}

void StreamCountProof::lineWritten(int bytes)
{
    ++written;
    bytesSinceQuery += bytes;
    ++entriesSinceQuery;
}

void StreamCountProof::queryWritten(bool jobLine)
{
    if (!on)
        return lineWritten(int(query().size()));
    if (!queried && !jobLine && written == 0)
        firstQuery = written;
    queried = true;
    queries.append({written, jobLine, false});
    ++written;
    bytesSinceQuery = 0;
    entriesSinceQuery = 0;
}

StreamCountProof::Answered StreamCountProof::entryAnswered()
{
    const qint64 entry = answered++;
    if (queries.isEmpty() || queries.first().entry != entry)
        return Answered::Line;
    const Query answeredQuery = queries.takeFirst();
    if (answeredQuery.reported)
        return answeredQuery.jobLine ? Answered::JobQuery : Answered::Query;
    return entry == firstQuery ? Answered::FirstQuery : Answered::Unreported;
}

std::optional<int> StreamCountProof::reported()
{
    const auto next = std::find_if(queries.begin(), queries.end(), [](const Query& q) { return !q.reported; });
    if (next == queries.end())
        return std::nullopt;
    next->reported = true;
    const qint64 entry = next->entry;
    lastReported = entry;
    // Reported queries before it lost their answers too.
    queries.erase(queries.begin(), next);
    const int lost = int(std::max<qint64>(0, entry - answered));
    answered = std::max(answered, entry);
    return lost;
}

bool StreamCountProof::firstQueryAwaitsItsAnswer() const
{
    return on && !queries.isEmpty() && queries.first().entry == answered && answered == firstQuery &&
           !queries.first().reported;
}

bool StreamCountProof::provenToTheEnd() const { return on && lastReported >= 0 && lastReported == written - 1; }
