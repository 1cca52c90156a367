// The JCZ worker's abort: StopExecution goes out whenever the link can carry
// it, again after a reconnect until the board reports idle, and first on the
// way out. A job whose end a lost reply hid is reported as not known.
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoBoardIo.h"
#include "laser/galvo/GalvoPollPace.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QDebug>

namespace {

constexpr int kShutdownLimitMs = 3000;

} // namespace

bool Protocol_JCZFiber_Thread::sendAbort()
{
    if (!transport || !transport->IsConnected())
        return false;
    QMutexLocker lock(&exchangeMutex);
    if (!sendGalvoRecord(*transport, quint16(JczCommand::StopExecution), 0, 0, 0, 0, 0)) {
        linkError.store(true);
        return false;
    }
    stopLatch.abortSent();
    if (debugLogFlag())
        qDebug() << "Abort sent";
    if (linkError.load())
        return true;
    QByteArray reply;
    if (readGalvoReply(*transport, reply)) {
        applyStatus(reply);
        if (reply.size() >= galvoReplyBytes)
            statusLine.boardAnswered();
    } else {
        linkError.store(true);
    }
    return true;
}

// In Ready and Running the stop request carries it (TerminateJob sends the
// abort first); a board not yet started up gets it directly.
void Protocol_JCZFiber_Thread::serveOwedAbort()
{
    if (!stopLatch.abortDue() || !transport->IsConnected())
        return;
    const JczLinkState state = linkState.load();
    if (state == JczLinkState::Ready || state == JczLinkState::Running) {
        if (request.load() != JczRequest::Stop)
            post(JczRequest::Stop);
        return;
    }
    if (state == JczLinkState::Connected)
        sendAbort();
}

bool Protocol_JCZFiber_Thread::holdWhileBoardRuns()
{
    if (!stopLatch.holdsBusy())
        return false;
    ReadStatus();
    if (linkError.load() || busy.load())
        return true;
    // Idle with nothing owed: the job may have ended or the board been reset
    // unseen; it stays unresolved until Stop, pressed once the user has
    // checked the machine, makes the board report idle after an abort.
    confirmAbort();
    return stopLatch.holdsBusy(); // an abort not yet sent goes out in the next pass
}

void Protocol_JCZFiber_Thread::confirmAbort()
{
    if (stopLatch.boardIdle())
        statusLine.jobOutcome(JobOutcome::Stopped);
}

// The lists not yet sent are given up with the link; the board may still
// run those it has, so the job stays unresolved and the driver busy.
void Protocol_JCZFiber_Thread::loseJob()
{
    if (linkState.load() != JczLinkState::Running && !stopLatch.jobUnresolved())
        return;
    list.resetListState();
    listExecutionStarted.store(false);
    done.store(true); // the worker is done with it; the stop latch keeps the driver busy
    if (stopLatch.takeLoss())
        statusLine.jobOutcome(JobOutcome::Unknown);
}

// The link that a failed exchange closed is opened again once, for the abort
// of the way out; a board without firmware marks nothing and is left closed.
void Protocol_JCZFiber_Thread::reopenForAbort()
{
    transport->Open();
    auto* usb = qobject_cast<Connection_LibUSB*>(transport);
    if (usb && usb->IsConnected() && usb->matchedProduct() == jczProductWithoutFirmware) {
        usb->Reset();
        return;
    }
    if (transport->IsConnected())
        drainGalvoLink(*transport, [] {});
}

// The abort first, whatever the worker believes, then the wait and the park;
// the whole sequence ends within its limit, so a board that marks on or no
// longer answers cannot hold the way out.
void Protocol_JCZFiber_Thread::SendShutdownSequence()
{
    if (!transport)
        return;
    linkError.store(false);
    if (!transport->IsConnected() && stopLatch.holdsBusy())
        reopenForAbort();
    if (!transport->IsConnected())
        return;
    if (debugLogFlag())
        qDebug() << "Sending shutdown sequence";
    const QDeadlineTimer deadline(kShutdownLimitMs);
    stopLatch.requestAbort();
    sendAbort();
    waitWhileBusy(true, deadline);
    if (!busy.load() && !linkError.load())
        confirmAbort();
    if (boardType.load() != int(JczBoardType::Unknown))
        sendParkAndIdleOutputs(deadline);
    list.resetListState();
}

void Protocol_JCZFiber_Thread::sendParkAndIdleOutputs(const QDeadlineTimer& deadline)
{
    query(JczCommand::PrepareRun);
    query(JczCommand::GetPosition);
    query(JczCommand::GotoPosition, 0x8001, 0x8001);
    ReadStatus();
    sendParkList(664, 15, 1, 800);
    waitWhileBusy(false, deadline);
    const JczWorkerSettings s = settings();
    const auto type = JczBoardType(boardType.load());
    if (type == JczBoardType::Lmc2Lite) {
        query(JczCommand::WriteOutputs, 0x0020);
        SendTickle(s.tickleFreq, int(s.ticklePulse * 1000.0f), false);
        query(JczCommand::SetMasterOscillator, 0);
        query(JczCommand::WriteOutputs, 0);
    } else if (type >= JczBoardType::UsbLite) {
        query(JczCommand::WriteOutputs, 0);
        SendTickle(s.tickleFreq, int(s.ticklePulse * 1000.0f), false);
        query(JczCommand::SetMasterOscillator, 0);
        query(JczCommand::SetLevel22, 409);
    }
}

// Once the worker is being stopped, a few seconds at most, so a board that
// never finishes cannot hold the program.
void Protocol_JCZFiber_Thread::waitWhileBusy(bool withInputs, const QDeadlineTimer& deadline)
{
    QElapsedTimer waited;
    waited.start();
    GalvoPollPace pace(sleep);
    do {
        pace.next();
        if (withInputs) {
            ReadInputs();
            pause(1);
        }
        if (busy.load() && stopLatch.abortDue())
            sendAbort();
        ReadStatus();
        if (deadline.hasExpired() || (stopFlag.load() && waited.elapsed() > kShutdownLimitMs))
            return;
    } while (busy.load() && !linkError.load() && transport->IsConnected());
}
