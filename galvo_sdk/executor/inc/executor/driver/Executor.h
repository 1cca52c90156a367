#pragma once

#include "executor/driver/DevInfo.h"
#include "executor/driver/DevState.h"
#include "executor/driver/OfflineParam.h"
#include "executor/calib/GalvoGridRecords.h"
#include "executor/driver/OrvCmdList.h"
#include "param/geometry/Point2dConcept.h"
#include "param/records/ExtAxisParArray.h"
#include "param/records/GpoPar.h"
#include "param/records/LaserParam.h"
#include "param/records/LmcParam.h"
#include "param/records/MarkCtrlData.h"
#include "param/records/PenParam.h"
#include "transfer/BoardProtocol.h"
#include "transfer/Transfer.h"
#include "utils/debug/SdkError.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace executor {

namespace _impl {
struct TestAccess;
}

// The board driver of one controller card: turns marking, motion, laser and device operations
// into the card's commands, queues them and sends them in packets as the card's command cache
// has room, or exchanges them with the card at once. One concrete driver per board protocol;
// the driver uses a transport it does not own. Virtual operations keep the order of the
// driver interface; the protocol drivers add theirs after them.
class Executor {
public:
    using MarkType = param::MarkType;
    using PointF = param::PointF2d;
    using PointI = param::PointI2d;
    using AxisID = int;

    static Executor* create(BOARD_PROTOCOL protocol);
    // Probes the board protocol of a raw link (the card echoes 01 23 only on protocol 5) and
    // sets the link's framing for it.
    static bool getProtocol(Transfer* transfer, BOARD_PROTOCOL& protocol);

    virtual ~Executor() = default;
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Start-up and flags (creation, probe and start-up).
    virtual SdkError init(const DevPar& dev, bool goOnline, bool moveToCenter);
    virtual bool unInit();
    virtual void setTransfer(Transfer* transfer);
    virtual void setBufferSize(uint32_t size) { bufferSize = size; }
    virtual void setSRamMaxSize(uint32_t size) { sramMaxSize = size; }
    virtual void setEnable(bool on) { enable = on; }
    virtual bool isEnable() { return isValid() && enable; }
    virtual void setOfflineMode(bool on);
    virtual bool isOfflineMode() { return offlineMode; }
    virtual int getProtVer() { return protVer; }
    virtual bool isVirtual() { return transfer && transfer->isVirtual(); }

protected:
    virtual void setValid(bool on) { valid = on; }
    virtual bool isValid() { return valid && transfer && transfer->isOpen(); }

public:
    // Marking parameters, laser signals and pens.
    virtual void sendMarkPara(const param::LmcParam& lmc, bool redLight, MarkType markType);
    virtual void sendRedSignal(bool on) = 0;
    virtual bool setRedSignal(bool on) = 0;
    virtual void sendLenPara(const param::LmcParam& lmc, bool redLight, MarkType markType) = 0;
    virtual void sendPortPara(const param::IOParam&) {}
    virtual void sendCO2PreionFPS(const param::LaserParam&, float, float) {}
    virtual void sendPreionFPS(const param::LaserParam& laser) = 0;
    virtual void sendLightOnDelay(const param::PenParam& pen) = 0;
    virtual void sendMOSignal(bool on, uint16_t time) = 0;
    virtual void sendAPSignal(bool) {}
    virtual void sendPRRSignal(param::LaserType, float, float) {}
    virtual void sendSpiPower(uint16_t, uint16_t, uint16_t, uint16_t, bool) {}
    virtual void sendFiberPower(param::LaserType type, float frequency, float pulseWidth, uint16_t power, uint16_t waitTime) = 0;
    virtual void sendPWMSignal(const param::LaserParam&, float, float, bool, bool) {}
    virtual void sendPWM2Signal(const param::LaserParam&, float, float, bool, bool) {}
    virtual void sendDASignal(uint16_t percent, bool a, bool b) = 0;
    virtual void sendDA2Signal(uint16_t, bool, bool) {}
    virtual void sendMOPALaser(uint16_t pulseWidth) = 0;
    virtual bool setSPIMode(uint8_t) { return true; }
    virtual void sendLaserEffectTime(uint16_t) {}
    virtual void setPower(const param::LaserParam& laser, const param::PenParam& pen, int16_t power, uint16_t waitTime);
    virtual void sendPenPara(const param::LaserParam& laser, const param::PenParam& pen);

