#pragma once

#include "executor/driver/Executor.h"

#include <cstdint>

namespace executor {

// The driver of protocol-5 cards: every command is a fixed 12-byte record (the EEPROM write and
// the flash page write excepted), coordinates are 24 bits, axes move in pairs. Sources by area:
// Executor5.cpp (galvo moves, delays, lens and marking brackets), Executor5Laser.cpp,
// Executor5State.cpp (identity, state and run control), Executor5Axes.cpp (axis pairs, zeroing,
// rotary marks, axis states), Executor5Ports.cpp (outputs), Executor5Memory.cpp (EEPROM and user
// data), Executor5Offline.cpp (offline jobs and the grid correction table).
class Executor5 : public Executor {
public:
    // One axis pair (axes 0 and 1, or 2 and 3): the two slots with their counts and directions.
    struct AxisPair {
        param::ExtAxisPar slot[2];
        float count[2] = {0, 0};
        bool direction[2] = {false, false};
        bool used = false;
        bool zero = false;
        bool precise = false;
    };

    Executor5() : Executor(5) {}

    // Marking commands.
    void sendRedSignal(bool) override {}
    // The card's answer decides the result.
    bool setRedSignal(bool on) override;
    void sendLenPara(const param::LmcParam& lmc, bool redLight, MarkType markType) override;
    void sendPortPara(const param::IOParam& io) override;
    void sendLightOnDelay(const param::PenParam& pen) override;
    void sendDelayTime(uint32_t time) override;
    uint32_t sendMoveToAbs(PointI point, uint16_t duration, uint16_t delay) override;
    uint32_t sendMoveToRel(PointI step, uint16_t duration, uint16_t delay) override;
    uint32_t sendLineToAbs(PointI point, uint16_t duration, uint16_t delay) override;
    uint32_t sendLineToRel(PointI step, uint16_t duration, uint16_t delay) override;
    void sendCountOnce() override;
    bool sendReMarkStart() override;
    bool sendReMarkEnd() override;
    void sendMarkInport(uint32_t a, uint32_t b, uint16_t c, bool d) override;
    void sendHardwareBlock(uint32_t input, bool on) override;

    // Laser signals.
    void sendCO2PreionFPS(const param::LaserParam& laser, float frequency, float power) override;
    void sendPreionFPS(const param::LaserParam& laser) override;
    void sendMOSignal(bool on, uint16_t time) override;
    void sendSpiPower(uint16_t power1, uint16_t power2, uint16_t a, uint16_t b, bool c) override;
    void sendFiberPower(param::LaserType type, float frequency, float pulseWidth, uint16_t power, uint16_t waitTime) override;
    void sendDASignal(uint16_t percent, bool a, bool b) override;
    void sendMOPALaser(uint16_t pulseWidth) override;
    bool setSPIMode(uint8_t mode) override;

    // State and run control.
    BoardMode getBoardMode() override;
    bool setBootMode() override;
    bool setAppMode() override;
    bool getDevHeartState(uint16_t& counter, bool& alive) override;
    bool getDevState(DevBaseState& state, bool refresh) override;
    bool getDevExtState(DevExtState& state, bool refresh) override;
    void setResetCount() override;
    bool setClearCache() override;
    bool setReset() override;
    bool setReady() override;
    bool setRun() override;
    bool setPauseMark() override;
    bool setResumeMark() override;
    bool setDevOffline() override;
    bool setDevOnline() override;
    bool setSoftTiggerMark() override;
    bool waitForMoveFinish(unsigned char axis) override;

