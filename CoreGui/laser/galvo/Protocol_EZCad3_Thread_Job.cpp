// Job execution of the EZCad 3 worker: start, streaming, the wait for the
// end, pause, stop and the job-done outputs.
#include "laser/galvo/Protocol_EZCad3_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/KeepAwake.h"
#include "laser/galvo/GalvoJobTime.h"
#include "laser/galvo/GalvoPollPace.h"
#include "laser/transport/Connection.h"

#include <QDebug>

namespace {

constexpr int kEz3SleepAfterLists = 8;
constexpr int kEz3LaserPollRunningMs = 1000;
constexpr int kEz3PausePollMs = 50;

} // namespace

void Protocol_EZCad3_Thread::StartJob()
{
    if (list.queuedCount() == 0)
        return; // retried every pass until the first list arrives
    if (debugLogFlag())
        qDebug() << "Starting job execution";
    linkState.store(Ez3LinkState::Running);
    serve(Ez3Request::StartJob);
    statusLine.jobStarted();
    if (marking.load())
        stopLatch.jobStarted();
    setKeepAwake(false);
    jobStartedMs.store(clock.elapsed());
    laserPollStarted = false;
    list.listsSent.store(0);
    listStarted.store(false);
    ReadInputs();
    const GalvoDeviceSettings s = settings().device;
    const bool markingJob = marking.load();
    if (s.ready.bit >= 0) {
        setOutput(s.ready, false);
        writeOutputs();
    }
    SetBusyOutput(markingJob);
    if (markingJob) {
        SendCommand(Ez3Command::SetRedPointer, 0);
        setOutput(s.redLight, false);
    } else {
        ApplyRedLight(redLightWanted.load());
    }
    writeOutputs();
    SendCommand(Ez3Command::StopList);
    SendCommand(Ez3Command::Op09);
    SendCommand(Ez3Command::Op0D);
    ReadStatus();
    SendCommand(Ez3Command::Op0D);
    ReadStatus();
    ReadInputs();
}

void Protocol_EZCad3_Thread::sendList(const JczPendingList& next)
{
    if (linkError.load())
        return;
    if (transport->Send(next.bytes) < next.bytes.size()) {
        linkError.store(true);
        return;
    }
    QByteArray reply;
    SendQuery(reply, Ez3Command::ListSent);
    ++list.listsSent;
}

void Protocol_EZCad3_Thread::startList()
{
    SendCommand(Ez3Command::StartList);
    listStarted.store(true);
}

// Every second of a running job the laser alarm is read: an alarm stops a
// marking job, also while its lists are still being streamed.
void Protocol_EZCad3_Thread::pollLaser()
{
    if (!laserPollStarted) {
        laserPoll.start();
        laserPollStarted = true;
    }
    if (laserPoll.elapsed() >= kEz3LaserPollRunningMs) {
        CheckLaserError();
        laserPoll.start();
    }
}

// Polls until the board takes a list; false when the step is to end.
bool Protocol_EZCad3_Thread::pollUntilReady()
{
    GalvoPollPace pace(sleep);
    for (;;) {
        pace.next();
        ReadInputs();
        ReadStatus();
        pollLaser();
        if (paused.load() || linkError.load())
            return false;
        if (ready.load())
            return true;
        if (stopPending() || stopFlag.load()) {
            if (debugLogFlag())
                qDebug() << "EZCad3: DoExecute polling exited - Stop triggered";
            return false;
        }
        if (list.listsSent.load() > kEz3SleepAfterLists)
            pause(1);
    }
}

void Protocol_EZCad3_Thread::DoExecute()
{
    if (list.queuedCount() == 0 || paused.load()) {
        ReadInputs();
        pause(1);
        return;
    }
    const bool polled = pollUntilReady();
    if (linkError.load() && debugLogFlag())
        qDebug() << "EZCad3: DoExecute polling exited - ErrorAbort";
    if (!polled || stopPending())
        return;
    const std::optional<JczPendingList> next = list.takeOldest();
    if (!next)
        return;
    sendList(*next);
    // A list transfer takes a while on a slow link: a Stop taken meanwhile
    // ends the job before the board is told to start anything.
    if (linkError.load() || stopPending())
        return;
    if (list.commandsSinceFlush() == 0 && !listStarted.load())
        startList();
    if (!next->last)
        return;
    if (list.listsSent.load() == 1 && !listStarted.load())
        startList();
    if (debugLogFlag())
        qDebug() << "Ending job";
    WaitForCompletion();
    if (stopPending()) {
        TerminateJob();
        return;
    }
    // A failed link or the way out: the end was not seen (afterPass and the
    // shutdown take it from here).
    if (linkError.load() || stopFlag.load())
        return;
    stopLatch.jobEnded();
    endJob();
}