    // Positions in millimetres; each returns the time it takes in microseconds.
    virtual uint32_t gotoPositionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                                     param::MarkCtrlData mark);
    virtual uint32_t gotoPositionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                                     param::MarkCtrlData mark);
    virtual uint32_t linetoPositionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                                       param::MarkCtrlData mark);
    virtual uint32_t linetoPositionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                                       param::MarkCtrlData mark);
    virtual void sendDelayTime(uint32_t time) = 0;
    virtual bool sendMoveToCenter(uint16_t duration, uint16_t delay);
    // Galvo moves in device units; each returns the duration sent plus the delay.
    virtual uint32_t sendMoveToAbs(PointI point, uint16_t duration, uint16_t delay) = 0;
    virtual uint32_t sendMoveToRel(PointI step, uint16_t duration, uint16_t delay) = 0;
    virtual uint32_t sendLineToAbs(PointI point, uint16_t duration, uint16_t delay) = 0;
    virtual uint32_t sendLineToRel(PointI step, uint16_t duration, uint16_t delay) = 0;
    virtual bool moveAxis(const param::ExtAxisParArray& axes, std::vector<int> pulses, std::vector<bool> directions, bool wait);
    virtual bool moveAxis(const param::ExtAxisPar& axis, int pulses, bool direction, bool wait);
    // A mark while a rotary axis turns; the power value goes along only when it changed.
    virtual void sendRotMoveMark(AxisID axis, unsigned u1, bool markFlag, bool xFirst, bool option, PointI point, unsigned u2,
                                 uint16_t u3, bool withPower, float powerScale, const param::PenParam& pen,
                                 const param::LaserParam& laser) = 0;
    virtual void sendMovePulse(AxisID axis, bool toZero, bool signalLevel, unsigned pulses, bool direction, float startSpeed,
                               float runSpeed, uint16_t rampTime) = 0;
    virtual bool sendAxisMovePulse(const param::ExtAxisParArray& axes, std::vector<int> pulses, std::vector<bool> directions) = 0;
    virtual bool sendAxisMovePulse(const param::ExtAxisPar& axis, int pulses, bool direction) = 0;

    // Network identity.
    virtual bool isBind();
    virtual bool isBindByMe();
    virtual bool setBind(bool bind);
    // Refused while another host answers at the new address.
    virtual bool setIPAddr(std::string newIp);
    virtual bool setMacAddr(std::string newMac);
    // The raw command channel: bytes out as they are, one reply in (length: capacity in, received out).
    virtual bool writeUPort(unsigned char* data, int& length);
    virtual bool readUPort(unsigned char* data, int& length);

protected:
    virtual bool getDevType(BOARD_TYPE& type, BOARD_TYPE_SUB& subType, DevSysInfo& info) = 0;

