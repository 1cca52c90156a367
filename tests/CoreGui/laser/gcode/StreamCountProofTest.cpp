#include "laser/gcode/StreamCountProof.h"

#include <gtest/gtest.h>

namespace {
using Answered = StreamCountProof::Answered;
constexpr int kProofBuffer = 128;

// A stream of `lines` lines of `bytes` each, the queries put in where due.
StreamCountProof streamOf(int lines, int bytes)
{
    StreamCountProof proof(kProofBuffer, true);
    for (int i = 0; i < lines; ++i) {
        if (proof.due(false))
            proof.queryWritten(false);
        proof.lineWritten(bytes);
    }
    if (proof.due(true))
        proof.queryWritten(false);
    return proof;
}
} // namespace

TEST(StreamCountProof, TellsQueriesAndReports)
{
    const std::pair<const char*, bool> queries[] = {{"$G", true}, {"$g", true}, {" $G ", true}, {"$GC", false}, {"G0", false}};
    for (const auto& [line, query] : queries)
        EXPECT_EQ(StreamCountProof::isQuery(line), query) << line;
    const std::pair<const char*, bool> reports[] = {
        {"[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]", true},
        {"[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]", true}, // 0.9
        {"[G54:0.000,0.000,0.000]", false},
        {"[G28:0.000,0.000,0.000]", false},
        {"[GC]", false},
        {"[MSG:Pgm End]", false},
        {"ok", false},
    };
    for (const auto& [line, report] : reports)
        EXPECT_EQ(StreamCountProof::isReport(line), report) << line;
}

// The first query goes before any line, then one after every buffer's worth
// of lines, and one after the last line; none when the controller does not
// answer it.
TEST(StreamCountProof, QueriesGoFirstThenEveryBufferAndAtTheEnd)
{
    StreamCountProof proof(kProofBuffer, true);
    EXPECT_TRUE(proof.due(false));
    EXPECT_FALSE(proof.due(true)) << "no line went yet";
    proof.queryWritten(false);
    int lines = 0;
    while (!proof.due(false)) {
        proof.lineWritten(20);
        ++lines;
    }
    EXPECT_EQ(lines, 7) << "the next query after the first line past the buffer's bytes";
    EXPECT_TRUE(proof.due(true));
    proof.queryWritten(false);
    EXPECT_FALSE(proof.due(true)) << "nothing since the last query";

    StreamCountProof off(kProofBuffer, false);
    EXPECT_FALSE(off.due(false));
    off.lineWritten(500);
    EXPECT_FALSE(off.due(false));
    EXPECT_FALSE(off.due(true));
}

// Answers in order, every report before its query's "ok": the count stands
// proven to the end.
TEST(StreamCountProof, AnswersInOrderProveTheCount)
{
    StreamCountProof proof = streamOf(20, 20); // queries at 0, 8, 16 and the end
    QList<Answered> answers;
    for (int entry = 0; entry < 24; ++entry) {
        if (entry == 0 || entry == 8 || entry == 16 || entry == 23) {
            ASSERT_EQ(proof.reported(), std::optional<int>(0)) << "at entry " << entry;
        }
        answers << proof.entryAnswered();
    }
    EXPECT_EQ(answers.count(Answered::Query), 4);
    EXPECT_EQ(answers.count(Answered::Line), 20);
    EXPECT_TRUE(proof.provenToTheEnd());
}

// Answers too many shift the count: however many came, the answer that
// would release the next query before its report is found out, before that
// report could come.
TEST(StreamCountProof, AnAnswerBeforeItsQuerysReportIsFoundOut)
{
    constexpr int kLinesBetweenQueries = 7;
    for (int strays = 1; strays <= 5; ++strays) {
        SCOPED_TRACE(strays);
        StreamCountProof proof = streamOf(20, 20);
        ASSERT_EQ(proof.reported(), std::optional<int>(0));
        ASSERT_EQ(proof.entryAnswered(), Answered::Query);
        // The strays and the honest answers the count takes for the lines
        // before the next query.
        for (int i = 0; i < kLinesBetweenQueries; ++i)
            ASSERT_EQ(proof.entryAnswered(), Answered::Line);
        EXPECT_EQ(proof.entryAnswered(), Answered::Unreported)
            << "the honest answer of line " << kLinesBetweenQueries - strays + 1;
    }
}

// A report after answers that were lost proves those lines taken: they are
// released, and the count goes on in step.
TEST(StreamCountProof, AReportReleasesTheLinesWhoseAnswersWereLost)
{
    StreamCountProof proof = streamOf(20, 20);
    ASSERT_EQ(proof.reported(), std::optional<int>(0));
    ASSERT_EQ(proof.entryAnswered(), Answered::Query);
    for (int i = 0; i < 5; ++i)
        proof.entryAnswered(); // two of the seven lines' answers never came
    EXPECT_EQ(proof.reported(), std::optional<int>(2));
    EXPECT_EQ(proof.entryAnswered(), Answered::Query);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(proof.entryAnswered(), Answered::Line);
    ASSERT_EQ(proof.reported(), std::optional<int>(0));
    // That query's own "ok" lost: the six lines after it release one entry
    // short, which the end's report proves.
    EXPECT_EQ(proof.entryAnswered(), Answered::Query);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(proof.entryAnswered(), Answered::Line);
    EXPECT_EQ(proof.reported(), std::optional<int>(1));
    EXPECT_TRUE(proof.provenToTheEnd());
    EXPECT_EQ(proof.entryAnswered(), Answered::Query);
    EXPECT_EQ(proof.reported(), std::nullopt) << "a report no query awaits";
}

// An error while the stream's first query is the oldest entry is that
// query's refusal; later, or once its report came, it is not.
TEST(StreamCountProof, OnlyTheFirstQueryCanBeRefused)
{
    StreamCountProof proof = streamOf(20, 20);
    EXPECT_TRUE(proof.firstQueryAwaitsItsAnswer());
    proof.disable();
    EXPECT_FALSE(proof.enabled());
    EXPECT_FALSE(proof.due(true));

    StreamCountProof answered = streamOf(20, 20);
    ASSERT_EQ(answered.reported(), std::optional<int>(0));
    EXPECT_FALSE(answered.firstQueryAwaitsItsAnswer());
    answered.entryAnswered();
    EXPECT_FALSE(answered.firstQueryAwaitsItsAnswer());
}
