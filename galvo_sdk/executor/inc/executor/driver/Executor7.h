#pragma once

#include "executor/driver/Executor.h"
#include "param/records/AxisClearParam.h"
#include "param/records/AxisConfigParam.h"
#include "param/records/AxisEnableParam.h"
#include "param/records/AxisLinkageParam.h"
#include "param/records/AxisMoveParam.h"
#include "param/records/AxisMoveZeroParam.h"
#include "param/records/AxisStopParam.h"
#include "param/records/AxisSetting.h"
#include "param/records/FlyParam.h"
#include "param/records/GalvoParam.h"

#include <cstdint>

namespace executor {

// The SISD signal records of the protocol-7 card.
struct DASISDPara {
    uint16_t param1 = 0, param2 = 0, param3 = 0;
    bool enable = true;
};
using PowerSISDPara = DASISDPara;
struct PWMSISDPara {
    uint32_t param1 = 0, param2 = 0, param3 = 0;
    bool enable = true;
};

// The driver of protocol-7 cards: state and run control, galvo moves, motion axes, laser
// signals, lens and fly-marking settings. Sources by area: Executor7.cpp (state and run
// control), Executor7Motion.cpp (galvo moves, motion axes, external axes), Executor7Axes.cpp
// (linked axis groups and axis settings), Executor7RotMark.cpp (the rotary-move mark),
// Executor7Laser.cpp, Executor7Lens.cpp.
class Executor7 : public Executor {
public:
    Executor7() : Executor(7) {}

    // Laser signals.
    void sendRedSignal(bool on) override;
    bool setRedSignal(bool on) override;
    void sendPreionFPS(const param::LaserParam& laser) override;
    void sendLightOnDelay(const param::PenParam& pen) override;
    void sendMOSignal(bool on, uint16_t time) override;
    void sendAPSignal(bool on) override;
    void sendPRRSignal(param::LaserType type, float frequency, float factor) override;
    void sendFiberPower(param::LaserType type, float frequency, float pulseWidth, uint16_t power, uint16_t waitTime) override;
    void sendPWMSignal(const param::LaserParam& laser, float frequency, float pulseWidth, bool a, bool b) override;
    void sendPWM2Signal(const param::LaserParam& laser, float frequency, float pulseWidth, bool a, bool b) override;
    void sendDASignal(uint16_t percent, bool a, bool b) override;
    void sendDA2Signal(uint16_t percent, bool a, bool b) override;
    void sendMOPALaser(uint16_t pulseWidth) override;
    void sendLaserEffectTime(uint16_t time) override;

    // Lens and delays.
    void sendLenPara(const param::LmcParam& lmc, bool redLight, MarkType markType) override;
    void sendDelayTime(uint32_t time) override;

    // Galvo moves and external axes.
    uint32_t sendMoveToAbs(PointI point, uint16_t duration, uint16_t delay) override;
    uint32_t sendMoveToRel(PointI step, uint16_t duration, uint16_t delay) override;
    uint32_t sendLineToAbs(PointI point, uint16_t duration, uint16_t delay) override;
    uint32_t sendLineToRel(PointI step, uint16_t duration, uint16_t delay) override;
    void sendRotMoveMark(AxisID axis, unsigned u1, bool markFlag, bool xFirst, bool option, PointI point, unsigned u2, uint16_t u3,
                         bool withPower, float powerScale, const param::PenParam& pen, const param::LaserParam& laser) override;
    void sendMovePulse(AxisID axis, bool toZero, bool signalLevel, unsigned pulses, bool direction, float startSpeed,
                       float runSpeed, uint16_t rampTime) override;
    bool sendAxisMovePulse(const param::ExtAxisParArray& axes, std::vector<int> pulses, std::vector<bool> directions) override;
    bool sendAxisMovePulse(const param::ExtAxisPar& axis, int pulses, bool direction) override;