public:
    // Card state and run control.
    virtual BoardMode getBoardMode() = 0;
    virtual bool setBootMode() = 0;
    virtual bool setAppMode() = 0;
    virtual bool getDevHeartState(uint16_t& counter, bool& alive) = 0;
    virtual bool getDevState(DevBaseState& state, bool refresh) = 0;
    virtual bool getDevExtState(DevExtState& state, bool refresh) = 0;
    virtual bool getAxisStates(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out,
                               bool withPosition) = 0;
    virtual std::string getDevID() { return devInfo.sysInfo.deviceId; }
    virtual bool getDevInfo(DevInfo& info);
    virtual bool getDevOfflineState(bool refresh);
    virtual bool getDevFlashState(bool refresh);
    virtual bool isStopRun() { return stopRun; }
    virtual bool setStartMark();
    virtual bool setStopMark();
    virtual bool getMarkCount(bool refresh, unsigned long& count);
    virtual void setResetCount() = 0;
    virtual void sendCountOnce() = 0;
    virtual bool setClearCache() = 0;
    virtual bool setReset() = 0;
    virtual bool setReady() = 0;
    virtual bool setRun() = 0;
    virtual bool setPauseMark() = 0;
    virtual bool setResumeMark() = 0;
    virtual bool setDevOffline() = 0;
    virtual bool setDevOnline() = 0;
    virtual bool sendReMarkStart() { return true; }
    virtual bool sendReMarkEnd() { return true; }
    virtual bool getInPortState(unsigned& bits, bool refresh);
    virtual void sendMarkInport(uint32_t, uint32_t, uint16_t, bool) {}
    virtual bool getOutPortState(unsigned& bits, bool refresh);
    // Outputs: masks and levels with bit n for port n; a pulse time of 0 sets the level for good.
    virtual bool setGpoPar(param::GpoPar gpo);
    virtual void sendGpoPar(param::GpoPar gpo);
    virtual bool setOutPortStateAll(uint32_t mask, uint32_t levels) = 0;
    virtual void sendOutPortStateAll(uint32_t mask, uint32_t levels) = 0;
    virtual bool setOutPortState(uint32_t port, bool level, uint32_t pulseTime) = 0;
    virtual void sendOutPortState(uint32_t port, bool level, uint32_t pulseTime) = 0;
    virtual bool getLaserState(unsigned char& state);
    virtual void sendHardwareBlock(uint32_t input, bool on) = 0;
    virtual bool setSoftTiggerMark() = 0;

    // The card's EEPROM and the user data kept in it (header with length and CRC, then the data);
    // the user area's layout is the same on both boards (ExecutorUserData.cpp).
    virtual bool getUserRamInfo(uint32_t& dataAddress, uint32_t& lastAddress);
    virtual bool writeUserData(const uint8_t* data, uint32_t length);
    virtual bool getUserDataSize(uint32_t& length);
    virtual bool readUserData(uint8_t* out, uint32_t length) = 0;
    virtual bool setEepromData(uint16_t address, const uint8_t* data, uint16_t length) = 0;
    virtual bool getEepromData(uint16_t address, uint8_t* out, uint16_t length) = 0;

protected:
    virtual bool setEepromDataSize(uint32_t length, uint32_t crc);

