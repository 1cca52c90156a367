// The Kqw driver's stop: the abort in every state and on every way out. The
// abort is owed until the card reports idle (the worker's stop latch); the
// worker sends it again while the card still runs its list or does not answer.
#include "laser/galvo/Protocol_KQWFiber.h"

#include "laser/galvo/OrvLibrary.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

constexpr int32_t kStopPausedBit = 0x10;
constexpr int32_t kStopRunningBits = 0x301; // executing, or list 1 or 2 active
constexpr int kWayOutWaitMs = 2000;
constexpr int kWayOutPollMs = 20;

} // namespace

bool Protocol_KQWFiber::sendStopExecution()
{
    int32_t word = 0;
    if (orvCall(&OrvEntryPoints::read_status, &word) == OrvOk && (word & kStopPausedBit))
        orvCall(&OrvEntryPoints::restart_list);
    const int32_t code = orvCall(&OrvEntryPoints::stop_execution);
    traceCall(QStringLiteral("orv_stop_execution();"));
    return code == OrvOk;
}

// Accepted in every state: a reply lost a moment ago leaves the list Unknown,
// not ended, and a card that runs a list nobody here started is stopped too.
// The abort goes to the card as it is before the card check, which gives up
// a card on USB whose status read fails (and a card given up takes nothing);
// a network card kept while it may run a list took it even unanswered, and
// the worker sends it again until the card reports idle; a card not acquired
// is looked for first.
bool Protocol_KQWFiber::Stop()
{
    if (!libraryLoaded || !worker)
        return false;
    waitListTaken();
    GalvoStopLatch& latch = worker->stopLatch;
    latch.requestAbort();
    if (cardAcquired && sendStopExecution()) {
        latch.abortSent();
        return true;
    }
    if (cardAcquired && keepsLostCard())
        return true;
    cardCheck();
    if (sendStopExecution())
        latch.abortSent();
    return true;
}

bool Protocol_KQWFiber::cardIdle()
{
    int32_t word = 0;
    return orvCall(&OrvEntryPoints::read_status, &word) == OrvOk && !(word & kStopRunningBits);
}

// The abort first, then a bounded wait for the card to report idle, looking
// for a lost card meanwhile; a card that never answers delays the way out by
// the wait at most.
void Protocol_KQWFiber::abortOnWayOut()
{
    if (!libraryInitialised || (!listRunning() && !(cardAcquired && !cardIdle())))
        return;
    GalvoStopLatch& latch = worker->stopLatch;
    latch.requestAbort();
    QElapsedTimer waited;
    waited.start();
    while (listRunning() && waited.elapsed() < kWayOutWaitMs) {
        if (!cardAcquired)
            probeCard(true);
        if (latch.abortDue() && sendStopExecution())
            latch.abortSent();
        QThread::msleep(kWayOutPollMs);
    }
    if (listRunning())
        qDebug().noquote() << QStringLiteral("the card did not report idle within %1 ms of the abort").arg(kWayOutWaitMs);
}
