// The JCZ driver's Z axis and external-motor requests; the worker carries
// them out.
#include "laser/galvo/Protocol_JCZFiber.h"

#include "base/JsonValueHelpers.h"
#include "laser/galvo/GalvoZKeys.h"

#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {

constexpr int kZAxis = 2;

} // namespace

bool Protocol_JCZFiber::HomeAxis(int axis, float)
{
    return axis == kZAxis && homeGalvoZ(*this, keys());
}

bool Protocol_JCZFiber::JogZ(float distance, float, float, int)
{
    return jogGalvoZ(*this, keys(), distance, modifiers ? modifiers() : Qt::NoModifier);
}

bool Protocol_JCZFiber::axisRequestPossible() const
{
    return worker && !worker->busy.load() && !worker->axisBusy.load()
        && worker->request.load() == JczRequest::Idle;
}

// The motion words are stored before the request is posted; done is cleared
// for the worker to set.
bool Protocol_JCZFiber::postAxisRequest(JczRequest kind, int motor, int startSpeed, int maxSpeed, int accelTimeMs)
{
    JczAxisRequest& r = worker->axisRequest;
    r.axis.store(motor);
    r.startSpeed.store(startSpeed);
    r.maxSpeed.store(maxSpeed);
    r.accelTimeMs.store(accelTimeMs);
    worker->done.store(false);
    if (worker->postIfIdle(kind))
        return true;
    worker->done.store(true);
    return false;
}

bool Protocol_JCZFiber::MoveMotor(int motor, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool)
{
    if (!axisRequestPossible())
        return false;
    worker->axisRequest.target.store(target);
    worker->axisRequest.resend.store(false);
    return postAxisRequest(JczRequest::AxisMove, motor, startSpeed, maxSpeed, accelTimeMs);
}

bool Protocol_JCZFiber::HomeMotor(int motor, int startSpeed, int homeSpeed, int accelTimeMs, int timeoutMs)
{
    if (!axisRequestPossible())
        return false;
    bool lowValid = true;
    bool dirPos = true;
    if (const QJsonObject* k = keys()) {
        int zMotor = 0;
        readJsonInt(*k, QLatin1StringView("ZMotorIndex"), zMotor);
        const QString prefix = QStringLiteral("motor%1_").arg(zMotor);
        readJsonBool(*k, QLatin1StringView((prefix + QStringLiteral("HomeLowValid")).toLatin1()), lowValid);
        readJsonBool(*k, QLatin1StringView((prefix + QStringLiteral("HomeDirPos")).toLatin1()), dirPos);
    }
    worker->axisRequest.timeoutMs.store(timeoutMs);
    worker->axisRequest.homeLowValid.store(lowValid);
    worker->axisRequest.homeDirPos.store(dirPos);
    return postAxisRequest(JczRequest::AxisHome, motor, startSpeed, homeSpeed, accelTimeMs);
}

bool Protocol_JCZFiber::ReadMotorPosition(int motor, int timeoutMs, int* position)
{
    if (!axisRequestPossible())
        return false;
    worker->axisRequest.axis.store(motor);
    worker->done.store(false);
    if (!worker->postIfIdle(JczRequest::AxisReadPosition))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (worker->done.load() && worker->request.load() == JczRequest::Idle) {
            const int read = worker->axisRequest.position.load();
            if (read == JczAxisRequest::positionUnread)
                return false;
            if (position)
                *position = read;
            return true;
        }
        QThread::msleep(1);
    }
    worker->serve(JczRequest::AxisReadPosition); // withdrawn when not yet served
    return false;
}

bool Protocol_JCZFiber::IsMotorBusy()
{
    return worker && worker->axisBusy.load();
}