    // Axes, zeroing and rotary marks.
    void sendRotMoveMark(AxisID axis, unsigned pulses, bool a, bool useX, bool laserOn, PointI point, unsigned value,
                         uint16_t word, bool sendPower, float scale, const param::PenParam& pen,
                         const param::LaserParam& laser) override;
    void sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float startSpeed, float runSpeed,
                       uint16_t rampTime) override;
    bool sendAxisMovePulse(const param::ExtAxisParArray& axes, std::vector<int> distances, std::vector<bool> directions) override;
    bool sendAxisMovePulse(const param::ExtAxisPar& axis, int distance, bool direction) override;
    bool getAxisStates(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition) override;
    // This board has no axis voltages: false, nothing sent.
    bool setAxisVoltage(AxisID, float, float, float, float) override { return false; }

    // Outputs.
    bool getOutPortState(unsigned& bits, bool refresh) override;
    // False when any single switch failed.
    bool setOutPortStateAll(uint32_t mask, uint32_t levels) override;
    void sendOutPortStateAll(uint32_t mask, uint32_t levels) override;
    // With a pulse time the level is held that many milliseconds; false when either switch failed.
    bool setOutPortState(uint32_t port, bool level, uint32_t pulseTime) override;
    void sendOutPortState(uint32_t port, bool level, uint32_t pulseTime) override;

    // EEPROM and user data.
    bool readUserData(uint8_t* out, uint32_t length) override;
    bool setEepromData(uint16_t address, const uint8_t* data, uint16_t length) override;
    bool getEepromData(uint16_t address, uint8_t* out, uint16_t length) override;

    // Offline jobs and the grid correction table.
    bool getOfflineRamSize(uint32_t& size) override;
    void sendOfflineParam(std::vector<OfflineParam> entries) override;
    void sendOfflineBlock(uint16_t a, uint32_t b, bool flag) override;
    void sendSramBack() override;
    bool setOfflineClearFile(uint32_t address) override;
    SdkError sendGridCorrect(bool on) override;
    // Ends early with Interrupted when the driver is stopped or silenced during the upload.
    SdkError sendGridCorrectCoeff(const GalvoGridCorCoeff& coeff, int type) override;

    // The pair commands of the axes.
    virtual void sendAxisPulse01(const AxisPair& pair, bool zero);
    virtual void sendAxisSpeed01(const AxisPair& pair, bool zero);
    virtual void sendAxisRamp(const AxisPair& pair, bool zero);
    virtual void sendAxisStart();
    virtual void sendAxisPulse23(const AxisPair& pair, bool zero);
    virtual void sendAxisSpeed23(const AxisPair& pair, bool zero);
    virtual void sendAxisPairSelect(bool second);

protected:
    bool getDevType(BOARD_TYPE& type, BOARD_TYPE_SUB& subType, DevSysInfo& info) override;
    void modifyOfflineAddr(OrvCmd* cmd, std::vector<uint32_t> table) override;
    bool setOfflineWriteOnePage(uint16_t count, uint16_t number, uint32_t address, const uint8_t* data,
                                uint16_t length) override;
    bool getOfflineCmdSize(uint32_t& size) override;

private:
    // Exchanged at once; the result is the exchange's.
    bool exchangeNow(OrvCmd& cmd, std::vector<uint8_t>* replyOut = nullptr, bool checkCmd = true, int* received = nullptr);
    bool exchangeCode(uint16_t code);
    uint32_t sendGalvo(uint16_t code, PointI point, uint16_t a, uint16_t b, bool relative);
    bool bracket(uint16_t code, bool open);
    bool stateCommand(uint16_t code, int byte2);
    void sendPairMove(AxisPair& pair, bool second);
    void sendPrecisePasses(AxisPair& pair, bool second, int onlySlot);
    void sendPulse(uint16_t code, const AxisPair& pair, bool zero);
    void sendSpeed(uint16_t code, const AxisPair& pair, bool zero);
    bool queryAxisPair(uint16_t code, int first, const std::vector<param::AxisSetting>& settings, bool withPosition);
    bool preReadEeprom(uint16_t address, uint16_t length);
    bool readEepromChunks(uint8_t* out, uint16_t length);

    uint16_t lastRotPower = 0;  // the power of the last rotary-move mark that carried one
};

} // namespace executor
