// The Kqw driver's machine operations: the board set-up, the ports, the red
// and focus lights, stopping, the tight frame and the red-light loop.
#include "laser/galvo/Protocol_KQWFiber.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/galvo/OrvLibrary.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

constexpr int kCardWaitLimitMs = 10000;
constexpr int kFrameMs = 2000;
constexpr double kFrameSpeed = 4000.0;
constexpr int32_t kReadLists = 0x300;
constexpr int32_t kReadRunning = 0x301; // executing, or list 1 or 2 active

enum class OrvLaserMode : int32_t { CO2 = 0, Fiber = 2, Mopa = 3, UV = 4 };

void always(const QString& line)
{
    qDebug().noquote() << line;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString num(double v)
{
    return QString::number(v);
}

} // namespace

// --- Ports ---

bool Protocol_KQWFiber::readInputBit(int bit, bool activeHigh)
{
    if (!(libraryInitialised && cardAcquired) || (bit & 0x80) || cardUnanswered())
        return false;
    const uint16_t word = orvCall(&OrvEntryPoints::read_io_port);
    const bool set = (uint32_t(word) >> (bit % 32) & 1u) != 0;
    return activeHigh ? set : !set;
}

bool Protocol_KQWFiber::inputActive(const GalvoPort& port)
{
    return libraryInitialised && cardAcquired && port.bit != -1 && readInputBit(port.bit, port.activeHigh);
}

void Protocol_KQWFiber::writePortMask(bool on, int bit, bool activeHigh, bool inList)
{
    if (int8_t(bit) < 0)
        return;
    const int shift = bit % 32;
    const auto value = uint16_t(((on != !activeHigh) ? 1u : 0u) << shift);
    const auto mask = uint16_t(1u << shift);
    const QString args = QStringLiteral("( 0x%1, 0x%2 );").arg(value, 0, 16).arg(mask, 0, 16);
    if (inList) {
        orvCall(&OrvEntryPoints::write_io_port_mask_list, value, mask);
        traceCall(QStringLiteral("orv_write_io_port_mask_list") + args);
    } else {
        orvCall(&OrvEntryPoints::write_io_port_mask, value, mask);
        traceCall(QStringLiteral("orv_write_io_port_mask") + args);
    }
}

void Protocol_KQWFiber::setOutputBit(bool on, int bit, bool activeHigh)
{
    writePortMask(on, bit, activeHigh, false);
}

void Protocol_KQWFiber::setOutputBitInList(bool on, int bit, bool activeHigh)
{
    writePortMask(on, bit, activeHigh, true);
}

int Protocol_KQWFiber::GetInputPortState()
{
    if (!(libraryInitialised && cardAcquired) || cardUnanswered())
        return 0;
    return orvCall(&OrvEntryPoints::read_io_port) & 0xFFFF;
}

void Protocol_KQWFiber::SetRedLight(bool on)
{
    if (!cardCheck())
        return;
    galvo.redLightAlways = on;
    if (UserDevice* record = attachedDevice())
        writeJsonBool(record->Settings, QLatin1StringView("RedLightAlways"), on);
}

void Protocol_KQWFiber::SetFocusLight(bool on)
{
    if (cardCheck())
        setOutputBit(on, galvo.focusLight);
}

// --- Stopping ---

// The card ends the wait; a card that never does is given up after the limit.
bool Protocol_KQWFiber::waitCard(const std::function<bool()>& running)
{
    QElapsedTimer waited;
    waited.start();
    while (running()) {
        if (waited.elapsed() >= kCardWaitLimitMs) {
            always(QStringLiteral("the card did not end its list within %1 ms").arg(kCardWaitLimitMs));
            return false;
        }
    }
    return true;
}

void Protocol_KQWFiber::StopMarking()
{
    Protocol_Galvo::StopMarking();
    if (!cardCheck())
        return;
    waitListTaken();
    orvCall(&OrvEntryPoints::stop_execution);
    traceCall(QStringLiteral("orv_stop_execution();"));
    QThread::msleep(10);
    waitCard([] {
        int32_t word = 0;
        if (orvCall(&OrvEntryPoints::read_status, &word) != OrvOk)
            return false;
        QThread::msleep(10);
        return (word & kReadLists) != 0;
    });
    orvCall(&OrvEntryPoints::goto_xy, double(galvo.redDotRestX), double(galvo.redDotRestY));
    traceCall(QStringLiteral("orv_goto_xy(%1,%2);").arg(num(galvo.redDotRestX), num(galvo.redDotRestY)));
    QThread::msleep(10);
    orvCall(&OrvEntryPoints::set_laser_control, false);
    traceCall(QStringLiteral("orv_set_laser_control(false);"));
    setOutputBit(galvo.redLightAlways, galvo.redLight);
    setOutputBit(false, galvo.busy);
    setOutputBit(true, galvo.ready);
}

// --- Board set-up ---

