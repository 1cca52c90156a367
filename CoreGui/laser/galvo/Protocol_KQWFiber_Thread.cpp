#include "laser/galvo/Protocol_KQWFiber_Thread.h"

#include "laser/framework/JobOutcome.h"
#include "laser/galvo/GalvoJobTime.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <QDebug>

namespace {

constexpr int kIdlePollMs = 20;
constexpr int kRunningPollMs = 50;
constexpr int32_t kStatusReady = 0x1;
constexpr int32_t kStatusValid = 0x2;
constexpr int32_t kReadList1 = 0x100;

} // namespace

Protocol_KQWFiber_Thread::Protocol_KQWFiber_Thread(Protocol_KQWFiber& driver) : statusLine(driver), owner(driver)
{
    clock.start();
}

Protocol_KQWFiber_Thread::~Protocol_KQWFiber_Thread()
{
    requestStop();
    wait();
}

void Protocol_KQWFiber_Thread::setEndOfJobPorts(const KqwEndOfJobPorts& ports)
{
    QMutexLocker lock(&portsMutex);
    endPorts = ports;
}

qint64 Protocol_KQWFiber_Thread::jobElapsedMs() const
{
    return clock.elapsed() - jobStartedMs.load();
}

void Protocol_KQWFiber_Thread::run()
{
    while (!stopFlag.load()) {
        step();
        pause(kIdlePollMs);
    }
}

void Protocol_KQWFiber_Thread::step()
{
    switch (state.load()) {
    case State::Running:
        monitorList();
        break;
    case State::Unknown:
        watchLostList();
        break;
    case State::Idle:
        if (startRequest.load())
            startList();
        else if (stopLatch.abortOwed())
            serveIdleAbort();
        break;
    }
}

void Protocol_KQWFiber_Thread::startList()
{
    state.store(State::Running);
    progress.store(0.0f);
    jobStartedMs.store(clock.elapsed());
    statusLine.jobStarted();
    stopLatch.jobStarted();
    orvCall(&OrvEntryPoints::execute_list, int32_t(1));
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_execute_list(1);"));
    startRequest.store(false);
}

Protocol_KQWFiber_Thread::CardReading Protocol_KQWFiber_Thread::readCard() const
{
    CardReading reading;
    int32_t word = 0;
    int32_t code = orvCall(&OrvEntryPoints::read_status, &word);
    if (code == Protocol_KQWFiber::OrvOk) {
        int32_t status = 0, position = 0;
        code = orvCall(&OrvEntryPoints::get_status, &status, &position);
        if (code == Protocol_KQWFiber::OrvOk && (status & kStatusValid)) {
            reading.answered = true;
            reading.running = (word & kReadList1) || !(status & kStatusReady);
            reading.executed = std::max<qint64>(
                0, qint64(position) + 4096 * qint64((uint32_t(status) >> 24) & 0xFF) - owner.listStatusBase());
            return reading;
        }
    }
    reading.forgotten = code == Protocol_KQWFiber::OrvNotInitialised;
    return reading;
}

// A read that fails or answers an invalid status leaves the list's end
// unknown: it is watched on, never taken for its end.
void Protocol_KQWFiber_Thread::monitorList()
{
    const CardReading card = readCard();
    cardSilent.store(!card.answered && !card.forgotten);
    if (!card.answered) {
        loseTrack();
        return;
    }
    const int length = listLength.load();
    progress.store(length > 0 ? float(double(card.executed) / double(length)) : 0.0f);
    if (card.running) {
        resendAbortWhenDue();
        pause(kRunningPollMs);
        return;
    }
    if (stopLatch.abortOwed())
        endOfStoppedList();
    else
        endOfList();
}

void Protocol_KQWFiber_Thread::loseTrack()
{
    state.store(State::Unknown);
    if (stopLatch.takeLoss())
        statusLine.jobOutcome(JobOutcome::Unknown);
}