void Protocol_EZCad3_Thread::endJob()
{
    SendEndSequence();
    WaitForCompletion();
    ApplyRedLight(false);
    if (debugLogFlag())
        qDebug() << "TODO Protocol_EZCad3_Thread::SendTickleSetup";
    list.ResetListState();
    if (marking.load()) {
        const std::atomic<bool>* runTool = runToolFlag.load();
        const bool announced = !(runTool && runTool->load());
        if (announced)
            SignalDone();
        statusLine.jobOutcome(JobOutcome::Completed, {galvoJobTimeText(jobElapsedMs()), MsgInfo, announced});
    }
    listStarted.store(false);
    paused.store(false);
    setKeepAwake(true);
    linkState.store(Ez3LinkState::Ready);
    request.store(Ez3Request::None);
    done.store(true);
}

void Protocol_EZCad3_Thread::WaitForCompletion()
{
    if (debugLogFlag())
        qDebug() << "EZCad3: WaitForCompletion entered";
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        ReadStatus();
        if (!running.load() || stopPending() || linkError.load() || stopFlag.load())
            break;
        pause(10);
        ReadInputs();
        pollLaser();
        if (marking.load())
            watchMarkingInputs();
        if (request.load() == Ez3Request::Pause)
            pauseUntilResumed();
    }
    if (!debugLogFlag())
        return;
    if (linkError.load())
        qDebug() << "EZCad3: WaitForCompletion exited - ErrorAbort";
    else if (stopPending())
        qDebug() << "EZCad3: WaitForCompletion exited - Stop triggered";
    else
        qDebug() << "EZCad3: WaitForCompletion exited - list done after" << waited.elapsed() << "ms";
}

// Only a resume, a stop or the end of the worker ends the pause.
void Protocol_EZCad3_Thread::pauseUntilResumed()
{
    if (debugLogFlag())
        qDebug() << "E3T_Pause";
    if (!paused.load()) {
        SendCommand(Ez3Command::PauseList);
        paused.store(true);
    }
    serve(Ez3Request::Pause);
    while (request.load() != Ez3Request::Resume && !stopPending() && !stopFlag.load() && !linkError.load()) {
        pause(kEz3PausePollMs);
        ReadInputs();
    }
    if (request.load() != Ez3Request::Resume)
        return;
    if (debugLogFlag())
        qDebug() << "E3T_Resume";
    if (paused.load()) {
        SendCommand(Ez3Command::ResumeList);
        paused.store(false);
    }
    serve(Ez3Request::Resume);
}

void Protocol_EZCad3_Thread::SendEndSequence()
{
    SendCommand(Ez3Command::StopList);
    SendCommand(Ez3Command::Op8C);
    SendCommand(Ez3Command::Op8C);
    SendCommand(Ez3Command::SetAlwaysOpenMO, 0);
    if (settings().device.alwaysOpenMO)
        SendCommand(Ez3Command::SetAlwaysOpenMO, 1);
    SendCommand(Ez3Command::Op09);
    SendCommand(Ez3Command::Op0D);
    ParkAndRun();
}

// The abort goes out first, in every state and whatever the last exchange
// did; the job counts as stopped only once the board reported no list running.
void Protocol_EZCad3_Thread::TerminateJob()
{
    sendAbort();
    if (linkState.load() != Ez3LinkState::Ready) {
        if (debugLogFlag())
            qDebug() << "Terminating job";
        list.ResetListState();
        SendEndSequence();
        for (;;) {
            ReadStatus();
            if (!running.load() || linkError.load() || stopFlag.load())
                break;
            SendCommand(Ez3Command::StopList);
            pause(10);
        }
        ApplyRedLight(false);
        showIdleOutputs();
        listStarted.store(false);
        paused.store(false);
        if (marking.load())
            PulseDoneOutput();
        setKeepAwake(true);
        linkState.store(Ez3LinkState::Ready);
    } else {
        ReadStatus();
    }
    if (!running.load() && !linkError.load())
        confirmAbort();
    serve(Ez3Request::Stop);
    done.store(true);
}

void Protocol_EZCad3_Thread::SignalDone()
{
    if (request.load() == Ez3Request::SignalDone) {
        serve(Ez3Request::SignalDone);
        done.store(true);
    }
    showIdleOutputs();
    PulseDoneOutput();
}