void Protocol_KQWFiber::sendManualCorrection()
{
    const GalvoFactors& x = galvo.galvo1IsX ? galvo.galvo1 : galvo.galvo2;
    const GalvoFactors& y = galvo.galvo1IsX ? galvo.galvo2 : galvo.galvo1;
    const double v[8] = {x.scale * 100.0, y.scale * 100.0, x.bulge, y.bulge, x.skew, y.skew, x.trapezoid, y.trapezoid};
    const int32_t code =
        orvCall(&OrvEntryPoints::set_manual_correction_params, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    QStringList args;
    for (double d : v)
        args << num(d);
    traceCall(QStringLiteral("orv_set_manual_correction_params(%1);").arg(args.join(QLatin1Char(','))));
    traceCall(QStringLiteral("// set_manual_correction_params::ret: %1").arg(code));
}

void Protocol_KQWFiber::sendLaserMode(bool flag)
{
    if (const QJsonObject* k = keys()) {
        galvo.laserType = 1;
        readJsonInt(*k, QLatin1StringView("Laser_Type"), galvo.laserType);
        readJsonInt(*k, QLatin1StringView("Laser_FiberType"), galvo.fiberType);
    }
    OrvLaserMode mode = OrvLaserMode::Fiber;
    const char* name = "ORV_FIBER";
    if (galvo.laserType == 0) {
        mode = OrvLaserMode::CO2;
        name = "ORV_CO2";
    } else if (galvo.laserType == 1 && (galvo.fiberType == 1 || galvo.fiberType == 3)) {
        mode = OrvLaserMode::Mopa;
        name = "ORV_MOPA";
    } else if (galvo.laserType == 2) {
        mode = OrvLaserMode::UV;
        name = "ORV_UV";
    }
    orvCall(&OrvEntryPoints::set_laser_mode, int32_t(mode), flag);
    traceCall(QStringLiteral("orv_set_laser_mode(%1,%2);").arg(QLatin1StringView(name), flagText(flag)));
}

void Protocol_KQWFiber::setupBoard(bool laserModeFlag)
{
    if (listRunning() || !probeCard(false))
        return;
    const bool swap = !galvo.galvo1IsX;
    const bool invert1 = galvo.galvo1.sign == -1.0f;
    const bool invert2 = galvo.galvo2.sign == -1.0f;
    int32_t code = orvCall(&OrvEntryPoints::set_scanahead_params, double(galvo.fieldSize), swap, invert1, invert2,
                           double(galvo.fieldAngle), double(galvo.fieldOffsetX), double(galvo.fieldOffsetY));
    traceCall(QStringLiteral("orv_set_scanahead_params(%1,%2,%3,%4,%5,%6,%7);")
                  .arg(num(galvo.fieldSize), flagText(swap), num(galvo.galvo1.sign), num(galvo.galvo2.sign),
                       num(galvo.fieldAngle), num(galvo.fieldOffsetX), num(galvo.fieldOffsetY)));
    traceCall(QStringLiteral("// set_scanahead_params::ret: %1").arg(code));
    if (!galvo.correctionFile.isEmpty()) {
        const QByteArray path = galvo.correctionFile.toUtf8();
        code = orvCall(&OrvEntryPoints::load_correction_file, path.constData(), int32_t(1));
        traceCall(QStringLiteral("orv_load_correction_file(%1, true );").arg(galvo.correctionFile));
        correctionLoaded = code == OrvOk;
    }
    if (!correctionLoaded)
        sendManualCorrection();
    code = orvCall(&OrvEntryPoints::set_laser_control, true);
    traceCall(QStringLiteral("orv_set_laser_control(true);"));
    traceCall(QStringLiteral("// set_laser_control::ret: %1").arg(code));
    sendLaserMode(laserModeFlag);
    orvCall(&OrvEntryPoints::disable_laser, int32_t(0));
    traceCall(QStringLiteral("orv_disable_laser(0);"));
    const double speed = galvo.motion.jumpSpeed;
    orvCall(&OrvEntryPoints::set_jump_speed, speed);
    traceCall(QStringLiteral("orv_set_jump_speed(%1);").arg(num(speed)));
    orvCall(&OrvEntryPoints::set_mark_speed, speed);
    traceCall(QStringLiteral("orv_set_mark_speed(%1);").arg(num(speed)));
    orvCall(&OrvEntryPoints::home_position, 0.0, 0.0);
    traceCall(QStringLiteral("orv_home_position(0.f, 0.f);"));
}

// --- Frame and red light ---

bool Protocol_KQWFiber::ShowTightFrame(const QList<Point2>& outline, const JobSettings&, float, float, bool, bool)
{
    if (!cardCheck() || listRunning())
        return false;
    always(QStringLiteral("setlasercontrol::ret: %1").arg(orvCall(&OrvEntryPoints::set_laser_control, true)));
    always(QStringLiteral("setlasermode::ret: %1")
               .arg(orvCall(&OrvEntryPoints::set_laser_mode, int32_t(OrvLaserMode::Fiber), true)));
    orvCall(&OrvEntryPoints::set_start_list, int32_t(1));
    setOutputBitInList(true, galvo.redLight);
    orvCall(&OrvEntryPoints::set_delay_mode, false, int32_t(0), int32_t(0), 10.0);
    orvCall(&OrvEntryPoints::set_scanner_delays, int32_t(0), int32_t(0));
    orvCall(&OrvEntryPoints::set_laser_delays, int32_t(0), int32_t(0));
    orvCall(&OrvEntryPoints::set_jump_speed, kFrameSpeed);
    orvCall(&OrvEntryPoints::set_mark_speed, kFrameSpeed);
    orvCall(&OrvEntryPoints::disable_laser, int32_t(0));
    const double half = galvo.fieldSize / 2.0;
    QElapsedTimer traced;
    traced.start();
    while (traced.elapsed() < kFrameMs) {
        for (int i = 0; i < outline.size(); ++i) {
            const double x = outline[i].x - half, y = outline[i].y - half;
            if (i == 0) {
                orvCall(&OrvEntryPoints::jump_abs, x, y);
                traceCall(QStringLiteral("orv_jump_abs(%1,%2);").arg(num(x), num(y)));
            } else {
                orvCall(&OrvEntryPoints::mark_abs, x, y);
                traceCall(QStringLiteral("orv_mark_abs(%1,%2);").arg(num(x), num(y)));
            }
        }
        orvCall(&OrvEntryPoints::set_end_of_list);
        orvCall(&OrvEntryPoints::execute_list, int32_t(1));
        // List 1 is written again only once the card has traced it.
        waitCard([] {
            int32_t word = 0;
            if (orvCall(&OrvEntryPoints::read_status, &word) != OrvOk || !(word & kReadRunning))
                return false;
            QThread::msleep(1);
            return true;
        });
        orvCall(&OrvEntryPoints::set_start_list, int32_t(1));
        if (outline.isEmpty())
            QThread::msleep(20);
    }
    setOutputBitInList(false, galvo.redLight);
    orvCall(&OrvEntryPoints::set_end_of_list);
    orvCall(&OrvEntryPoints::execute_list, int32_t(1));
    waitCard([this] {
        if (!IsBusy())
            return false;
        QThread::msleep(20);
        return true;
    });
    always(QStringLiteral("setlasercontrol::ret: %1").arg(orvCall(&OrvEntryPoints::set_laser_control, false)));
    return true;
}

// Only with the card answering and no list running: the frame state of a
// loop the card may still trace is kept.
void Protocol_KQWFiber::ResetFramePath()
{
    if (cardCheck() && !listRunning())
        Protocol_Galvo::ResetFramePath();
}

void Protocol_KQWFiber::StartRedLightLoop()
{
    if (!cardCheck() || framePath.isEmpty() || redLightLoopActive)
        return;
    setOutputBit(true, galvo.busy);
    setOutputBit(false, galvo.ready);
    setupBoard(true);
    orvCall(&OrvEntryPoints::set_delay_mode, true, int32_t(0), int32_t(0), 0.0);
    traceCall(QStringLiteral("orv_set_delay_mode(true, 0, 0, 0);"));
    orvCall(&OrvEntryPoints::set_scanner_delays, int32_t(0), int32_t(0));
    traceCall(QStringLiteral("orv_set_scanner_delays(0, 0);"));
    orvCall(&OrvEntryPoints::set_laser_delays, int32_t(0), int32_t(0));
    traceCall(QStringLiteral("orv_set_laser_delays(0, 0);"));
    setOutputBit(true, galvo.redLight);
    orvCall(&OrvEntryPoints::set_start_list, int32_t(1));
    traceCall(QStringLiteral("orv_set_start_list(1);"));
    orvCall(&OrvEntryPoints::start_loop);
    traceCall(QStringLiteral("orv_start_loop();"));
    orvCall(&OrvEntryPoints::auto_change);
    traceCall(QStringLiteral("orv_auto_change();"));
    orvCall(&OrvEntryPoints::set_jump_speed, double(galvo.motion.frameSpeed));
    orvCall(&OrvEntryPoints::set_mark_speed, double(galvo.motion.frameSpeed));
    const bool blanking = galvo.redLightBlanking && galvo.redLight.bit != -1;
    for (const FramePoint& point : std::as_const(framePath)) {
        const double x = double((point.pos.x + frameShiftX) * galvo.redDotScaleX);
        const double y = double((point.pos.y + frameShiftY) * galvo.redDotScaleY);
        if (!point.jump) {
            orvCall(&OrvEntryPoints::mark_abs, x, y);
            continue;
        }
        if (blanking) {
            orvCall(&OrvEntryPoints::long_delay, int32_t(galvo.redLightJumpDelay));
            setOutputBitInList(false, galvo.redLight);
        }
        orvCall(&OrvEntryPoints::jump_abs, x, y);
        if (blanking) {
            orvCall(&OrvEntryPoints::long_delay, int32_t(galvo.redLightJumpDelay));
            setOutputBitInList(true, galvo.redLight);
        }
    }
    orvCall(&OrvEntryPoints::set_end_of_list);
    traceCall(QStringLiteral("orv_set_end_of_list();"));
    orvCall(&OrvEntryPoints::execute_list, int32_t(1));
    traceCall(QStringLiteral("orv_execute_list(1);"));
    redLightLoopActive = true;
}
