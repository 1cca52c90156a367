// The family-independent account of a job's end: what the user reads for
// each outcome, and the job-finished event only after a confirmed end.
#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol_Dummy.h"
#include "laser/framework/ProtocolMessageQueue.h"

#include "EventRecorder.h"

#include "base/LaserEvent.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(JobOutcome, EachEndSaysWhatIsKnownAndOnlyAConfirmedOneAnnouncesTheFinish)
{
    const struct {
        JobOutcome outcome;
        JobCompletion completion;
        QList<QPair<int, QString>> messages;
        bool finishedEvent;
    } cases[] = {
        {JobOutcome::Completed, {"Job completed in 0:12", MsgInfo, true}, {{MsgInfo, "Job completed in 0:12"}}, true},
        {JobOutcome::Completed, {"Stream completed in 1:05", MsgStatus, false}, {{MsgStatus, "Stream completed in 1:05"}}, false},
        {JobOutcome::Stopped, {"Job completed in 0:12", MsgInfo, true}, {{MsgStatus, "Job stopped"}}, false},
        {JobOutcome::Unknown,
         {"Job completed in 0:12", MsgInfo, true},
         {{MsgStatus, "Job state unknown: the machine may still be running. Check it."}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completion.text.toStdString() + " / " + std::to_string(int(c.outcome)));
        EventRecorder events;
        ProtocolMessageQueue queue;
        Protocol_Dummy driver;
        driver.setMsgCallback(&queue);
        reportJobOutcome(driver, c.outcome, c.completion);
        QCoreApplication::sendPostedEvents();
        QList<QPair<int, QString>> messages;
        while (const std::optional<QueuedProtocolMessage> message = queue.takeNext())
            messages.append({message->level, message->text});
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(events.codes().contains(LE_JobFinished), c.finishedEvent);
    }
}
