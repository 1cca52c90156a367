// The Kqw driver's Z axis and external axes: moves are short lists of their
// own, homing an immediate call; the driver tracks the positions itself.
#include "laser/galvo/Protocol_KQWFiber.h"

#include "laser/galvo/GalvoZKeys.h"
#include "laser/galvo/OrvLibrary.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr int kZAxis = 2;
constexpr double kHomingStepLimit = 10000.0;

bool knownAxis(int axis)
{
    return axis == 0 || axis == 1;
}

} // namespace

bool Protocol_KQWFiber::HomeAxis(int axis, float)
{
    return axis == kZAxis && homeGalvoZ(*this, keys());
}

bool Protocol_KQWFiber::JogZ(float distance, float, float, int)
{
    return jogGalvoZ(*this, keys(), distance, modifiers ? modifiers() : Qt::NoModifier);
}

bool Protocol_KQWFiber::MoveMotor(int axis, int startSpeed, int maxSpeed, int accelTimeMs, int target, bool relative)
{
    if (!knownAxis(axis) || !worker || listRunning() || !cardCheck())
        return false;
    double& tracked = axisPosition[axis];
    double distance = 0.0;
    if (relative) {
        if (target == 0) {
            tracked = 0.0;
            return true;
        }
        distance = target;
        tracked += target;
    } else {
        distance = target - tracked;
        tracked = target;
    }
    if (distance == 0.0)
        return true;
    orvCall(&OrvEntryPoints::set_start_list, int32_t(1));
    int32_t status = 0, x = 0, y = 0;
    if (orvCall(&OrvEntryPoints::get_axis_status, &status, &x, &y) == OrvOk)
        traceCall(QStringLiteral("orv_get_axis_status() : (stat:%1, posX:%2, posY:%3)")
                      .arg(status)
                      .arg(uint32_t(x), 0, 16)
                      .arg(uint32_t(y), 0, 16));
    if (drive.use) {
        orvCall(&OrvEntryPoints::set_axis_voltage, int32_t(axis), float(drive.period), float(drive.startPulse),
                float(drive.runningPulse), float(drive.standbyPulse));
        traceCall(QStringLiteral("orv_set_axis_voltage(%1,%2,%3,%4,%5);")
                      .arg(axis)
                      .arg(drive.period)
                      .arg(drive.startPulse)
                      .arg(drive.runningPulse)
                      .arg(drive.standbyPulse));
    }
    const auto accel = uint16_t(accelTimeMs);
    const int32_t reverse = distance < 0.0 ? 1 : 0;
    orvCall(&OrvEntryPoints::set_axis_move, int32_t(axis), std::abs(distance), reverse, double(maxSpeed),
            double(startSpeed), accel);
    traceCall(QStringLiteral("orv_set_axis_move(%1,%2,%3,%4,%5,%6);")
                  .arg(axis)
                  .arg(std::abs(distance))
                  .arg(reverse)
                  .arg(maxSpeed)
                  .arg(startSpeed)
                  .arg(accel));
    orvCall(&OrvEntryPoints::set_end_of_list);
    orvCall(&OrvEntryPoints::execute_list, int32_t(1));
    return true;
}

bool Protocol_KQWFiber::ReadMotorPosition(int axis, int, int* position)
{
    if (!knownAxis(axis) || !cardCheck())
        return false;
    if (position)
        *position = int(axisPosition[axis]);
    return true;
}

bool Protocol_KQWFiber::IsMotorBusy()
{
    if (!libraryLoaded || cardUnanswered())
        return false;
    findCards(true);
    int32_t status = 0, x = 0, y = 0;
    const int32_t code = orvCall(&OrvEntryPoints::get_axis_status, &status, &x, &y);
    if (code == OrvOk)
        return !(status & 1);
    if (isLinkLost(code))
        giveUpCard();
    return false;
}

// Homing is immediate on the card, so it is refused while a list marks and
// when the card does not answer.
bool Protocol_KQWFiber::HomeMotor(int axis, int startSpeed, int maxSpeed, int accelTimeMs, int)
{
    if (listRunning() || !cardCheck())
        return false;
    const auto accel = uint16_t(accelTimeMs);
    orvCall(&OrvEntryPoints::set_axis_tozero, int32_t(axis), kHomingStepLimit, true, double(maxSpeed),
            double(startSpeed), accel, true);
    traceCall(QStringLiteral("orv_set_axis_tozero(%1,%2,true,%3,%4,%5,true);")
                  .arg(axis)
                  .arg(kHomingStepLimit)
                  .arg(maxSpeed)
                  .arg(startSpeed)
                  .arg(accel));
    return true;
}

bool Protocol_KQWFiber::SetRotaryDriveCurrent(int use, int period, int startPulse, int runningPulse, int standbyPulse)
{
    drive = GalvoDriveCurrent{use != 0, period, startPulse, runningPulse, standbyPulse};
    return true;
}
