// The EZCad 3 driver's list producers: the job output, the frame and the
// red-light loop.
#include "laser/galvo/Protocol_EZCad3.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/framework/JobOutcome.h"
#include "laser/galvo/Ez3JobWriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kEz3FrameMs = 2000;
constexpr int kEz3TraceQueueLimit = 4;

} // namespace

QString Protocol_EZCad3::jobRefusal(CutBuilder& cuts) const
{
    return Ez3JobWriter::refusal(cuts, galvo);
}

void Protocol_EZCad3::postStartJob(bool markingJob)
{
    worker->redLightWanted.store(!markingJob);
    worker->marking.store(markingJob);
    if (worker->request.load() == Ez3Request::None) {
        worker->done.store(false);
        if (!worker->postIfIdle(Ez3Request::StartJob))
            worker->done.store(true);
    }
}

void Protocol_EZCad3::MoveTo(bool mark, const Point2& point)
{
    if (worker)
        ez3MoveTo(worker->list, fieldTransform, galvo.openMODelay, moOn, mark, point);
}

bool Protocol_EZCad3::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile)
{
    const float half = galvo.fieldSize / 2.0f;
    lastJobStarted = OutputCuts(cuts, job, out, toFile, {half, half});
    return lastJobStarted;
}

// A job the board cannot mark is refused before anything is queued.
bool Protocol_EZCad3::OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray&, bool, const Point2& fieldOrigin)
{
    if (!worker)
        return false;
    const QString refusal = LastJobStateUnknown() ? jobRefusedWhileStateUnknownText() : jobRefusal(cuts);
    if (!refusal.isEmpty()) {
        reportMessage(MsgControllerError, refusal);
        return false;
    }
    Ez3CommandList& list = worker->list;
    list.ResetListState();
    if (debugLogFlag())
        qDebug() << "TODO Protocol_EZCad3_Thread::QueryPosition";
    list.AddListPrologue();
    postStartJob(true);
    moOn = false;
    Ez3JobWriter(list, galvo, fieldTransform, fieldOrigin, moOn).write(cuts, job);
    return true;
}

void Protocol_EZCad3::defaultJumpDelays()
{
    const GalvoMotionDefaults& d = galvo.motion;
    worker->list.SetJumpDelays(d.minJumpDelay, d.maxJumpDelay, d.maxJumpDistance, d.endDelay + d.laserOffDelay,
                               d.polygonDelay);
}

bool Protocol_EZCad3::ShowTightFrame(const QList<Point2>& outline, const JobSettings&, float, float, bool, bool)
{
    if (!worker)
        return false;
    Point2 offset;
    if (const UserDevice* record = attachedDevice(); record && record->EnableProcessOffset)
        offset = {record->ProcessOffsetX, record->ProcessOffsetY};
    const float half = galvo.fieldSize / 2.0f;
    Ez3CommandList& list = worker->list;
    list.ResetListState();
    list.AddListPrologue();
    list.SetJumpSpeed(galvo.motion.frameSpeed);
    moOn = false;
    postStartJob(false);
    QElapsedTimer traced;
    traced.start();
    while (traced.elapsed() < kEz3FrameMs) {
        if (list.queuedCount() >= kEz3TraceQueueLimit || outline.isEmpty()) {
            QThread::msleep(1);
            continue;
        }
        const int before = list.queuedCount() * ez3ListSize + list.bufferedBytes();
        for (const Point2& p : outline)
            MoveTo(false, {(offset.x - half + p.x) * galvo.redDotScaleX, (offset.y - half + p.y) * galvo.redDotScaleY});
        if (list.queuedCount() * ez3ListSize + list.bufferedBytes() == before)
            QThread::msleep(1); // an outline of one spot adds nothing after its first pass
    }
    if (worker->request.load() == Ez3Request::None) {
        worker->done.store(false);
        worker->postIfIdle(Ez3Request::Stop);
    }
    return true;
}

// An outline point in mm from the field centre.
Point2 Protocol_EZCad3::framePoint(const Point2& p) const
{
    return {(p.x + frameShiftX) * galvo.redDotScaleX, (p.y + frameShiftY) * galvo.redDotScaleY};
}

void Protocol_EZCad3::StartRedLightLoop()
{
    if (!worker || framePath.isEmpty())
        return;
    Ez3CommandList& list = worker->list;
    if (!redLightLoopActive) {
        list.ResetListState();
        list.AddListPrologue();
        list.SetJumpSpeed(galvo.motion.frameSpeed);
        list.SetMarkSpeed(galvo.motion.frameSpeed);
        list.SetLaserDelays(galvo.motion.laserOffDelay, galvo.motion.laserOnDelay);
        defaultJumpDelays();
        moOn = false;
        postStartJob(false);
        redLightLoopActive = true;
    }
    const bool blanking = galvo.redLightBlanking && galvo.redLight.bit >= 0;
    while (list.queuedCount() < kEz3TraceQueueLimit && worker->request.load() != Ez3Request::Stop) {
        // An outline whose points all coincide adds nothing after its first
        // pass: the top-up then ends instead of spinning.
        const int before = list.queuedCount() * ez3ListSize + list.bufferedBytes();
        const int from = frameCursor;
        frameCursor = 0;
        for (int i = from; i < framePath.size(); ++i) {
            if (list.queuedCount() > 3) {
                frameCursor = i;
                break;
            }
            const Point2 g = fieldTransform.map(framePoint(framePath.at(i).pos));
            if (framePath.at(i).jump && blanking) {
                if (debugLogFlag())
                    qDebug() << "TODO Protocol_EZCad3_Thread::AddIOPinOutput";
                if (galvo.redLightJumpDelay > 0)
                    list.AddDelay(galvo.redLightJumpDelay);
                list.AddJump(g.x, g.y);
                if (galvo.redLightJumpDelay > 0)
                    list.AddDelay(galvo.redLightJumpDelay);
                if (debugLogFlag())
                    qDebug() << "TODO Protocol_EZCad3_Thread::AddIOPinOutput";
            } else {
                list.AddJump(g.x, g.y);
            }
        }
        if (frameCursor != 0 || list.queuedCount() * ez3ListSize + list.bufferedBytes() == before)
            break;
    }
    QThread::msleep(1);
}
