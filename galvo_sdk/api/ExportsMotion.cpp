// The motion, speed, delay, transform and axis exports. Mark and jump coordinates are rounded
// to single precision before anything else sees them.
#include "LibraryState.h"
#include "MotionCommands.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::forward;
using orv::MotionCommands;
using orv::OrvMark;
using Move = orv::MotionCommands::Move;

namespace {

int32_t move(int32_t cardNo, Move kind, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::move(r, uint32_t(cardNo), kind, float(x), float(y)); });
}

} // namespace

int32_t mark_abs(double x, double y) { return move(orv::plainCard(), Move::MarkAbs, x, y); }
int32_t n_mark_abs(int32_t cardNo, double x, double y) { return move(cardNo, Move::MarkAbs, x, y); }
int32_t mark_rel(double dx, double dy) { return move(orv::plainCard(), Move::MarkRel, dx, dy); }
int32_t n_mark_rel(int32_t cardNo, double dx, double dy) { return move(cardNo, Move::MarkRel, dx, dy); }
int32_t jump_abs(double x, double y) { return move(orv::plainCard(), Move::JumpAbs, x, y); }
int32_t n_jump_abs(int32_t cardNo, double x, double y) { return move(cardNo, Move::JumpAbs, x, y); }
int32_t jump_rel(double dx, double dy) { return move(orv::plainCard(), Move::JumpRel, dx, dy); }
int32_t n_jump_rel(int32_t cardNo, double dx, double dy) { return move(cardNo, Move::JumpRel, dx, dy); }

int32_t set_mark_speed(double speed) { return n_set_mark_speed(orv::plainCard(), speed); }
int32_t n_set_mark_speed(int32_t cardNo, double speed)
{
    return forward([&](OrvMark& r) { return MotionCommands::setSpeedList(r, uint32_t(cardNo), false, speed); });
}
int32_t set_jump_speed(double speed) { return n_set_jump_speed(orv::plainCard(), speed); }
int32_t n_set_jump_speed(int32_t cardNo, double speed)
{
    return forward([&](OrvMark& r) { return MotionCommands::setSpeedList(r, uint32_t(cardNo), true, speed); });
}
int32_t set_mark_speed_ctrl(double speed) { return n_set_mark_speed_ctrl(orv::plainCard(), speed); }
int32_t n_set_mark_speed_ctrl(int32_t cardNo, double speed)
{
    return forward([&](OrvMark& r) { return MotionCommands::setSpeedCtrl(r, uint32_t(cardNo), false, speed); });
}
int32_t set_jump_speed_ctrl(double speed) { return n_set_jump_speed_ctrl(orv::plainCard(), speed); }
int32_t n_set_jump_speed_ctrl(int32_t cardNo, double speed)
{
    return forward([&](OrvMark& r) { return MotionCommands::setSpeedCtrl(r, uint32_t(cardNo), true, speed); });
}

int32_t set_laser_delays(int32_t on, int32_t off) { return n_set_laser_delays(orv::plainCard(), on, off); }
int32_t n_set_laser_delays(int32_t cardNo, int32_t on, int32_t off)
{
    return forward([&](OrvMark& r) { return MotionCommands::setLaserDelays(r, uint32_t(cardNo), on, off); });
}
int32_t set_scanner_delays(int32_t mark, int32_t polygon) { return n_set_scanner_delays(orv::plainCard(), mark, polygon); }
int32_t n_set_scanner_delays(int32_t cardNo, int32_t mark, int32_t polygon)
{
    return forward([&](OrvMark& r) { return MotionCommands::setScannerDelays(r, uint32_t(cardNo), mark, polygon); });
}
int32_t set_delay_mode(uint8_t varPoly, int32_t minJumpDelay, int32_t maxJumpDelay, double limit)
{
    return n_set_delay_mode(orv::plainCard(), varPoly, minJumpDelay, maxJumpDelay, limit);
}
int32_t n_set_delay_mode(int32_t cardNo, uint8_t varPoly, int32_t minJumpDelay, int32_t maxJumpDelay, double limit)
{
    return forward([&](OrvMark& r) {
        return MotionCommands::setDelayMode(r, uint32_t(cardNo), varPoly, uint32_t(minJumpDelay), uint32_t(maxJumpDelay),
                                            limit);
    });
}