// The card answering again with its list running takes the watch up again.
// Answering idle ends the list only through an abort: the card may have been
// reset meanwhile, so nothing is claimed, and the driver stays busy with Stop
// offered until the user, having checked the machine, presses it. That end
// waits for the driver to have the card again (the library may answer for a
// card it bound but the driver has not acquired), so that it follows the
// card's announcement.
void Protocol_KQWFiber_Thread::watchLostList()
{
    resendAbortWhenDue();
    const CardReading card = readCard();
    cardSilent.store(!card.answered && !card.forgotten);
    if (card.answered && card.running) {
        state.store(State::Running);
        return;
    }
    if (card.answered && stopLatch.abortOwed() && owner.cardIsAcquired()) {
        endOfStoppedList();
        return;
    }
    pause(kRunningPollMs);
}

// Stop with no list believed to run: the abort still goes out, and is owed
// until the card answers idle.
void Protocol_KQWFiber_Thread::serveIdleAbort()
{
    resendAbortWhenDue();
    const CardReading card = readCard();
    if (card.answered && !card.running)
        stopLatch.boardIdle();
    else
        pause(kRunningPollMs);
}

void Protocol_KQWFiber_Thread::resendAbortWhenDue()
{
    if (stopLatch.abortDue() && Protocol_KQWFiber::sendStopExecution())
        stopLatch.abortSent();
}

// The card idle at the list's end. The library ends a run that lost part of
// its list on the way to the card (the card reset, the beam off) and says so
// in its last error: that job was not marked whole, so it is never called
// completed and the done mark is not given.
void Protocol_KQWFiber_Thread::endOfList()
{
    stopLatch.jobEnded();
    const int32_t runError = orvCall(&OrvEntryPoints::get_last_error);
    Protocol_KQWFiber::traceCall(QStringLiteral("// get_last_error::ret: %1").arg(runError));
    const int32_t code = orvCall(&OrvEntryPoints::set_laser_control, false);
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_set_laser_control(false);"));
    Protocol_KQWFiber::traceCall(QStringLiteral("// setlasercontrol::ret: %1").arg(code));
    KqwEndOfJobPorts ports;
    {
        QMutexLocker lock(&portsMutex);
        ports = endPorts;
    }
    owner.setOutputBit(false, ports.busy);
    owner.setOutputBit(true, ports.ready);
    if (runError != Protocol_KQWFiber::OrvOk) {
        statusLine.jobOutcome(JobOutcome::Unknown);
    } else {
        if (ports.doneMark.bit != -1) {
            owner.setOutputBit(true, ports.doneMark);
            if (ports.doneMarkDurationMs > 0)
                pause(ports.doneMarkDurationMs);
            owner.setOutputBit(false, ports.doneMark);
        }
        const std::atomic<bool>* runTool = runToolFlag.load();
        statusLine.jobOutcome(JobOutcome::Completed,
                              {galvoJobTimeText(jobElapsedMs()), MsgInfo, !(runTool && runTool->load())});
    }
    progress.store(-1.0f);
    state.store(State::Idle);
}

// The abort ended the list: said so, with the card's outputs back to idle and
// no job-finished event; the abort stays owed when the card was asked again
// since the one that ended it.
void Protocol_KQWFiber_Thread::endOfStoppedList()
{
    if (!stopLatch.boardIdle()) {
        resendAbortWhenDue();
        pause(kRunningPollMs);
        return;
    }
    KqwEndOfJobPorts ports;
    {
        QMutexLocker lock(&portsMutex);
        ports = endPorts;
    }
    owner.setOutputBit(false, ports.busy);
    owner.setOutputBit(true, ports.ready);
    statusLine.jobOutcome(JobOutcome::Stopped);
    leaveList();
}

void Protocol_KQWFiber_Thread::leaveList()
{
    cardSilent.store(false);
    orvCall(&OrvEntryPoints::set_laser_control, false);
    Protocol_KQWFiber::traceCall(QStringLiteral("orv_set_laser_control(false);"));
    progress.store(-1.0f);
    state.store(State::Idle);
}
