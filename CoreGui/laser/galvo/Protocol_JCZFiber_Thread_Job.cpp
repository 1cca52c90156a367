// Job execution of the JCZ worker: start, streaming, the wait for the end,
// pause, resume, stop, the job-done outputs and the external-axis requests.
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/JobOutcome.h"
#include "laser/framework/KeepAwake.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoBoardIo.h"
#include "laser/galvo/GalvoJobTime.h"
#include "laser/galvo/GalvoPollPace.h"
#include "laser/transport/Connection.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

constexpr int kOutputBit8 = 0x0100;
constexpr int kSleepAfterLists = 8;
constexpr int kTerminateJumpDelay = 32; // 320 µs
constexpr int kHomeInputBit = 14;

} // namespace

void Protocol_JCZFiber_Thread::StartJob()
{
    if (list.queuedCount() == 0)
        return;
    if (debugLogFlag())
        qDebug() << "Starting job execution";
    linkState.store(JczLinkState::Running);
    serve(JczRequest::JobQueued);
    statusLine.jobStarted();
    if (markingJob.load())
        stopLatch.jobStarted();
    setKeepAwake(false);
    jobStartedMs.store(clock.elapsed());
    list.listsSent.store(0);
    listExecutionStarted.store(false);
    ReadInputs();
    const JczWorkerSettings s = settings();
    const bool marking = markingJob.load();
    if (s.ready.bit >= 0) {
        setOutput(s.ready, false);
        writeOutputs();
    }
    SetBusyOutput(marking);
    ApplyRedLight(redLightJob.load());
    if (marking)
        outputWord &= quint16(~kOutputBit8);
    else
        outputWord |= kOutputBit8;
    writeOutputs();
    if (JczBoardType(boardType.load()) == JczBoardType::Lmc4 && marking && s.laserType == 1
        && (s.fiberType >= 1 && s.fiberType <= 3)) {
        query(JczCommand::FiberQuery34);
        ReadStatus();
    }
    query(JczCommand::PrepareRun);
    gotoJustOffCentre();
    if (marking && s.laserType == 1) {
        if (!s.oscillatorOnDemand)
            query(JczCommand::SetMasterOscillator, 1);
        moLatch = true;
    }
}

// Moves the beam one unit off where it stands (the centre when the position
// cannot be read); returns where it went, in galvo units.
Point2 Protocol_JCZFiber_Thread::gotoJustOffCentre()
{
    quint16 x = jczBoardCentre, y = jczBoardCentre;
    ReadPosition(x, y);
    query(JczCommand::GotoPosition, quint16(x + 1), quint16(y + 1));
    return {float(quint16(x + 1)) - jczBoardCentre, float(quint16(y + 1)) - jczBoardCentre};
}

void Protocol_JCZFiber_Thread::StreamJobStep()
{
    if (list.queuedCount() == 0 || paused.load()) {
        ReadInputs();
        ReadStatus();
        pause(1);
        return;
    }
    GalvoPollPace pace(sleep);
    do {
        pace.next();
        ReadInputs();
        ReadStatus();
        if (paused.load())
            return;
        if (!ready.load() && list.listsSent.load() > kSleepAfterLists)
            pause(1);
    } while (!ready.load() && !stopAsked());
    if (stopAsked())
        return;
    std::optional<JczPendingList> next = list.takeOldest();
    if (!next)
        return;
    // Nothing after a list the board did not take whole may run: the board
    // is told to stop the lists it has, the link is reset after the pass and
    // the job's end is not known (loseJob).
    if (!writeList(next->bytes)) {
        sendAbort();
        return;
    }
    // A list transfer takes a while on a slow link: a Stop taken meanwhile
    // ends the job before the board is told to run anything.
    if (stopAsked())
        return;
    query(JczCommand::ListSent, 0);
    const int sent = ++list.listsSent;
    if (sent == 2 || (next->last && sent == 1)) {
        if (stopAsked())
            return;
        query(JczCommand::ExecuteList);
        listExecutionStarted.store(true);
    }
    if (next->last) {
        query(JczCommand::SetLastList, 1);
        EndJob();
    }
}