int32_t set_offset(int32_t target, double x, double y) { return n_set_offset(orv::plainCard(), target, x, y); }
int32_t n_set_offset(int32_t cardNo, int32_t target, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::setOffset(r, uint32_t(cardNo), target, x, y, false); });
}
int32_t set_offset_list(int32_t target, double x, double y) { return n_set_offset_list(orv::plainCard(), target, x, y); }
int32_t n_set_offset_list(int32_t cardNo, int32_t target, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::setOffset(r, uint32_t(cardNo), target, x, y, true); });
}
int32_t set_scale(int32_t target, double x, double y) { return n_set_scale(orv::plainCard(), target, x, y); }
int32_t n_set_scale(int32_t cardNo, int32_t target, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::setScale(r, uint32_t(cardNo), target, x, y, false); });
}
int32_t set_scale_list(int32_t target, double x, double y) { return n_set_scale_list(orv::plainCard(), target, x, y); }
int32_t n_set_scale_list(int32_t cardNo, int32_t target, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::setScale(r, uint32_t(cardNo), target, x, y, true); });
}
int32_t set_angle(int32_t target, double angle) { return n_set_angle(orv::plainCard(), target, angle); }
int32_t n_set_angle(int32_t cardNo, int32_t target, double angle)
{
    return forward([&](OrvMark& r) { return MotionCommands::setAngle(r, uint32_t(cardNo), target, angle, false); });
}
int32_t set_angle_list(int32_t target, double angle) { return n_set_angle_list(orv::plainCard(), target, angle); }
int32_t n_set_angle_list(int32_t cardNo, int32_t target, double angle)
{
    return forward([&](OrvMark& r) { return MotionCommands::setAngle(r, uint32_t(cardNo), target, angle, true); });
}

int32_t home_position(double x, double y) { return n_home_position(orv::plainCard(), x, y); }
int32_t n_home_position(int32_t cardNo, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::homePosition(r, uint32_t(cardNo), x, y); });
}
int32_t goto_xy(double x, double y) { return n_goto_xy(orv::plainCard(), x, y); }
int32_t n_goto_xy(int32_t cardNo, double x, double y)
{
    return forward([&](OrvMark& r) { return MotionCommands::gotoXy(r, uint32_t(cardNo), x, y); });
}

int32_t set_axis_move(int32_t axis, double pulses, uint8_t negative, double speed1, double speed2, uint16_t rampTime)
{
    return n_set_axis_move(orv::plainCard(), axis, pulses, negative, speed1, speed2, rampTime);
}
int32_t n_set_axis_move(int32_t cardNo, int32_t axis, double pulses, uint8_t negative, double speed1, double speed2,
                        uint16_t rampTime)
{
    return forward([&](OrvMark& r) {
        return MotionCommands::axisMove(r, uint32_t(cardNo), axis, pulses, negative, speed1, speed2, rampTime, false, 0);
    });
}
int32_t set_axis_tozero(int32_t axis, double pulses, uint8_t negative, double speed1, double speed2, uint16_t rampTime,
                        uint8_t zeroOption)
{
    return n_set_axis_tozero(orv::plainCard(), axis, pulses, negative, speed1, speed2, rampTime, zeroOption);
}
int32_t n_set_axis_tozero(int32_t cardNo, int32_t axis, double pulses, uint8_t negative, double speed1, double speed2,
                          uint16_t rampTime, uint8_t zeroOption)
{
    return forward([&](OrvMark& r) {
        return MotionCommands::axisMove(r, uint32_t(cardNo), axis, pulses, negative, speed1, speed2, rampTime, true,
                                        zeroOption);
    });
}
int32_t set_axis_rotmark(int32_t axis, int32_t param1, uint8_t flag1, uint8_t flag2, uint8_t flag3, double x, double y,
                         int32_t param2, uint16_t param3)
{
    return n_set_axis_rotmark(orv::plainCard(), axis, param1, flag1, flag2, flag3, x, y, param2, param3);
}
int32_t n_set_axis_rotmark(int32_t cardNo, int32_t axis, int32_t param1, uint8_t flag1, uint8_t flag2, uint8_t flag3,
                           double x, double y, int32_t param2, uint16_t param3)
{
    return forward([&](OrvMark& r) {
        return MotionCommands::axisRotMark(r, uint32_t(cardNo), axis, uint32_t(param1), flag1, flag2, flag3, float(x),
                                           float(y), uint32_t(param2), param3);
    });
}
int32_t set_axis_voltage(int32_t axis, float v1, float v2, float v3, float v4)
{
    return n_set_axis_voltage(orv::plainCard(), axis, v1, v2, v3, v4);
}
int32_t n_set_axis_voltage(int32_t cardNo, int32_t axis, float v1, float v2, float v3, float v4)
{
    return forward([&](OrvMark& r) { return MotionCommands::axisVoltage(r, uint32_t(cardNo), axis, v1, v2, v3, v4); });
}
int32_t get_axis_status(int32_t* status, int32_t* pos0, int32_t* pos1)
{
    return n_get_axis_status(orv::plainCard(), status, pos0, pos1);
}
int32_t n_get_axis_status(int32_t cardNo, int32_t* status, int32_t* pos0, int32_t* pos1)
{
    return forward([&](OrvMark& r) { return MotionCommands::axisStatus(r, uint32_t(cardNo), status, pos0, pos1); });
}
