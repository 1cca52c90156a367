#include "CoreGui/laser/galvo/Ez3BoardFixture.h"

#include "laser/galvo/Ez3CommandList.h"

#include <functional>

#include <gtest/gtest.h>

namespace ez3listtest {

// One queued list as the board would decode it.
struct DecodedList {
    QList<GalvoBoardRecord> records;
    bool last = false;
    int size = 0;
};

QList<DecodedList> drain(Ez3CommandList& list)
{
    QList<DecodedList> out;
    while (std::optional<JczPendingList> next = list.takeOldest()) {
        DecodedList d{{}, next->last, int(next->bytes.size())};
        for (int at = 0; at + 12 <= next->bytes.size(); at += 12) {
            GalvoBoardRecord r;
            auto word = [&](int i) {
                return quint16(quint8(next->bytes[at + 2 * i]) | quint8(next->bytes[at + 2 * i + 1]) << 8);
            };
            r.op = word(0);
            for (int i = 0; i < 5; ++i)
                r.p[i] = word(i + 1);
            d.records << r;
        }
        out << d;
    }
    return out;
}

int zeroTail(const DecodedList& d)
{
    int n = 0;
    for (qsizetype i = d.records.size() - 1; i >= 0 && d.records[i].op == 0; --i)
        ++n;
    return n;
}

QList<GalvoBoardRecord> ofOp(const QList<DecodedList>& lists, quint16 op)
{
    QList<GalvoBoardRecord> out;
    for (const DecodedList& d : lists)
        for (const GalvoBoardRecord& r : d.records)
            if (r.op == op)
                out << r;
    return out;
}

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

struct ListCase {
    const char* name;
    std::function<AssertionResult(Ez3CommandList&)> run;
};

AssertionResult expectEqual(qsizetype got, qsizetype wanted, const char* what)
{
    if (got == wanted)
        return AssertionSuccess();
    return AssertionFailure() << what << ": " << got << ", expected " << wanted;
}

const ListCase kListCases[] = {
    {"300 commands with CmdList_Size 1000 make a full list and a padded last one",
     [](Ez3CommandList& list) {
         for (int i = 0; i < 300; ++i)
             list.AddCommand(Ez3ListOp::Op80D6);
         list.FlushList(true);
         const QList<DecodedList> lists = drain(list);
         if (lists.size() != 2)
             return AssertionFailure() << lists.size() << " lists";
         if (lists[0].size != 3072 || lists[1].size != 3072)
             return AssertionFailure() << "a transfer is not 3072 bytes";
         if (lists[0].last || !lists[1].last)
             return AssertionFailure() << "only the second list carries the last flag";
         if (zeroTail(lists[0]) != 0)
             return AssertionFailure() << "the first list is padded";
         return expectEqual(zeroTail(lists[1]), 212, "zero records of the last list");
     }},
    {"CmdList_Size 100 closes the list at the 100th command",
     [](Ez3CommandList& list) {
         list.setListSize(100);
         for (int i = 0; i < 100; ++i)
             list.AddCommand(Ez3ListOp::Op80D6);
         const QList<DecodedList> lists = drain(list);
         if (lists.size() != 1 || lists[0].last)
             return AssertionFailure() << "one list, not the last, expected";
         if (ofOp(lists, 0x80D6).size() != 100)
             return AssertionFailure() << "100 commands expected";
         return expectEqual(zeroTail(lists[0]), 156, "zero records");
     }},
    {"points outside the field are clamped and two jumps to one spot give one jump",
     [](Ez3CommandList& list) {
         list.AddJump(80000.0f, -90000.0f);
         list.AddJump(70000.0f, -60000.0f);
         list.FlushList(true);
         const QList<GalvoBoardRecord> jumps = ofOp(drain(list), 0x8041);
         if (jumps.size() != 1)
             return AssertionFailure() << jumps.size() << " jumps";
         const float x = ez3Float(jumps[0].p[0], jumps[0].p[1]);
         const float y = ez3Float(jumps[0].p[2], jumps[0].p[3]);
         if (x != 50.0f || y != -50.0f)
             return AssertionFailure() << "jump to (" << x << ", " << y << ") mm";
         return AssertionSuccess();
     }},
    {"delays are cut into E3L_Delay chunks of at most 65000 units",
     [](Ez3CommandList& list) {
         list.AddDelay(9);
         list.FlushList(false);
         if (!drain(list).isEmpty())
             return AssertionFailure() << "9 µs sent something";
         list.AddDelay(1300000);
         list.FlushList(true);
         QList<GalvoBoardRecord> delays = ofOp(drain(list), 0x8082);
         if (delays.size() != 2 || delays[0].p[0] != 65000 || delays[1].p[0] != 65000)
             return AssertionFailure() << "1 300 000 µs: " << delays.size() << " delays";
         list.AddDelay(1300010);
         list.FlushList(true);
         delays = ofOp(drain(list), 0x8082);
         if (delays.size() != 3 || delays[2].p[0] != 1)
             return AssertionFailure() << "1 300 010 µs: " << delays.size() << " delays";
         return AssertionSuccess();
     }},
    {"laser delays carry their magnitudes doubled and their signs",
     [](Ez3CommandList& list) {
         list.SetLaserDelays(150, -20);
         list.SetLaserDelays(150, -20);
         list.FlushList(true);
         const QList<GalvoBoardRecord> d = ofOp(drain(list), 0x8005);
         if (d.size() != 1)
             return AssertionFailure() << d.size() << " laser-delay commands (the cache lets one through)";
         const GalvoBoardRecord& r = d[0];
         if (r.p[0] != 40 || r.p[1] != 0 || r.p[2] != 300 || r.p[3] != 0 || r.p[4] != 2)
             return AssertionFailure() << r.p[0] << " " << r.p[1] << " " << r.p[2] << " " << r.p[3] << " " << r.p[4];
         return AssertionSuccess();
     }},
};

TEST(Ez3CommandList, ListsAndCommands)
{
    for (const ListCase& c : kListCases) {
        const std::atomic<Ez3Request> request{Ez3Request::None};
        Ez3CommandList list(request);
        list.setField(100.0f, 1.0f);
        EXPECT_TRUE(c.run(list)) << c.name;
    }
}

TEST(Ez3CommandList, APendingStopEmptiesTheBufferInsteadOfGrowingIt)
{
    std::atomic<Ez3Request> request{Ez3Request::Stop};
    Ez3CommandList list(request);
    for (int i = 0; i < 1000; ++i) {
        list.AddCommand(Ez3ListOp::Op80D6);
        ASSERT_LE(list.bufferedBytes(), 3072) << i;
    }
    list.FlushList(true);
    EXPECT_EQ(list.queuedCount(), 0);
    request.store(Ez3Request::None);
    list.AddCommand(Ez3ListOp::Op80D6);
    list.FlushList(true);
    EXPECT_EQ(list.queuedCount(), 1);
}

// The worker's immediate channel, driven from the test thread on an open link.
struct ChannelRun : Ez3BoardRun {
    std::unique_ptr<Protocol_EZCad3_Thread> channel;
    ChannelRun()
    {
        transport.Open();
        channel = std::make_unique<Protocol_EZCad3_Thread>(driver);
    }
};

TEST(Ez3CommandList, WorkerQueries)
{
    {
        ChannelRun run;
        ASSERT_TRUE(run.transport.IsConnected());
        Protocol_EZCad3_Thread& t = *run.channel;
        t.ready.store(true);
        t.busy.store(false);
        t.running.store(true);
        t.linkError.store(true);
        t.ReadStatus();
        EXPECT_TRUE(t.ready.load()) << "after the error flag, ReadStatus changes nothing";
        EXPECT_FALSE(t.busy.load());
        EXPECT_TRUE(t.running.load());
        EXPECT_EQ(run.count(0x51), 0) << "and sends nothing";
        t.linkError.store(false);
        t.ReadStatus();
        EXPECT_FALSE(t.running.load()) << "the board runs no list";
    }
    {
        ChannelRun run;
        Protocol_EZCad3_Thread& t = *run.channel;
        for (int i = 0; i < 33; ++i)
            t.ReadStatus();
        const QList<GalvoBoardRecord> queries = run.board->commands();
        ASSERT_EQ(queries.size(), 33);
        EXPECT_EQ(queries[32].p[0], queries[0].p[0]) << "the 33rd tagged query carries the first one's word";
        EXPECT_NE(queries[1].p[0], queries[0].p[0]);
    }
}

} // namespace ez3listtest
