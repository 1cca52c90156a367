#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace {

struct EscapeCase {
    QByteArray bytes;
    QString text;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << "bytes " << c.bytes.toHex(' ').constData();
}

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, MakesControlBytesVisible)
{
    EXPECT_EQ(escapeMessageBytes(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EscapeTest,
    ::testing::Values(
        EscapeCase{"ok", "ok"},
        EscapeCase{"ok\r\n", "ok\\x0D\n"},
        EscapeCase{QByteArray("\x1B\x41"), "\\x1BA"},
        EscapeCase{"a\tb\nc", "a\tb\nc"},                        // tab and line feed alone stay plain
        EscapeCase{QByteArray("\x00\x0F\x10\x7F", 4), "\\x00\\x0F\\x10\\x7F"},
        EscapeCase{"caf\xC3\xA9", "caf\\xC3\\xA9"},              // bytes above 0x7E are escaped, not decoded
        EscapeCase{"<Idle|MPos:0.000,0.000>\r", "<Idle|MPos:0.000,0.000>\\x0D"},
        EscapeCase{"\x85\n", "\\x85\n"},
        EscapeCase{"", ""}));

struct Recorder : ProtocolMsgCallback {
    void message(int level, const QString& text) override { received.append({level, text}); }
    QList<QueuedProtocolMessage> received;
};

TEST(ProtocolMsgCallback, MessageBytesForwardsEscapedTextWithItsLevel)
{
    Recorder recorder;
    recorder.messageBytes(MsgEchoSent, QByteArray("G0 X1\r"));
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received[0].level, MsgEchoSent);
    EXPECT_EQ(recorder.received[0].text, QStringLiteral("G0 X1\\x0D"));
}

TEST(ProtocolMessageQueue, DeliversInArrivalOrderWithoutTrailingWhiteSpace)
{
    ProtocolMessageQueue queue;
    EXPECT_FALSE(queue.takeNext());
    queue.message(MsgError, QStringLiteral("error:15\r\n"));
    queue.message(MsgStatus, QStringLiteral("  \t "));
    queue.message(MsgInfo, QStringLiteral("  keep leading"));

    const auto first = queue.takeNext();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->level, MsgError);
    EXPECT_EQ(first->text, QStringLiteral("error:15"));
    const auto second = queue.takeNext();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->level, MsgStatus);
    EXPECT_TRUE(second->text.isEmpty());
    EXPECT_EQ(queue.takeNext()->text, QStringLiteral("  keep leading"));
    EXPECT_TRUE(queue.isEmpty());
}

TEST(ProtocolMessageQueue, KeepsEveryMessageFromConcurrentProducers)
{
    ProtocolMessageQueue queue;
    constexpr int producers = 4;
    constexpr int perProducer = 500;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < perProducer; ++i)
                queue.message(p, QString::number(i));
        });
    }

    // Drain while the producers run, as the GUI timer does.
    std::vector<int> nextExpected(producers, 0);
    int drained = 0;
    auto drain = [&] {
        while (auto entry = queue.takeNext()) {
            ASSERT_EQ(entry->text.toInt(), nextExpected[entry->level]) << "producer " << entry->level;
            ++nextExpected[entry->level];
            ++drained;
        }
    };
    while (drained < producers * perProducer / 2 && !HasFatalFailure()) {
        drain();
        std::this_thread::yield();
    }
    for (auto& thread : threads)
        thread.join();
    drain();
    EXPECT_EQ(drained, producers * perProducer);
}

} // namespace
