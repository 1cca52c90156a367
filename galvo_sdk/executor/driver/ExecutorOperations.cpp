#include "executor/driver/Executor.h"

#include "driver/ExecutorModule.h"
#include "executor/calib/CalibFunc.h"
#include "param/ext/MRPara.h"
#include "utils/network/ARPSocket.h"
#include "utils/network/IPv4Helper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace executor {

namespace {

using param::LaserType;

constexpr uint16_t kBindCode = 0xF0FA;
constexpr uint16_t kSetIpCode = 0xF010;
constexpr uint16_t kSetMacCode = 0xF011;

uint16_t roundedMapValue(float value)
{
    return static_cast<uint16_t>(std::lround(value));
}

bool isFlyMark(param::MarkType type) { return type >= 100 && type <= 199; }

// Six bytes of a MAC text "aa-bb-cc-dd-ee-ff" (zeros for a text that does not read).
std::array<uint8_t, 6> macBytes(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    if (std::sscanf(text.c_str(), "%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx", &mac[0], &mac[1], &mac[2], &mac[3], &mac[4],
                    &mac[5]) != 6)
        mac.fill(0);
    return mac;
}

// The dotted parts of an IPv4 text in text order (network order).
std::array<uint8_t, 4> ipBytes(const std::string& text)
{
    std::array<uint8_t, 4> ip{};
    if (std::sscanf(text.c_str(), "%hhu.%hhu.%hhu.%hhu", &ip[0], &ip[1], &ip[2], &ip[3]) != 4)
        ip.fill(0);
    return ip;
}

} // namespace

uint16_t Executor::calcPower(const float map[11], float percent)
{
    const float a = std::clamp(percent, 0.0f, 100.0f);
    for (int i = 0; i <= 9; ++i) {
        if (a <= 10.0f * float(i + 1)) {
            const auto slope = static_cast<float>(double(map[i + 1] - map[i]) / 10.0);
            return roundedMapValue((a - 10.0f * float(i)) * slope + map[i]);
        }
    }
    return 0;  // not a number
}

uint16_t Executor::calcCurrentPower(const float map[11], float current)
{
    const float a = std::clamp(current, 0.0f, 10.0f);
    for (int i = 0; i <= 9; ++i) {
        if (a <= float(i + 1))
            return roundedMapValue((a - float(i)) * (map[i + 1] - map[i]) + map[i]);
    }
    return 0;
}

void Executor::sendMarkPara(const param::LmcParam& lmc, bool redLight, MarkType markType)
{
    if (!isEnable())
        return;
    sendRedSignal(redLight);
    sendLenPara(lmc, redLight, markType);
    sendPortPara(lmc.ioParam);
    sendPreionFPS(lmc.laserParam);
    exeCurCmd(false);
}

void Executor::sendPenPara(const param::LaserParam& laser, const param::PenParam& pen)
{
    sendCO2PreionFPS(laser, pen.laserFreq, static_cast<float>(pen.laserPower));
    sendLightOnDelay(pen);
    sendPRRSignal(laser.laserType, pen.laserFreq, 1.0f);
    setPower(laser, pen, -1, static_cast<uint16_t>(pen.effectWaitTime));
    if (laser.laserType == LaserType::MOPA)
        sendMOPALaser(static_cast<uint16_t>(pen.mopaPulse));
}

namespace {

// The pulse width of a YAG or UV source: the period less one when it would fill the period, at least 1.
float solidStateWidth(const param::LaserParam& laser, const param::PenParam& pen, bool usePen, int p)
{
    const float period = 1000.0f / pen.laserFreq;
    const bool uvByPower = laser.laserType == LaserType::UV && laser.uvPar.powerEnable;
    float w = (usePen && !uvByPower) ? pen.pulseWidth : static_cast<float>(double(period) * p / 100.0);
    if (w > period || std::fabs(w - period) < 0.001f)
        w = period - 1.0f;
    else if (w < 1.0f)
        w = 1.0f;
    return w;
}

} // namespace