    // State and run control.
    BoardMode getBoardMode() override;
    bool setBootMode() override;
    bool setAppMode() override;
    bool getDevHeartState(uint16_t& counter, bool& alive) override;
    bool getDevState(DevBaseState& state, bool refresh) override;
    bool getDevExtState(DevExtState& state, bool refresh) override;
    bool getAxisStates(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition) override;
    void setResetCount() override;
    void sendCountOnce() override;
    bool setClearCache() override;
    bool setReset() override;
    bool setReady() override;
    bool setRun() override;
    bool setPauseMark() override;
    bool setResumeMark() override;
    bool setDevOffline() override;
    bool setDevOnline() override;

    // Outputs and inputs (Executor7Ports.cpp).
    void sendMarkInport(uint32_t first, uint32_t second, uint16_t third, bool flag) override;
    bool setGpoPar(param::GpoPar gpo) override;
    void sendGpoPar(param::GpoPar gpo) override;
    bool setOutPortStateAll(uint32_t mask, uint32_t levels) override;
    void sendOutPortStateAll(uint32_t mask, uint32_t levels) override;
    bool setOutPortState(uint32_t port, bool level, uint32_t pulseTime) override;
    void sendOutPortState(uint32_t port, bool level, uint32_t pulseTime) override;
    void sendHardwareBlock(uint32_t input, bool on) override;
    bool setSoftTiggerMark() override;

    // EEPROM and user data (Executor7Memory.cpp).
    bool readUserData(uint8_t* out, uint32_t length) override;
    bool setEepromData(uint16_t address, const uint8_t* data, uint16_t length) override;
    bool getEepromData(uint16_t address, uint8_t* out, uint16_t length) override;
    bool setAxisVoltage(AxisID axis, float v1, float v2, float v3, float v4) override;

