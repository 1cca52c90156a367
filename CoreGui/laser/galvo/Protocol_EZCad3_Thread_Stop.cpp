// The EZCad 3 worker's abort: StopList goes out whenever the link can carry
// it, again after a reconnect until the board reports no list running, and
// first on the way out. A job whose end a lost reply hid is reported as not known.
#include "laser/galvo/Protocol_EZCad3_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoBoardIo.h"
#include "laser/transport/Connection.h"

#include <QDebug>
#include <QDeadlineTimer>

namespace {

constexpr int kEz3ShutdownLimitMs = 2000;

} // namespace

// The board answers no command, so nothing is read back here.
bool Protocol_EZCad3_Thread::sendAbort()
{
    if (!transport || !transport->IsConnected())
        return false;
    if (!sendGalvoRecord(*transport, quint16(Ez3Command::StopList), 0, 0, 0, 0, 0)) {
        linkError.store(true);
        return false;
    }
    stopLatch.abortSent();
    if (debugLogFlag())
        qDebug() << "EZCad3: abort sent";
    return true;
}

// In Ready and Running the stop request carries it (TerminateJob sends the
// abort first); a board not yet started up gets it directly.
void Protocol_EZCad3_Thread::serveOwedAbort()
{
    if (!stopLatch.abortDue() || !transport->IsConnected())
        return;
    const Ez3LinkState state = linkState.load();
    if (state == Ez3LinkState::Ready || state == Ez3LinkState::Running) {
        if (request.load() != Ez3Request::Stop)
            post(Ez3Request::Stop);
        return;
    }
    if (state == Ez3LinkState::Connected)
        sendAbort();
}

bool Protocol_EZCad3_Thread::holdWhileBoardRuns()
{
    if (!stopLatch.holdsBusy())
        return false;
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadStatus, nextTag());
    if (linkError.load() || reply.size() <= 5)
        return true;
    if ((quint8(reply[5]) & 0x0F) != 2)
        return true; // its list runs on
    // No list running with nothing owed: the job may have ended or the board
    // been reset unseen; it stays unresolved until Stop, pressed once the user
    // has checked the machine, makes the board report idle after an abort.
    confirmAbort();
    return stopLatch.holdsBusy(); // an abort not yet sent goes out in the next pass
}

void Protocol_EZCad3_Thread::confirmAbort()
{
    if (stopLatch.boardIdle())
        statusLine.jobOutcome(JobOutcome::Stopped);
}

// The lists not yet sent are given up with the link; the board may still
// run those it has, so the job stays unresolved and the driver busy.
void Protocol_EZCad3_Thread::loseJob()
{
    if (linkState.load() != Ez3LinkState::Running && !stopLatch.jobUnresolved())
        return;
    list.ResetListState();
    listStarted.store(false);
    done.store(true); // the worker is done with it; the stop latch keeps the driver busy
    paused.store(false);
    if (stopLatch.takeLoss())
        statusLine.jobOutcome(JobOutcome::Unknown);
}

// The abort first, whatever the worker believes (the link a failed exchange
// closed is opened again for it), then the wait for the board to take lists
// again; all within the limit, so a board that marks on or no longer answers
// cannot hold the way out.
void Protocol_EZCad3_Thread::SendShutdownSequence()
{
    if (!transport)
        return;
    linkError.store(false);
    if (!transport->IsConnected() && stopLatch.holdsBusy()) {
        transport->Open();
        if (transport->IsConnected())
            drainGalvoLink(*transport, [] {});
    }
    if (!transport->IsConnected())
        return;
    if (debugLogFlag())
        qDebug() << "Sending shutdown sequence";
    stopLatch.requestAbort();
    sendAbort();
    const QDeadlineTimer deadline(kEz3ShutdownLimitMs);
    while (transport->IsConnected() && !linkError.load() && !deadline.hasExpired()) {
        ReadInputs();
        ReadStatus();
        if (!busy.load() && !running.load()) {
            confirmAbort();
            return;
        }
        if (stopLatch.abortDue())
            sendAbort();
        pause(1);
    }
}
