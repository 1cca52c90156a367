#include "laser/galvo/JczCommandList.h"

#include <QPointF>

#include <gtest/gtest.h>

namespace jczlisttest {

struct Rec {
    quint16 op;
    int p[5];
};

QList<Rec> records(const QByteArray& bytes)
{
    QList<Rec> out;
    auto word = [&bytes](int at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    for (int at = 0; at + 12 <= bytes.size(); at += 12)
        out << Rec{word(at), {word(at + 2), word(at + 4), word(at + 6), word(at + 8), word(at + 10)}};
    return out;
}

// A list with nothing queued yet, reading back what it built.
struct Builder {
    std::atomic<JczRequest> request{JczRequest::Idle};
    JczCommandList list{request};

    QList<Rec> built()
    {
        list.queueList(false);
        std::optional<JczPendingList> taken = list.takeOldest();
        return taken ? records(taken->bytes) : QList<Rec>{};
    }
};

QList<int> opsOf(const QList<Rec>& recs)
{
    QList<int> ops;
    for (const Rec& r : recs)
        ops << r.op;
    return ops;
}


TEST(JczCommandList, RecordsAreSixLittleEndianWordsAndCoordinatesAreClampedAroundTheCentre)
{
    QByteArray record;
    appendCommandRecord(record, 0x8005, 0x8000, 0x8000, 0x1234, 0xABCD, 0);
    EXPECT_EQ(record.toHex(' '), "05 80 00 80 00 80 34 12 cd ab 00 00");
    QByteArray negative;
    appendCommandRecord(negative, 0x0029, -1);
    EXPECT_EQ(negative.mid(2, 2).toHex(), "ffff") << "a negative value is its 16-bit two's complement";

    EXPECT_EQ(jczBoardCoordinate(40000.4f), 0xFFFF);
    EXPECT_EQ(jczBoardCoordinate(-40000.6f), 0x0001);
    EXPECT_EQ(jczBoardCoordinate(0.4f), 0x8000);
    EXPECT_EQ(jczBoardCoordinate(-1.5f), 0x8000 - 2) << "halves round away from zero";
}

TEST(JczCommandList, DelaysSplitIntoTenMicrosecondUnitsOfAtMost65000)
{
    struct Case {
        int us;
        QList<int> units;
    };
    for (const Case& c : {Case{9, {}}, Case{-500, {}}, Case{10, {1}}, Case{1000000, {65000, 35000}},
                          Case{1300009, {65000, 65000}}}) {
        Builder b;
        b.list.addDelay(c.us);
        QList<int> units;
        for (const Rec& r : b.built())
            if (r.op == int(JczListOp::Delay))
                units << r.p[0];
        EXPECT_EQ(units, c.units) << c.us << " us";
    }
}

TEST(JczCommandList, TheTwoHundredFiftySixthRecordQueuesExactlyOneList)
{
    Builder b;
    for (int i = 0; i < 255; ++i)
        b.list.addCommand(JczListOp::Delay, 1);
    EXPECT_EQ(b.list.queuedCount(), 0);
    b.list.addCommand(JczListOp::Delay, 1);
    ASSERT_EQ(b.list.queuedCount(), 1);
    EXPECT_EQ(b.list.bufferedBytes(), 0);
    b.list.addCommand(JczListOp::Delay, 2);
    EXPECT_EQ(b.list.bufferedBytes(), 12) << "the next record starts a new list";
    const std::optional<JczPendingList> first = b.list.takeOldest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes.size(), 3072);
    EXPECT_FALSE(first->last);

    b.list.endJob();
    const std::optional<JczPendingList> end = b.list.takeOldest();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->bytes.size(), 3072);
    EXPECT_TRUE(end->last);
    const QList<Rec> padded = records(end->bytes);
    EXPECT_EQ(padded.first().op, int(JczListOp::Delay));
    EXPECT_TRUE(std::all_of(padded.begin() + 1, padded.end(), [](const Rec& r) { return r.op == 0x8002; }));
}

TEST(JczCommandList, StopRequestKeepsListsFromTheQueue)
{
    Builder b;
    b.request.store(JczRequest::Stop);
    b.list.addCommand(JczListOp::ListStart);
    b.list.endJob();
    EXPECT_EQ(b.list.queuedCount(), 0);
    EXPECT_EQ(b.list.bufferedBytes(), 0) << "a stopped job's list is dropped, not grown";
}