void Executor::setPower(const param::LaserParam& laser, const param::PenParam& pen, int16_t power, uint16_t waitTime)
{
    const bool usePen = power < 0;
    int p = usePen ? static_cast<int16_t>(pen.laserPower) : power;
    const LaserType type = laser.laserType;
    if (type == LaserType::CO2)
        p = calcPower(laser.co2Par.powerMap.data(), float(p));
    else if (type == LaserType::Fiber)
        p = calcPower(laser.fiberPar.powerMap.data(), float(p));
    else if (type == LaserType::MOPA)
        p = calcPower(laser.mopaPar.powerMap.data(), float(p));

    float w = 0;
    if (type == LaserType::CO2 || type == LaserType::SPI)
        w = (1000.0f / pen.laserFreq) * (float(p) / 100.0f);
    else if (type == LaserType::YAG || type == LaserType::UV)
        w = solidStateWidth(laser, pen, usePen, p);
    else if (type == LaserType::QCW)
        w = pen.pulseWidth;

    if (type == LaserType::SPI)
        sendSpiPower(static_cast<uint16_t>(p), 0, 1, 0, false);
    else
        sendFiberPower(type, pen.laserFreq, w, static_cast<uint16_t>(p), waitTime);
    sendPWMSignal(laser, pen.laserFreq, w, usePen, false);

    const float q = usePen ? float(pen.laserPower) : float(power);
    uint16_t v = 0;
    if (type == LaserType::CO2 && laser.co2Par.daEnable)
        v = calcPower(laser.co2Par.daPowerMap.data(), q);
    else if (type == LaserType::QCW && laser.qcwPar.daEnable)
        v = calcPower(laser.qcwPar.daPowerMap.data(), q);
    else if (type == LaserType::YAG && laser.yagPar.daEnable)
        v = usePen ? calcCurrentPower(laser.yagPar.daCurrentMap.data(), pen.current)
                   : calcPower(laser.yagPar.daCurrentMap.data(), float(power));
    else if (type == LaserType::UV && laser.uvPar.daEnable)
        v = power > 0 ? calcPower(laser.uvPar.daCurrentMap.data(), float(power))
                      : calcCurrentPower(laser.uvPar.daCurrentMap.data(), pen.current);
    sendDASignal(v, false, false);
}

Executor::PointI Executor::deviceOf(const param::LmcParam& lmc, PointF point, const param::MarkCtrlData& mark) const
{
    PointI device{0, 0};
    const auto* mr = dynamic_cast<const param::MRPara*>(mark.mrPara.get());
    CalibFunc::LP2DPEX(mark.markType, point, device, lmc.galvoParam, lmc.redParam, mark.bRedLightMark, mr);
    return device;
}

uint32_t Executor::positionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                               const param::MarkCtrlData& mark, bool lit)
{
    PointI device = deviceOf(lmc, point, mark);
    if (isFlyMark(mark.markType)) {
        device.x = std::clamp(device.x, 0, lmc.galvoParam.nResolution);
        device.y = std::clamp(device.y, 0, lmc.galvoParam.nResolution);
    }
    if (lit)
        sendLineToAbs(device, duration, delay);
    else
        sendMoveToAbs(device, duration, delay);
    lastLogicalPoint = point;
    lastDevicePoint = device;
    return uint32_t(duration) + delay;
}

uint32_t Executor::positionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                               const param::MarkCtrlData& mark, bool lit)
{
    const PointF target{lastLogicalPoint.x + step.x, lastLogicalPoint.y + step.y};
    const PointI device = deviceOf(lmc, target, mark);
    const int dx = device.x - lastDevicePoint.x;
    const int dy = device.y - lastDevicePoint.y;
    // The largest step one relative command carries.
    const int64_t limit = std::max<int64_t>(1, int64_t(lmc.galvoParam.nCenter) - 1);
    const auto stepsFor = [limit](int d) { return (std::abs(int64_t(d)) + limit - 1) / limit; };
    const int n = static_cast<int>(std::max(stepsFor(dx), stepsFor(dy)));
    const auto send = [this, lit](PointI s, uint16_t t, uint16_t d) {
        return lit ? sendLineToRel(s, t, d) : sendMoveToRel(s, t, d);
    };
    uint16_t lastDuration = duration;
    PointI last{dx, dy};
    if (n > 1) {
        const PointI s{dx / n, dy / n};
        const auto t = static_cast<uint16_t>(duration / n);
        for (int i = 0; i < n - 1; ++i)
            send(s, t, 0);
        last = {dx - (n - 1) * s.x, dy - (n - 1) * s.y};
        lastDuration = static_cast<uint16_t>(duration - (n - 1) * t);
    }
    send(last, lastDuration, delay);
    lastLogicalPoint = target;
    lastDevicePoint = device;
    return uint32_t(lastDuration) + delay;
}

