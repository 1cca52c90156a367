#include "CardMarker.h"

#include "OrvLog.h"

// The laser source and port entries as the worker meets them, and the source settings that the
// immediate commands send at once.
namespace orv {

namespace {

constexpr uint32_t kLaserOnPiece = 50000;  // microseconds of one hold at the current position
constexpr uint16_t kPowerWait = 20;

} // namespace

void selectCorTable(param::GalvoParam& head, int32_t table)
{
    enum Table : int32_t { Box = 0, LensFile = 1, Grid = 2 };
    if (table == Box || table == LensFile)
        head.corType = param::GalvoCorType::Lens;
    else if (table == Grid)
        head.corType = param::GalvoCorType::Grid;
    head.bUseCorFile = table > Box;
}

void CardMarker::dispatchSource(const ListEntry& entry)
{
    switch (entry.kind) {
    case EntryKind::LaserOn:
        laserOn(entry.get<uint32_t>(0));
        break;
    case EntryKind::LaserPower:
        sendPower(entry.get<uint8_t>(0));
        break;
    case EntryKind::LaserPulses:
        sendPwm(entry.get<float>(0), entry.get<float>(4), entry.get<uint16_t>(8));
        break;
    case EntryKind::LaserMode:
        sendLaserMode(entry.get<int32_t>(0), entry.get<uint32_t>(4) != 0);
        break;
    case EntryKind::EnableLaser:
    case EntryKind::DisableLaser:
        m_executor->sendMOSignal(entry.kind == EntryKind::EnableLaser, uint16_t(entry.get<int32_t>(0)));
        break;
    case EntryKind::WriteIoPort:
        m_executor->sendOutPortStateAll(entry.get<uint32_t>(4), entry.get<uint32_t>(0));
        break;
    case EntryKind::WriteAnalogue:
        sendAnalogue(entry.get<int32_t>(0), entry.get<int32_t>(4));
        break;
    case EntryKind::QswitchDelay:
        setQswitchDelay(entry.get<int32_t>(0));
        break;
    case EntryKind::FirstPulseKiller:
        storeFirstPulseKiller(entry.get<int32_t>(0));
        if (m_lmcParam.laserParam.laserType == param::LaserType::YAG || m_lmcParam.laserParam.laserType == param::LaserType::UV)
            m_executor->sendPreionFPS(m_lmcParam.laserParam);
        break;
    case EntryKind::Standby:
        standby(entry.get<float>(0), entry.get<float>(4));
        break;
    case EntryKind::Wobble:
        setWobble(entry);
        return;  // nothing reaches the board, so nothing is counted
    case EntryKind::CorTable:
        selectCorTable(m_lmcParam.galvoParam, entry.get<int32_t>(0));
        return;
    case EntryKind::IncMarkCount:
        m_executor->sendCountOnce();
        break;
    case EntryKind::IfCond:
        ifCond(entry.get<uint32_t>(0));
        break;
    default:
        return;  // kinds without an action here do nothing
    }
    m_executedBytes += m_h;
}

// The laser held on where the beam stands, in pieces of at most 50 ms.
void CardMarker::laserOn(uint32_t period)
{
    if (!m_executor)
        return;
    for (uint32_t i = 0; period > kLaserOnPiece && i < period / kLaserOnPiece; ++i)
        m_executor->sendLineToRel({0, 0}, 0, uint16_t(kLaserOnPiece));
    const uint32_t rest = period > kLaserOnPiece ? period % kLaserOnPiece : period;
    if (rest != 0)
        m_executor->sendLineToRel({0, 0}, 0, uint16_t(rest));
}

void CardMarker::sendLaserMode(int32_t mode, bool redLight)
{
    m_lmcParam.laserParam.laserType = param::LaserType(mode);
    m_lmcParam.ioParam.triggerMarkGpi.bEnable = false;
    m_lmcParam.ioParam.triggerMarkGpi.index = 0;
    m_markCtrlData.bRedLightMark = redLight;
    m_executor->sendMarkPara(m_lmcParam, redLight, m_markCtrlData.markType);
}

void CardMarker::sendPower(uint8_t power)
{
    param::PenParam& pen = currentPen();
    line().write("setPower uPower=").write(power).write(" laserFreq=").write(pen.laserFreq);
    pen.laserPower = power;
    m_executor->sendFiberPower(m_lmcParam.laserParam.laserType, pen.laserFreq, pen.pulseWidth, power, kPowerWait);
}

void CardMarker::sendPwm(float frequency, float width, uint16_t mopaPulse)
{
    param::PenParam& pen = currentPen();
    pen.laserFreq = frequency;
    pen.pulseWidth = width;
    const param::LaserType type = m_lmcParam.laserParam.laserType;
    if (type == param::LaserType::MOPA && mopaPulse != 0)
        m_executor->sendMOPALaser(mopaPulse);
    const int version = m_executor->getProtVer();
    if (version == 5) {
        line().write("setPwm sendFiberPower freq").write(frequency).write(" pulseWidth").write(width).write(" mopaPulse").write(mopaPulse);
        m_executor->sendFiberPower(type, frequency, width, uint16_t(pen.laserPower), kPowerWait);
    } else if (version == 7 && (type == param::LaserType::Fiber || type == param::LaserType::MOPA)) {
        line().write("setPwm sendPRRSignal + sendPWMSignal freq").write(frequency).write(" mopaPulse").write(mopaPulse);
        m_executor->sendPWMSignal(m_lmcParam.laserParam, frequency, 0.0F, false, false);
        m_executor->sendPRRSignal(type, frequency, 1.0F);
    } else if (version == 7) {
        line().write("setPwm sendPWMSignal freq").write(frequency).write(" pulseWidth").write(width).write(" mopaPulse").write(mopaPulse);
        m_executor->sendPWMSignal(m_lmcParam.laserParam, frequency, width, false, false);
    }
}

void CardMarker::sendAnalogue(int32_t index, int32_t value)
{
    line().write("setDA index=").write(index).write(" value=").write(value);
    if (index == 1)
        m_executor->sendDASignal(uint16_t(value), false, false);
    else if (index == 2)
        m_executor->sendDA2Signal(uint16_t(value), false, false);
}

void CardMarker::setQswitchDelay(int32_t delay)
{
    line().write("CardMarker::setOpenBehind delay=").write(delay);
    param::PenParam& pen = currentPen();
    pen.openBehind = delay;
    m_executor->sendLightOnDelay(pen);
}

void CardMarker::storeFirstPulseKiller(int32_t length)
{
    param::LaserParam& laser = m_lmcParam.laserParam;
    laser.yagPar.fpsEnable = true;
    laser.yagPar.fpsTime = length;
    laser.uvPar.fpsEnable = true;
    laser.uvPar.fpsTime = length;
}

// Standby pulses keep a CO2 tube ionised between marks; other sources only keep the settings.
void CardMarker::standby(float frequency, float width)
{
    param::LaserParamCO2& co2 = m_lmcParam.laserParam.co2Par;
    co2.preionEnable = true;
    co2.preionPw = int32_t(width);
    co2.preionFreq = frequency;
    if (m_lmcParam.laserParam.laserType != param::LaserType::CO2)
        return;
    const int version = m_executor->getProtVer();
    if (version == 5)
        m_executor->sendCO2PreionFPS(m_lmcParam.laserParam, currentPen().laserFreq, float(currentPen().laserPower));
    else if (version == 7)
        m_executor->sendPreionFPS(m_lmcParam.laserParam);
}

// Payload: on (byte), shape (byte), x and y diameters and spacing (floats at 4, 8 and 12).
void CardMarker::setWobble(const ListEntry& entry)
{
    param::WobbleParam& wobble = currentPen().wobble;
    wobble.bEnable = entry.get<uint8_t>(0) != 0;
    wobble.wobbleType = entry.get<uint8_t>(1);
    wobble.wobbleDiaX = entry.get<float>(4);
    wobble.wobbleDiaY = entry.get<float>(8);
    wobble.wobbleSpace = entry.get<float>(12);
}

void CardMarker::ifCond(uint32_t input)
{
    m_lmcParam.ioParam.triggerMarkGpi.bEnable = true;
    m_lmcParam.ioParam.triggerMarkGpi.index = input;
    m_executor->sendPortPara(m_lmcParam.ioParam);
    m_executor->sendHardwareBlock(input, false);
}

void CardMarker::setLaserPulses(float frequency, float width, uint16_t mopaPulse)
{
    std::lock_guard guard(m_paramMutex);
    param::PenParam& pen = currentPen();
    pen.laserFreq = frequency;
    pen.pulseWidth = width;
    pen.mopaPulse = mopaPulse;
    sendPwm(frequency, width, mopaPulse);
}

void CardMarker::setFirstPulseKiller(int32_t length)
{
    {
        std::lock_guard guard(m_paramMutex);
        storeFirstPulseKiller(length);
        m_executor->sendPreionFPS(m_lmcParam.laserParam);
    }
    m_executor->exeCurCmd(false);
}

void CardMarker::setLaserMode(int32_t mode, bool redLight)
{
    {
        std::lock_guard guard(m_paramMutex);
        sendLaserMode(mode, redLight);
    }
    m_executor->waitForFinish();
}

} // namespace orv
