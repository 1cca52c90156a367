#include "base/DebugLogFlag.h"
#include "EventRecorder.h"
#include "base/LaserEvent.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

struct DebugLogOn {
    DebugLogOn() { setDebugLogFlag(true); }
    ~DebugLogOn() { setDebugLogFlag(false); }
};

} // namespace

TEST(LaserEvent, SendReturnsReceiverResultAndLogsNothingWhileDebugLogOff)
{
    EventRecorder receiver;
    receiver.handled = {LE_Repaint};
    MessageCapture capture;

    EXPECT_TRUE(sendLaserEvent(LE_Repaint));
    EXPECT_FALSE(sendLaserEvent(LE_SelectedLayerChanged));
    EXPECT_EQ(receiver.codes(), (QVector<int>{LE_Repaint, LE_SelectedLayerChanged}));
    EXPECT_TRUE(capture.messages().isEmpty());
}

TEST(LaserEvent, ArgumentOnlyFromArgEvents)
{
    EventRecorder receiver;
    int payload = 7;
    sendLaserEventArg(LE_ToolSettingsChanged, &payload);
    sendLaserEvent(LE_ToolSettingsChanged); // the same code sent plain
    ASSERT_EQ(receiver.events.size(), 2);
    EXPECT_EQ(receiver.events[0].arg, &payload);
    EXPECT_TRUE(receiver.events[0].hadArg);
    EXPECT_EQ(receiver.events[1].arg, nullptr);
    EXPECT_FALSE(receiver.events[1].hadArg);
}

TEST(LaserEvent, DebugLogTimesEachSentEvent)
{
    EventRecorder receiver;
    receiver.handled = {LE_SelectionChanged};
    DebugLogOn log;
    MessageCapture capture;

    EXPECT_TRUE(sendLaserEvent(LE_SelectionChanged));
    const QStringList messages = capture.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QRegularExpression("^EV: 1013 took \\d+ uS$"))) << messages[0].toStdString();
}

TEST(LaserEvent, MicrosecondsRoundToNearest)
{
    const struct { qint64 nanos, micros; } cases[] = {{0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {250400, 250}};
    for (auto c : cases)
        EXPECT_EQ(laserEventMicros(c.nanos), c.micros) << c.nanos;
}

TEST(LaserEvent, PostedEventsArriveLaterInOrder)
{
    EventRecorder receiver;
    postLaserEvent(LE_JobFinished);
    postLaserEvent(LE_Repaint);
    EXPECT_TRUE(receiver.events.isEmpty());
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.codes(), (QVector<int>{LE_JobFinished, LE_Repaint}));
}

TEST(LaserEvent, NoReceiverMeansNoDelivery)
{
    ASSERT_EQ(laserEventTarget(), nullptr);
    EXPECT_FALSE(sendLaserEvent(LE_Repaint));
    EXPECT_FALSE(sendLaserEventArg(LE_CutSettingChanged, nullptr));
    postLaserEvent(LE_Repaint); // dropped, not leaked
    {
        EventRecorder receiver;
        EXPECT_EQ(laserEventTarget(), &receiver);
    }
    EXPECT_EQ(laserEventTarget(), nullptr);
}