bool Protocol_JCZFiber_Thread::stopAsked() const
{
    return request.load() == JczRequest::Stop || stopping();
}

void Protocol_JCZFiber_Thread::WaitJobDone()
{
    for (;;) {
        pause(10);
        ReadStatus();
        ReadInputs();
        if (markingJob.load()) {
            if (consumeGalvoThreadFlag(doorTrigger) && !paused.load())
                post(JczRequest::Pause);
            if (consumeGalvoThreadFlag(stopTrigger)) {
                post(JczRequest::Stop);
                report(QStringLiteral("jcz_fiber_thread"),
                       QT_TRANSLATE_NOOP("jcz_fiber_thread", "External stop triggered"));
            }
        }
        if (request.load() == JczRequest::Pause) {
            if (debugLogFlag())
                qDebug() << "T_Pause";
            PauseList();
            while (request.load() != JczRequest::Resume && request.load() != JczRequest::Stop && !stopping()) {
                pause(50);
                ReadStatus();
                ReadInputs();
            }
            if (request.load() == JczRequest::Resume) {
                if (debugLogFlag())
                    qDebug() << "T_Resume";
                ResumeList();
            }
        }
        if (!busy.load() || request.load() == JczRequest::Stop || stopping())
            return;
    }
}

void Protocol_JCZFiber_Thread::EndJob()
{
    if (debugLogFlag())
        qDebug() << "Ending job";
    WaitJobDone();
    if (request.load() == JczRequest::Stop) {
        TerminateJob();
        return;
    }
    // A failed link or the way out: the end was not seen (afterPass and the
    // shutdown take it from here).
    if (stopping())
        return;
    stopLatch.jobEnded();
    const JczWorkerSettings s = settings();
    ApplyRedLight(false);
    SendTickle(s.tickleFreq, int(s.ticklePulse * 1000.0f), s.tickleEnable);
    if (s.laserType == 1) {
        query(JczCommand::SetMasterOscillator, 0);
        moLatch = false;
    }
    writeOutputs();
    writeOutputs();
    query(JczCommand::JobEndOption41, 3);
    query(JczCommand::JobEndOption41, 3);
    list.resetListState();
    if (markingJob.load()) {
        const std::atomic<bool>* runTool = runToolFlag.load();
        const bool announced = !(runTool && runTool->load());
        if (announced)
            SignalJobDone();
        statusLine.jobOutcome(JobOutcome::Completed, {galvoJobTimeText(jobElapsedMs()), MsgInfo, announced});
    }
    listExecutionStarted.store(false);
    setKeepAwake(true);
    linkState.store(JczLinkState::Ready);
    done.store(true);
}

void Protocol_JCZFiber_Thread::PauseList()
{
    if (!paused.load())
        query(JczCommand::PauseList);
    serve(JczRequest::Pause);
}

void Protocol_JCZFiber_Thread::ResumeList()
{
    if (paused.load())
        query(JczCommand::ResumeList);
    serve(JczRequest::Resume);
}

// The abort goes out first, whatever the last exchange did; the job counts as
// stopped only once the board reported idle after it.
void Protocol_JCZFiber_Thread::TerminateJob()
{
    serve(JczRequest::Stop);
    if (debugLogFlag())
        qDebug() << "Terminating job";
    const JczWorkerSettings s = settings();
    sendAbort();
    ReadStatus();
    if (s.laserType == 1 && moLatch) {
        query(JczCommand::SetMasterOscillator, 0);
        moLatch = false;
    }
    outputWord |= kOutputBit8;
    writeOutputs();
    ReadStatus();
    if (!busy.load() && !linkError.load())
        confirmAbort();
    query(JczCommand::PrepareRun);
    // The job's lists are gone: the park jump starts where the beam now is.
    const Point2 at = gotoJustOffCentre();
    list.setPosition(at.x, at.y);
    const int length = std::min(int(std::sqrt(at.x * at.x + at.y * at.y)), 0xFFFF);
    sendParkList(list.cache(JczCache::JumpSpeed) & 0xFFFF, kTerminateJumpDelay, length, 0);
    waitWhileBusy(false);
    if (!busy.load() && !linkError.load())
        confirmAbort();
    query(JczCommand::WriteOutputs, kOutputBit8);
    SendTickle(s.tickleFreq, int(s.ticklePulse * 1000.0f), s.tickleEnable);
    ApplyRedLight(false);
    showIdleOutputs();
    writeOutputs();
    writeOutputs();
    list.resetListState();
    listExecutionStarted.store(false);
    ParkAtRest();
    if (markingJob.load())
        PulseDoneOutput();
    setKeepAwake(true);
    linkState.store(JczLinkState::Ready);
    done.store(true);
}