    // Offline jobs and the grid correction table (Executor7Offline.cpp).
    bool getOfflineRamSize(uint32_t& size) override;
    void sendOfflineParam(std::vector<OfflineParam> entries) override;
    void sendOfflineBlock(uint16_t a, uint32_t b, bool flag) override;
    void sendOfflineStopIo(uint32_t a, uint32_t b) override;
    void sendOfflineWarnIo(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override;
    void sendSramBack() override;
    bool setOfflineClearFile(uint32_t address) override;
    SdkError sendGridCorrect(bool on) override;
    // Ends early with Interrupted when the driver is stopped or silenced during the upload.
    SdkError sendGridCorrectCoeff(const GalvoGridCorCoeff& coeff, int type) override;

    // Operations of protocol-7 cards only.
    void sendDA1SISD(DASISDPara para);
    void sendDA2SISD(DASISDPara para);
    void sendPWM1SISD(PWMSISDPara para);
    void sendPWM2SISD(PWMSISDPara para);
    void sendPowerSISD(PowerSISDPara para);
    void sendStartFlyMark(bool on);
    void sendBoundaryLength(uint32_t length);
    void sendEncoderParam(const param::FlyParam& fly);
    void sendTriggerParam(const param::FlyParam& fly);
    bool setWatchDog(bool enable, uint16_t times);
    void sendGalvoBoxParam(param::GalvoParam galvo);
    void sendGalvoEquiScaleParam(param::GalvoParam galvo);
    void sendDelayDistanceClear();
    void sendDelayDistanceWait(float x, float y);
    void sendDelayTimeClear();
    void sendDelayTimeWait(uint32_t time);
    void sendBitmapMode(bool on);
    void sendBitmapLight(const uint8_t* values, uint8_t count);
    void sendMotionAxisSetPar(const param::AxisSetting& setting);
    void sendMotionAxisJoinMove(const param::AxisSetting& setting, int distance, unsigned m1, unsigned m2, unsigned m3,
                                unsigned m4, bool reverse);
    void sendMotionAxisAloneMove(const param::AxisSetting& setting, int distance, unsigned m1, unsigned m2, unsigned m3,
                                 unsigned m4, bool reverse);
    void sendMotionAxisRcvFlag(bool flag);
    void sendMotionAxisJoinEnergy(unsigned e1, unsigned e2, unsigned e3, uint8_t e4, unsigned e5);
    void sendMotionAxisRunFlag(bool r1, bool r2, uint8_t r3);
    // Linked moves of the axis groups X, Y, Z, R and A, B, C, D (Executor7Axes.cpp).
    void sendAxisLinkageXYZR(param::AxisMoveParam p1, param::AxisMoveParam p2, param::AxisMoveParam p3, param::AxisMoveParam p4);
    void sendAxisLinkageABCD(param::AxisMoveParam p1, param::AxisMoveParam p2, param::AxisMoveParam p3, param::AxisMoveParam p4);
    void sendAxisLinkageParam(const param::AxisLinkageParam& linkage);
    bool setClearAxisPulse(const param::AxisClearParam& clear);
    bool setHandwheelParam(bool enable, unsigned value);
    void sendAxisLinkageXYZRToZero(param::AxisMoveZeroParam p1, param::AxisMoveZeroParam p2, param::AxisMoveZeroParam p3,
                                   param::AxisMoveZeroParam p4);
    void sendAxisLinkageABCDToZero(param::AxisMoveZeroParam p1, param::AxisMoveZeroParam p2, param::AxisMoveZeroParam p3,
                                   param::AxisMoveZeroParam p4);
    void sendAxisLinkageToZeroTime(unsigned time);
    bool setAxisLinkageStopParam(const param::AxisStopParam& stop);
    bool setAxisLinkageStop();
    bool setAxisConfig(const param::AxisConfigParam& config);
    bool setEnableAxis(const param::AxisEnableParam& enable);
    void sendEnableAxis(const param::AxisEnableParam& enable);
    bool setSwitchSweepChannel(bool on);
    bool getAxisStatesEx(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition);
    int setDataTransmit(const uint8_t* data, uint16_t length, uint8_t channel, uint8_t* out, uint16_t outCapacity);
    bool setLedStatus(uint8_t status);
    // The filter time of an input (0 .. 31).
    bool setGpiFilter(uint32_t input, uint32_t time);

    float getGalvoScale() const { return galvoScale; }

protected:
    bool getDevType(BOARD_TYPE& type, BOARD_TYPE_SUB& subType, DevSysInfo& info) override;
    void modifyOfflineAddr(OrvCmd* cmd, std::vector<uint32_t> table) override;
    bool setOfflineWriteOnePage(uint16_t count, uint16_t number, uint32_t address, const uint8_t* data,
                                uint16_t length) override;
    bool getOfflineCmdSize(uint32_t& size) override;
    bool sendAxis_03A0(param::ExtAxisPar pair[2], const float pulses[2], const bool directions[2]);

private:
    uint32_t sendGalvoMove(uint16_t code, PointI point, uint16_t duration, uint16_t delay);
    void sendMotionAxisMove(uint16_t code, const param::AxisSetting& setting, int distance, unsigned m1, unsigned m2,
                            unsigned m3, unsigned m4, bool reverse);
    void sendEquiScaleList(uint16_t code, const std::vector<double>& set, const std::vector<double>& actual,
                           const param::GalvoParam& galvo);
    bool runControl(uint16_t word1);
    void sendLinkage(uint16_t code, const std::array<param::AxisMoveZeroParam, 4>& axes, bool withModes);
    std::unique_ptr<OrvCmd> gpoCmd(const param::GpoPar& gpo, bool now) const;
    bool preReadEeprom(uint16_t address, uint16_t length);
    bool readEepromChunks(uint8_t* out, uint16_t length);
    bool sendPrecisePasses(param::ExtAxisPar pair[2], const float pulses[2], const bool directions[2], int axis);

    float galvoScale = 546.0f;  // galvo units per mm, from the last sendLenPara
    int32_t lastRotPower = 0;   // the power value of the last rotary-move mark that carried one
};

} // namespace executor
