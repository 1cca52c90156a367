#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Character counting cannot tell a stray "ok" (one line answered twice or
// more, one split in two by noise) from a quick answer, and no wait on the
// controller's pace proves one either. The Grbl family answers a parser-state
// query ("$G") in every state, in order with the lines around it and without
// stopping its planner: "[GC:...]" (0.9: "[G0 G54 ...]") and then "ok". The
// stream puts one in now and then; its report proves that every line before
// it was answered and none after it. An acknowledgement that would release a
// query whose report has not come is one too many: the count is out of step.
//
// The stream never waits for a proof. Strays between two queries overfill
// the controller's buffer by the lines they stood for (the margin absorbs
// the first) until the next query's turn comes: the stream writes at most
// two buffers' worth of lines and the strays after the first of them. Used
// by the stream thread alone.
class StreamCountProof
{
public:
    // The query, with its line end.
    static QByteArray query() { return QByteArrayLiteral("$G\n"); }
    // Whether a job line is such a query too (its report proves the count).
    static bool isQuery(const QByteArray& line);
    // A report of the parser state, as the query's answer begins.
    static bool isReport(const QByteArray& line);

    // bytesBetween: the counted bytes after which the next query is due
    // (the controller's buffer); enabled: the controller answers the query.
    StreamCountProof(int bytesBetween, bool enabled);
    bool enabled() const { return on; }
    // The controller refused the stream's first query: no more go, and
    // none awaits its report.
    void disable();

    // Whether a query goes before the next line (the first before any, then
    // one a buffer's worth of lines), or after the last one (atEnd).
    bool due(bool atEnd) const;
    // Every counted entry in the order written: a line (its bytes, 0 for a
    // line answered twice), a query of the stream's own or a job line that
    // is one.
    void lineWritten(int bytes);
    void queryWritten(bool jobLine);

    // What the acknowledgement of the oldest counted entry answered.
    enum class Answered {
        Line,
        Query,        // a query of the stream's own, after its report
        JobQuery,     // a job line that is a query, after its report
        FirstQuery,   // the stream's first query, its report not seen: refused (an "error"), or out of step
        Unreported,   // a query whose report has not come: an answer too many
    };
    Answered entryAnswered();
    // A report came: the oldest query awaiting one is answered next. The
    // entries before it that the count still holds had their answers lost
    // on the way: how many (released here); nothing when no query awaits a
    // report (an answer nobody asked for).
    std::optional<int> reported();
    // The oldest counted entry is the stream's first query and its report
    // has not come: an error now is that query's, refused.
    bool firstQueryAwaitsItsAnswer() const;
    // The count stands proven up to the last entry written: its report came.
    bool provenToTheEnd() const;

private:
    struct Query {
        qint64 entry = 0; // its place among the counted entries
        bool jobLine = false;
        bool reported = false;
    };
    int bytesBetween;
    bool on;
    qint64 written = 0;  // counted entries written
    qint64 answered = 0; // counted entries answered (or proven answered)
    int bytesSinceQuery = 0;
    int entriesSinceQuery = 0;
    bool queried = false; // the stream's first query went
    qint64 firstQuery = -1;
    qint64 lastReported = -1; // the entry of the last query whose report came
    QList<Query> queries;     // awaiting their answer, oldest first
};
