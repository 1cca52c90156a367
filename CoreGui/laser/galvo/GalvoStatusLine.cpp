#include "laser/galvo/GalvoStatusLine.h"

#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"

GalvoStatusLine::GalvoStatusLine(const Protocol& owner) : driver(owner) {}

void GalvoStatusLine::jobStarted()
{
    QMutexLocker lock(&mutex);
    standing.reset();
}

void GalvoStatusLine::jobOutcome(JobOutcome outcome, const JobCompletion& completion)
{
    QMutexLocker lock(&mutex);
    reportJobOutcome(driver, outcome, completion);
    if (outcome == JobOutcome::Completed)
        standing.reset();
    else
        standing = outcome;
}

void GalvoStatusLine::boardNews(const QString& text, int level)
{
    QMutexLocker lock(&mutex);
    say(level, text);
    if (standing)
        reportJobOutcome(driver, *standing);
}

void GalvoStatusLine::linkLost(const QString& text)
{
    if (lossSaid.exchange(true))
        return;
    boardNews(text);
}

std::optional<JobOutcome> GalvoStatusLine::standingOutcome() const
{
    QMutexLocker lock(&mutex);
    return standing;
}

void GalvoStatusLine::say(int level, const QString& text) const
{
    if (ProtocolMsgCallback* callback = driver.messageCallback())
        callback->message(level, text);
}