TEST(JczCommandList, CornerAnglesFollowTheTurnBetweenMarks)
{
    struct Case {
        const char* name;
        QList<QPointF> marks; // after a jump to (0, 0)
        int angle;            // of the last mark
    };
    const QList<Case> cases = {
        {"straight on", {{100, 0}, {200, 0}}, 0},
        {"right angle", {{100, 0}, {100, 100}}, 0x8000},
        {"turn back (180 degrees, capped at 90)", {{100, 0}, {0, 0}}, 0x8000},
        {"first mark after a jump", {{100, 100}}, 0},
        {"45 degrees", {{-100, 0}, {-200, -100}}, 0x4000},
    };
    for (const Case& c : cases) {
        Builder b;
        b.list.setPosition(50, 50);
        b.list.addJumpTo(0, 0, false);
        for (const QPointF& p : c.marks)
            b.list.addMarkTo(float(p.x()), float(p.y()));
        const QList<Rec> recs = b.built();
        ASSERT_FALSE(recs.isEmpty()) << c.name;
        const Rec& last = recs.last();
        EXPECT_EQ(last.op, 0x8005) << c.name;
        EXPECT_EQ(last.p[2], c.angle) << c.name;
        EXPECT_EQ(last.p[4], 0) << c.name;
    }
}

TEST(JczCommandList, MarkAndJumpLengthsAndTheJumpDelayRule)
{
    Builder b;
    b.list.setJumpDelays(200, 400, 1000.0f);
    b.list.addJumpTo(-32767, -32767, true);
    b.list.addMarkTo(32767, 32767);
    b.list.addJumpTo(32767, 32767, true); // the point just reached
    b.list.addJumpTo(32767, 32267, true); // 500 units: halfway between the delays
    b.list.addJumpTo(32767, 30000, true); // beyond the limit
    const QList<Rec> recs = b.built();
    EXPECT_EQ(opsOf(recs), (QList<int>{0x800D, 0x8001, 0x8005, 0x800D, 0x8001, 0x800D, 0x8001}));
    EXPECT_EQ(recs[0].p[0], 40) << "the first jump is long: the maximum delay";
    EXPECT_EQ(recs[2].p[3], 0xFFFF) << "a diagonal mark of 92680 units";
    EXPECT_EQ(recs[3].p[0], 30) << "300 us between 200 and 400";
    EXPECT_EQ(recs[4].p[3], 500);
    EXPECT_EQ(recs[5].p[0], 40);
    EXPECT_EQ(recs[1].p[0], 1);
    EXPECT_EQ(recs[1].p[1], 1);
}

TEST(JczCommandList, PowerCommandsByLaserType)
{
    struct Case {
        const char* name;
        JczPowerRule rule;
        int periodNs;
        float value;
        int op;
        int param;
    };
    const QList<Case> cases = {
        {"fibre", {1, 1, 20}, 50000, 50.0f, 0x8012, 2048},
        {"MOPA-style type 3", {3, 1, 20}, 50000, 100.0f, 0x8012, 4095},
        {"CO2 on-time", {0, 1, 20}, 50000, 50.0f, 0x800B, 500},
        {"UV clamped by its range", {2, 1, 20}, 50000, 80.0f, 0x800B, 400},
        {"UV clamped by the period", {2, 1, 100}, 50000, 80.0f, 0x800B, 1000},
        {"UV at least one unit", {2, 0, 100}, 50000, 0.01f, 0x800B, 1},
    };
    for (const Case& c : cases) {
        Builder b;
        b.list.setPowerRule(c.rule);
        b.list.takeCache(JczCache::Period, c.periodNs);
        b.list.addPower(c.value, false);
        b.list.addPower(c.value, false); // cached: not repeated
        b.list.addPower(c.value, true);  // forced
        const QList<Rec> recs = b.built();
        ASSERT_EQ(recs.size(), 2) << c.name;
        EXPECT_EQ(recs[0].op, c.op) << c.name;
        EXPECT_EQ(recs[0].p[0], c.param) << c.name;
    }
    Builder other;
    other.list.setPowerRule({4, 1, 20});
    other.list.addPower(50.0f, true);
    EXPECT_TRUE(other.built().isEmpty()) << "a source type without a power command";
}

TEST(JczCommandList, ResetForgetsCachesSoTheFirstOfEachKindGoesOut)
{
    Builder b;
    b.list.addCached(JczCache::MarkSpeed, JczListOp::MarkSpeed, 837);
    b.list.addCached(JczCache::MarkSpeed, JczListOp::MarkSpeed, 837);
    b.list.addLaserDelay(JczCache::LaserOnDelay, JczListOp::LaserOnDelay, -100);
    b.list.addJumpTo(10, 10, false);
    QList<Rec> recs = b.built();
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[1].p[0], 100);
    EXPECT_EQ(recs[1].p[1], 0x8000) << "a negative laser delay carries the sign flag";
    b.list.resetListState();
    b.list.addCached(JczCache::MarkSpeed, JczListOp::MarkSpeed, 837);
    b.list.addJumpTo(10, 10, false);
    EXPECT_EQ(b.built().size(), 2) << "after the reset neither the speed nor the jump is a repeat";
}

} // namespace jczlisttest
