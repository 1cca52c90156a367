#include "laser/framework/JobOutcome.h"

#include "base/LaserEvent.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <QCoreApplication>

QString jobStoppedText() { return QCoreApplication::translate("job_outcome", "Job stopped"); }

QString jobStateUnknownText()
{
    return QCoreApplication::translate("job_outcome", "Job state unknown: the machine may still be running. Check it.");
}

QString jobRefusedWhileStateUnknownText()
{
    return QCoreApplication::translate("job_outcome",
                                       "The last job's state is unknown: the machine has not confirmed that it stopped. "
                                       "Check it and press Stop. The job was not started.");
}

void reportJobOutcome(const Protocol& driver, JobOutcome outcome, const JobCompletion& completion)
{
    ProtocolMsgCallback* callback = driver.messageCallback();
    switch (outcome) {
    case JobOutcome::Completed:
        if (callback && !completion.text.isEmpty())
            callback->message(completion.level, completion.text);
        if (completion.postsFinishedEvent)
            postLaserEvent(LE_JobFinished);
        break;
    case JobOutcome::Stopped:
        if (callback)
            callback->message(MsgStatus, jobStoppedText());
        break;
    case JobOutcome::Unknown:
        if (callback)
            callback->message(MsgStatus, jobStateUnknownText());
        break;
    }
}