uint32_t Executor::gotoPositionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                                   param::MarkCtrlData mark)
{
    return positionAbs(lmc, point, duration, delay, mark, false);
}

uint32_t Executor::linetoPositionAbs(const param::LmcParam& lmc, PointF point, uint16_t duration, uint16_t delay,
                                     param::MarkCtrlData mark)
{
    return positionAbs(lmc, point, duration, delay, mark, true);
}

uint32_t Executor::gotoPositionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                                   param::MarkCtrlData mark)
{
    return positionRel(lmc, step, duration, delay, mark, false);
}

uint32_t Executor::linetoPositionRel(const param::LmcParam& lmc, PointF step, uint16_t duration, uint16_t delay,
                                     param::MarkCtrlData mark)
{
    return positionRel(lmc, step, duration, delay, mark, true);
}

bool Executor::sendMoveToCenter(uint16_t duration, uint16_t delay)
{
    if (duration == 0)
        return false;
    sendMoveToAbs({32768, 32768}, duration, delay);
    return true;
}

bool Executor::moveAxis(const param::ExtAxisPar& axis, int pulses, bool direction, bool wait)
{
    const bool queued = sendAxisMovePulse(axis, pulses, direction);
    if (wait) {
        sendMoveToRel({0, 0}, 0, 1);
        exeCurCmd(true);
        waitForMoveFinish(static_cast<unsigned char>(axis.setting.axisId));
    }
    return queued;
}

bool Executor::moveAxis(const param::ExtAxisParArray& axes, std::vector<int> pulses, std::vector<bool> directions, bool wait)
{
    const bool queued = sendAxisMovePulse(axes, std::move(pulses), std::move(directions));
    if (wait) {
        sendMoveToRel({0, 0}, 0, 1);
        exeCurCmd(true);
        for (size_t i = 0; i < axes.size(); ++i)
            waitForMoveFinish(static_cast<unsigned char>(axes[i].setting.axisId));
    }
    return queued;
}

bool Executor::isBind()
{
    if (isVirtual() || (transfer && (transfer->isTypeUSB() || transfer->isTypeTCP())))
        return true;
    return devInfo.bound;
}

bool Executor::isBindByMe()
{
    if (isVirtual() || (transfer && (transfer->isTypeUSB() || transfer->isTypeTCP())))
        return true;
    return devInfo.bound && devInfo.bindIp == devInfo.localIp;
}

bool Executor::sendBindRequest(bool bind)
{
    const bool protocol7 = protVer == 7;
    OrvCmd request(kBindCode, false);
    request.setDataLength(protocol7 ? 10 : 14, false);
    request.setWord1(bind ? 0x0100 : 0);
    const auto mac = macBytes(devInfo.mac);
    request.setValue(0, mac.data(), 6, true);
    const auto host = ipBytes(devInfo.localIp);
    request.setValue(6, host.data(), 4, true);
    if (!protocol7) {
        const auto card = ipBytes(devInfo.ip);
        request.setValue(10, card.data(), 4, true);
    }
    std::vector<uint8_t> reply;
    return exchange(request, reply);
}

bool Executor::setBind(bool bind)
{
    if (transfer && (transfer->isTypeUSB() || transfer->isTypeTCP()))
        return true;
    const bool mine = isBindByMe();
    if (mine && bind) {
        logDriverError("Executor::setBind repeat bind");
        return true;
    }
    if (!mine && !bind) {
        logDriverError("Executor::setBind unbind fail not BindByMe");
        return false;
    }
    if (!sendBindRequest(bind))
        return false;
    devInfo.bindIp = bind ? devInfo.localIp : std::string();
    devInfo.bound = bind;
    return true;
}