public:
    virtual bool setAxisVoltage(AxisID axis, float v1, float v2, float v3, float v4) = 0;

    // Offline jobs stored in the card's flash (ExecutorOffline.cpp), and the grid correction table.
    virtual bool getOfflineRamSize(uint32_t& size) = 0;
    virtual void sendOfflineParam(std::vector<OfflineParam> entries) = 0;
    virtual void sendOfflineBlock(uint16_t a, uint32_t b, bool flag) = 0;
    virtual void sendOfflineStopIo(uint32_t, uint32_t) {}
    virtual void sendOfflineWarnIo(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual void sendSramBack() = 0;
    virtual void setOfflineDocIndex(unsigned char index);
    // Writes the offline list into the card's flash, sector by sector and page by page.
    virtual bool offlineDownload(SdkError& error);
    virtual bool setOfflineClearFile(uint32_t address) = 0;

protected:
    virtual void modifyOfflineAddr(OrvCmd* cmd, std::vector<uint32_t> table) = 0;
    virtual bool setOfflineWriteOnePage(uint16_t count, uint16_t number, uint32_t address, const uint8_t* data,
                                        uint16_t length) = 0;
    virtual bool getOfflineCmdSize(uint32_t& size) = 0;

public:
    virtual SdkError sendGridCorrect(bool) { return SdkError::NotSupported; }
    virtual SdkError sendGridCorrectCoeff(const GalvoGridCorCoeff&, int) { return SdkError::NotSupported; }
    // Computes the galvo's table, loads it and switches the correction on only when all of it arrived.
    virtual SdkError sendGridCorrectParam(const param::GalvoParam& galvo);

    // Command queue and flow control.
    virtual bool addCmd(OrvCmd* cmd);
    // False when a chunk was lost (or the card is not bound); a lost chunk drops the rest of the
    // queue and refuses every command until setStartMark or setStopMark.
    virtual bool exeCurCmd(bool wait);
    // Why the run's chunk was lost (Timeout: the card never reported room, WriteFailed: the send
    // failed); Success while none was.
    SdkError lostChunk() const { return chunkLost; }
    virtual void clearCmdList() { cmdList.clear(); }
    virtual bool waitForEnoughCache(uint32_t need);
    virtual bool waitForMoveFinish(unsigned char axis);
    virtual bool waitForFinish();

    uint32_t getPacketSize() const { return packetSize; }
    uint32_t getBufferSize() const { return bufferSize; }

protected:
    Executor(int version) : protVer(version) {}

    // Map interpolation of the power calibration (11 values at 0, 10, ..., 100 %, or at 0 .. 10 units).
    static uint16_t calcPower(const float map[11], float percent);
    static uint16_t calcCurrentPower(const float map[11], float current);
    // The power a rotary-move mark carries, and how the card applies it.
    enum class RotPowerKind { Plain, Analogue, PulseTime };
    struct RotPower {
        RotPowerKind kind = RotPowerKind::Plain;
        int32_t value = 0;
    };
    static RotPower rotaryPower(const param::PenParam& pen, const param::LaserParam& laser, float scale);

    // One command exchanged at once; reply holds what came back (at least its capacity zeroed),
    // received (when given) the length the card answered.
    bool exchange(OrvCmd& cmd, std::vector<uint8_t>& reply, bool checkCmd = true, int capacity = 256,
                  int* received = nullptr);
    // Exchanged, and the card's status byte says accepted.
    bool exchangeAccepted(OrvCmd& cmd, std::vector<uint8_t>* replyOut = nullptr);
    bool queue(std::unique_ptr<OrvCmd> cmd) { return addCmd(cmd.release()); }

    std::atomic<bool> stopRun = true;
    std::atomic<bool> valid = false;
    std::atomic<bool> enable = false;
    std::atomic<bool> offlineMode = false;
    std::atomic<bool> reMarking = false;
    std::atomic<SdkError> chunkLost = SdkError::Success;
    // Guards devState, devExtState and axisStates: the worker and the caller's thread both refresh them.
    mutable std::mutex stateLock;
    DevBaseState devState;
    DevExtState devExtState;
    std::vector<AxisState> axisStates;
    DevInfo devInfo;
    uint16_t lastMopaPulse = 0;
    // The EEPROM's user area: its base, the EEPROM's size and the header last read.
    uint32_t userDataBase = 0;
    uint32_t eepromSize = 8192;
    uint32_t userDataSize = 0;
    uint32_t userDataCrc = 0;
    std::vector<uint32_t> offlineDocAddr;
    uint32_t offlineSramOffset = 0;
    OrvCmdList cmdList;
    OrvCmdList offlineCmdList;
    Transfer* transfer = nullptr;
    uint32_t packetSize = 0;
    uint32_t bufferSize = 0;
    uint32_t sramMaxSize = 0x100000;
    int protVer;
    PointF lastLogicalPoint{0, 0};
    PointI lastDevicePoint{0, 0};

private:
    friend struct _impl::TestAccess;

    uint32_t packetSizeFor() const;
    bool readBoardMode();
    SdkError drainChunk(const std::vector<uint8_t>& chunk, uint32_t length);
    void loseChunk(SdkError why);
    bool sendBindRequest(bool bind);
    bool waitWhileFlashBusy();
    bool flashOrderDone(bool accepted, const char* order, SdkError& error);
    bool writeOfflineImage(const std::vector<uint8_t>& image, SdkError& error);
    PointI deviceOf(const param::LmcParam& lmc, PointF point, const param::MarkCtrlData& mark) const;
    uint32_t positionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                         const param::MarkCtrlData& mark, bool mark_);
    uint32_t positionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                         const param::MarkCtrlData& mark, bool mark_);
};

} // namespace executor
