// The JCZ driver's list producers: the job output, the frame and the
// red-light loop.
#include "laser/galvo/Protocol_JCZFiber.h"

#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "laser/framework/JobOutcome.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/galvo/JczJobWriter.h"

#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {

constexpr int kFrameMs = 2000;
constexpr int kTraceQueueLimit = 4;

} // namespace

void Protocol_JCZFiber::LoadDeviceSettings()
{
    Protocol_Galvo::LoadDeviceSettings();
    handOverSettings(); // the rest position through the rebuilt field transform
}

int Protocol_JCZFiber::boardSpeed(float mmPerSecond) const
{
    return int(std::lround(mmPerSecond * galvoSpeedFactor(galvo)));
}

QString Protocol_JCZFiber::jobRefusal(CutBuilder& cuts) const
{
    return JczJobWriter::refusal(cuts, galvo);
}

void Protocol_JCZFiber::postJobQueued(bool marking)
{
    worker->markingJob.store(marking);
    worker->redLightJob.store(!marking);
    if (worker->request.load() == JczRequest::Idle) {
        worker->done.store(false);
        worker->postIfIdle(JczRequest::JobQueued);
    }
}

bool Protocol_JCZFiber::GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile)
{
    const float half = galvo.fieldSize / 2.0f;
    lastJobStarted = OutputCuts(cuts, job, out, toFile, {half, half});
    return lastJobStarted;
}

bool Protocol_JCZFiber::OutputCuts(CutBuilder& cuts, JobSettings& job, QByteArray&, bool, const Point2& fieldOrigin)
{
    if (!worker)
        return false;
    const QString refusal = LastJobStateUnknown() ? jobRefusedWhileStateUnknownText() : jobRefusal(cuts);
    if (!refusal.isEmpty()) {
        reportMessage(MsgControllerError, refusal);
        return false;
    }
    JczCommandList& list = worker->list;
    list.resetListState();
    list.setPowerRule({galvo.laserType, int(galvo.uvMinPulse), int(galvo.uvMaxPulse)});
    list.setJumpDelays(galvo.motion.minJumpDelay, galvo.motion.maxJumpDelay, galvo.motion.maxJumpDistance);
    quint16 x = jczBoardCentre, y = jczBoardCentre;
    if (worker->linkState.load() == JczLinkState::Ready)
        worker->ReadPosition(x, y);
    list.setPosition(float(x) - jczBoardCentre, float(y) - jczBoardCentre);
    list.addCommand(JczListOp::ListStart);
    postJobQueued(true);
    JczJobWriter(list, galvo, fieldTransform, fieldOrigin, segmentPower).write(cuts, job);
    return true;
}

// The frame and the red-light loop trace with the pointer at the frame speed,
// without laser or polygon delays.
void Protocol_JCZFiber::startTraceJob()
{
    JczCommandList& list = worker->list;
    list.resetListState();
    list.setJumpDelays(galvo.motion.minJumpDelay, galvo.motion.maxJumpDelay, galvo.motion.maxJumpDistance);
    list.addCommand(JczListOp::ListStart);
    const int speed = boardSpeed(galvo.motion.frameSpeed);
    list.addCached(JczCache::JumpSpeed, JczListOp::JumpSpeed, speed);
    list.addCached(JczCache::MarkSpeed, JczListOp::MarkSpeed, speed);
    list.addLaserDelay(JczCache::LaserOnDelay, JczListOp::LaserOnDelay, 0);
    list.addLaserDelay(JczCache::LaserOffDelay, JczListOp::LaserOffDelay, 0);
    list.addCached(JczCache::PolygonDelay, JczListOp::PolygonDelay, 0);
    list.addCached(JczCache::JumpDelay, JczListOp::JumpDelay, 0);
    postJobQueued(false);
}

bool Protocol_JCZFiber::ShowTightFrame(const QList<Point2>& outline, const JobSettings&, float, float, bool, bool)
{
    if (!worker)
        return false;
    Point2 offset{-galvo.fieldSize / 2.0f, -galvo.fieldSize / 2.0f};
    if (const UserDevice* record = attachedDevice(); record && record->EnableProcessOffset) {
        offset.x += record->ProcessOffsetX;
        offset.y += record->ProcessOffsetY;
    }
    startTraceJob();
    JczCommandList& list = worker->list;
    QElapsedTimer traced;
    traced.start();
    while (traced.elapsed() < kFrameMs) {
        if (list.queuedCount() >= kTraceQueueLimit) {
            QThread::msleep(1);
            continue;
        }
        for (const Point2& p : outline) {
            const Point2 g = fieldTransform.map({(p.x + offset.x) * galvo.redDotScaleX, (p.y + offset.y) * galvo.redDotScaleY});
            list.addJumpTo(g.x, g.y, false);
        }
        if (outline.isEmpty())
            QThread::msleep(1);
    }
    if (worker->request.load() == JczRequest::Idle) {
        worker->done.store(false);
        worker->postIfIdle(JczRequest::Stop);
    }
    return true;
}

// An outline point in galvo units.
Point2 Protocol_JCZFiber::framePoint(const Point2& p) const
{
    return fieldTransform.map({(p.x + frameShiftX) * galvo.redDotScaleX, (p.y + frameShiftY) * galvo.redDotScaleY});
}

void Protocol_JCZFiber::StartRedLightLoop()
{
    if (!worker || framePath.isEmpty())
        return;
    JczCommandList& list = worker->list;
    if (!redLightLoopActive) {
        startTraceJob();
        list.setJumpDelays(galvo.motion.minJumpDelay, galvo.motion.maxJumpDelay, galvo.motion.maxJumpDistance);
        redLightLoopActive = true;
    }
    const bool blanking = galvo.redLightBlanking && galvo.redLight.bit >= 0;
    const int redOn = int(galvo.redLight.activeHigh) << galvo.redLight.bit;
    const int redOff = int(!galvo.redLight.activeHigh) << galvo.redLight.bit;
    while (list.queuedCount() < kTraceQueueLimit && worker->request.load() != JczRequest::Stop) {
        // An outline whose points all coincide adds nothing after its first
        // pass: the top-up then ends instead of spinning.
        const int before = list.queuedCount() * jczListSize + list.bufferedBytes();
        for (int i = frameCursor; i < framePath.size(); ++i) {
            if (list.queuedCount() >= kTraceQueueLimit) {
                frameCursor = i;
                QThread::msleep(1);
                return;
            }
            const Point2 g = framePoint(framePath.at(i).pos);
            if (framePath.at(i).jump && blanking) {
                if (galvo.redLightJumpDelay > 0)
                    list.addDelay(galvo.redLightJumpDelay);
                list.addCommand(JczListOp::WriteOutputs, redOff);
                list.addJumpTo(g.x, g.y, false);
                if (galvo.redLightJumpDelay > 0)
                    list.addDelay(galvo.redLightJumpDelay);
                list.addCommand(JczListOp::WriteOutputs, redOn);
            } else {
                list.addJumpTo(g.x, g.y, false);
            }
        }
        frameCursor = 0;
        if (list.queuedCount() * jczListSize + list.bufferedBytes() == before)
            break;
    }
    QThread::msleep(1);
}