bool Executor::setIPAddr(std::string newIp)
{
    if (transfer && transfer->isTypeUSB())
        return true;
    if (!isBindByMe()) {
        logDriverError("Executor::setIPAddr fail not BindByMe");
        return false;
    }
    uint32_t address = 0;
    if (utils::IPv4Helper::strIP2NetworkInt(newIp.c_str(), address) && utils::IPv4Helper::isIPAddressExist(address, 0)) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "Executor::setIPAddr fail dest IP:%s exist!", newIp.c_str());
        return false;
    }
    OrvCmd request(kSetIpCode, false);
    request.setDataLength(18, false);
    const auto mac = macBytes(devInfo.mac);
    request.setValue(0, mac.data(), 6, true);
    const auto ip = ipBytes(newIp), mask = ipBytes(devInfo.mask), gateway = ipBytes(devInfo.gateway);
    request.setValue(6, ip.data(), 4, true);
    request.setValue(10, mask.data(), 4, true);
    request.setValue(14, gateway.data(), 4, true);
    std::vector<uint8_t> reply;
    const bool ok = exchange(request, reply);
    if (ok)
        devInfo.ip = newIp;
    return ok;
}

bool Executor::setMacAddr(std::string newMac)
{
    if (transfer && transfer->isTypeUSB())
        return true;
    if (!isBindByMe()) {
        logDriverError("Executor::setMacAddr fail not BindByMe");
        return false;
    }
    OrvCmd request(kSetMacCode, false);
    request.setDataLength(12, false);
    const auto current = macBytes(devInfo.mac), next = macBytes(newMac);
    request.setValue(0, current.data(), 6, true);
    request.setValue(6, next.data(), 6, true);
    std::vector<uint8_t> reply;
    const bool ok = exchange(request, reply);
    if (ok)
        devInfo.mac = newMac;
    return ok;
}

bool Executor::writeUPort(unsigned char* data, int& length)
{
    return transfer && transfer->writeCmd(data, length, 0);
}

bool Executor::readUPort(unsigned char* data, int& length)
{
    if (!transfer)
        return false;
    int received = 0;
    uint8_t sequence = 0;
    bool acceptable = false;
    const bool ok = transfer->readPort(Transfer::PortCmd, data, length, received, sequence, acceptable, true);
    length = received;
    return ok;
}

bool Executor::getDevInfo(DevInfo& info)
{
    info = devInfo;
    return true;
}

bool Executor::getDevOfflineState(bool refresh)
{
    DevBaseState state;
    if (!getDevState(state, refresh))
        return false;
    return state.bOffline;
}

bool Executor::getDevFlashState(bool refresh)
{
    DevBaseState state;
    if (!getDevState(state, refresh))
        return false;
    return state.bFlashBusy;
}

bool Executor::getMarkCount(bool refresh, unsigned long& count)
{
    DevBaseState state;
    if (!getDevState(state, refresh)) {
        count = 0;
        return false;
    }
    count = state.markCount;
    return true;
}

bool Executor::getInPortState(unsigned& bits, bool refresh)
{
    DevBaseState state;
    if (!getDevState(state, refresh)) {
        bits = 0xFFFF;
        return false;
    }
    bits = state.inPortState;
    return true;
}

bool Executor::getOutPortState(unsigned& bits, bool refresh)
{
    DevBaseState state;
    if (!getDevState(state, refresh)) {
        bits = 0;
        return false;
    }
    bits = state.outPortState;
    return true;
}

bool Executor::setGpoPar(param::GpoPar gpo)
{
    return gpo.bEnable && setOutPortState(static_cast<uint32_t>(gpo.index), gpo.bLevel, gpo.outTime);
}

void Executor::sendGpoPar(param::GpoPar gpo)
{
    if (gpo.bEnable)
        sendOutPortState(static_cast<uint32_t>(gpo.index), gpo.bLevel, gpo.outTime);
}

bool Executor::getLaserState(unsigned char& laser)
{
    DevExtState state;
    const bool ok = getDevExtState(state, true);
    if (ok)
        laser = state.laserState;
    return ok;
}

bool Executor::setStartMark()
{
    if (!isBindByMe()) {
        logDriverError("Executor::setStartMark fail not BindByMe");
        return false;
    }
    if (stopRun)
        clearCmdList();
    chunkLost = SdkError::Success;
    return setRun();
}

bool Executor::setStopMark()
{
    if (!isBindByMe()) {
        logDriverError("Executor::setStopMark fail not BindByMe");
        return false;
    }
    clearCmdList();
    chunkLost = SdkError::Success;
    return setReset();
}

} // namespace executor