void Protocol_JCZFiber_Thread::SignalJobDone()
{
    if (request.load() == JczRequest::SignalDone) {
        serve(JczRequest::SignalDone);
        done.store(true);
    }
    showIdleOutputs();
    PulseDoneOutput();
}

// Busy off, ready on, each written when it is wired.
void Protocol_JCZFiber_Thread::showIdleOutputs()
{
    const JczWorkerSettings s = settings();
    showGalvoIdleOutputs(outputWord, s.busy, s.ready, [this] { writeOutputs(); });
}

void Protocol_JCZFiber_Thread::HomeExternalAxis()
{
    ReadStatus();
    ReadInputs();
    if (!(inputWord.load() >> kHomeInputBit & 1)) {
        serve(JczRequest::AxisHome);
        return;
    }
    const int flags = (axisRequest.homeLowValid.load() ? 0 : 1) + (axisRequest.homeDirPos.load() ? 4 : 0);
    query(JczCommand::SetAxisMotion, axisRequest.startSpeed.load(), axisRequest.maxSpeed.load());
    query(JczCommand::SetAxisOrigin, axisRequest.accelTimeMs.load(), flags);
    ReadInputs();
    const JczWorkerSettings s = settings();
    const auto type = JczBoardType(boardType.load());
    if ((type == JczBoardType::Lmc2Lite || type == JczBoardType::UsbLite || type == JczBoardType::Lmc4
         || type == JczBoardType::LmcDynamic)
        && s.laserType == 1) {
        query(JczCommand::SetMasterOscillator, 0);
        moLatch = false;
    }
    query(JczCommand::HomeAxis, axisRequest.axis.load());
    QElapsedTimer waited;
    waited.start();
    GalvoPollPace pace(sleep);
    while (axisBusy.load() && waited.elapsed() < axisRequest.timeoutMs.load() && !stopping()) {
        pace.next();
        ReadInputs();
    }
    query(JczCommand::BeginParameters);
    SendSharedStartupParams();
    ReadStatus();
    serve(JczRequest::AxisHome);
}

void Protocol_JCZFiber_Thread::MoveExternalAxis()
{
    const bool resend = axisRequest.resend.load();
    const int target = axisRequest.target.load();
    if (resend) {
        query(JczCommand::BeginParameters);
        SendSharedStartupParams();
    }
    ReadStatus();
    if (!resend || target != 0) {
        query(JczCommand::SetAxisMotion, axisRequest.startSpeed.load(), axisRequest.maxSpeed.load());
        query(JczCommand::SetAxisOrigin, axisRequest.accelTimeMs.load(), 0);
        const auto type = JczBoardType(boardType.load());
        if (type != JczBoardType::Lmc2LiteDigital && type != JczBoardType::Lmc4Digital && settings().laserType == 1) {
            query(JczCommand::SetMasterOscillator, 0);
            moLatch = false;
        }
        const qint64 magnitude = std::llabs(qint64(target));
        query(JczCommand::MoveAxis, int(magnitude & 0xFFFF),
              (target < 0 ? 0x8000 : 0) | int((magnitude >> 16) & 0x7FFF));
    } else {
        done.store(true);
    }
    serve(JczRequest::AxisMove);
}

void Protocol_JCZFiber_Thread::ReadExternalAxisPosition()
{
    int position = 0;
    axisRequest.position.store(ReadAxisPosition(position) ? position : JczAxisRequest::positionUnread);
    serve(JczRequest::AxisReadPosition);
    done.store(true);
}
