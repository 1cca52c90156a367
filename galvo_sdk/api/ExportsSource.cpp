// The laser source, port, analogue-output and head placement exports of the program's driver.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::forward;
using orv::ListEntry;
using orv::OrvMark;

namespace {

constexpr uint32_t kPortUnreadable = 0xFFFF;
constexpr int32_t kFullResolution = 0xFFFF;

} // namespace

int32_t set_laser_mode(int32_t mode, uint8_t bRedLight) { return n_set_laser_mode(orv::plainCard(), mode, bRedLight); }
int32_t n_set_laser_mode(int32_t cardNo, int32_t mode, uint8_t bRedLight)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setLaserMode cardNo=%d mode=%d bRedLight=%d", int(cardNo), int(mode), int(bRedLight));
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.setLaserMode(mode, bRedLight != 0);
        return SdkError::Success;
    });
}

int32_t set_laser_control(uint8_t bEnable) { return n_set_laser_control(orv::plainCard(), bEnable); }
int32_t n_set_laser_control(int32_t cardNo, uint8_t bEnable)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setLaserControl cardNo=%d bEnable=%d", int(cardNo), int(bEnable));
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        if (bEnable) {
            m.driver()->setStartMark();
            return SdkError::Success;
        }
        return m.driver()->setStopMark() ? SdkError::Success : m.resetAgain();
    });
}

int32_t set_laser_pulses(double period, double pulseLength, uint16_t mopaPulse)
{
    return n_set_laser_pulses(orv::plainCard(), period, pulseLength, mopaPulse);
}
// A period of 0 or below has no frequency: refused, before it reaches the board's timing counts.
int32_t n_set_laser_pulses(int32_t cardNo, double period, double pulseLength, uint16_t mopaPulse)
{
    const float p = float(period), width = float(pulseLength);
    return forward([&](OrvMark& r) {
        orv::line().write("setLaserPulses period=").write(p).write(" pulseLength=").write(width).write(" mopaPulse=").write(mopaPulse);
        if (!r.known(uint32_t(cardNo)))
            return SdkError::OutOfRange;
        if (!(p > 0))
            return SdkError::InvalidArgument;
        return r.append(uint32_t(cardNo), ListEntry::of(EntryKind::LaserPulses).put(0, float(1000.0 / p)).put(4, width).put(8, mopaPulse), 1);
    });
}

int32_t set_laser_power(uint8_t power) { return n_set_laser_power(orv::plainCard(), power); }
int32_t n_set_laser_power(int32_t cardNo, uint8_t power)
{
    return forward([&](OrvMark& r) {
        orv::line().printf("setLaserPower cardNo=%d power=%d", int(cardNo), int(power));
        return r.append(uint32_t(cardNo), ListEntry::of(EntryKind::LaserPower).put(0, power), 1);
    });
}

namespace {

// The MO time is stored before the open list is looked for, and stays when there is none.
int32_t moSignal(int32_t cardNo, int32_t value, bool on)
{
    return forward([&](OrvMark& r) {
        if (on)
            orv::line().printf("enableLaser cardNo=%d value=%d", int(cardNo), int(value));
        if (!r.known(uint32_t(cardNo)))
            return SdkError::OutOfRange;
        if (!on)
            orv::line().printf("disableLaser cardNo=%d value=%d", int(cardNo), int(value));
        return r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
            m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
                (on ? lmc.laserParam.mopaPar.moOnTime : lmc.laserParam.mopaPar.moOffTime) = value;
            });
            return m.append(ListEntry::of(on ? EntryKind::EnableLaser : EntryKind::DisableLaser).put(0, value), 1);
        });
    });
}

} // namespace

int32_t enable_laser(int32_t value) { return moSignal(orv::plainCard(), value, true); }
int32_t n_enable_laser(int32_t cardNo, int32_t value) { return moSignal(cardNo, value, true); }
int32_t disable_laser(int32_t value) { return moSignal(orv::plainCard(), value, false); }
int32_t n_disable_laser(int32_t cardNo, int32_t value) { return moSignal(cardNo, value, false); }

int32_t laser_on_list(int32_t period) { return n_laser_on_list(orv::plainCard(), period); }
int32_t n_laser_on_list(int32_t cardNo, int32_t period)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("laserOnList cardNo=%d period=%d", int(cardNo), int(period));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::LaserOn).put(0, uint32_t(period)), 1);
}

int32_t write_io_port_mask(uint32_t value, uint32_t mask) { return n_write_io_port_mask(orv::plainCard(), value, mask); }
int32_t n_write_io_port_mask(int32_t cardNo, uint32_t value, uint32_t mask)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("writeIoPortMask value=").write(value).write(" mask=").write(mask);
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.driver()->setOutPortStateAll(mask, value);
        return SdkError::Success;
    });
}

int32_t write_io_port_mask_list(uint32_t value, uint32_t mask)
{
    return n_write_io_port_mask_list(orv::plainCard(), value, mask);
}
int32_t n_write_io_port_mask_list(int32_t cardNo, uint32_t value, uint32_t mask)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("writeIoPortMaskList cardNo=%d value=%d mask=%d", int(cardNo), int(value), int(mask));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::WriteIoPort).put(0, value).put(4, mask), 1);
}

uint32_t read_io_port() { return n_read_io_port(orv::plainCard()); }
uint32_t n_read_io_port(int32_t cardNo)
{
    return forward<uint32_t>(
        [&](OrvMark& r) {
            uint32_t word = kPortUnreadable;
            r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
                unsigned bits = 0;
                if (m.driver()->getInPortState(bits, true))
                    word = bits;
                return SdkError::Success;
            });
            return word;
        },
        kPortUnreadable);
}

int32_t write_da_x_list(int32_t index, int32_t value) { return n_write_da_x_list(orv::plainCard(), index, value); }
int32_t n_write_da_x_list(int32_t cardNo, int32_t index, int32_t value)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("writeDaXList index=").write(index).write(" value=").write(value);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::WriteAnalogue).put(0, index).put(4, value), 1, false);
}

int32_t set_manual_correction_params(double scaleX, double scaleY, double bucketX, double bucketY, double prrlX,
                                     double prrlY, double trapeX, double trapeY)
{
    return n_set_manual_correction_params(orv::plainCard(), scaleX, scaleY, bucketX, bucketY, prrlX, prrlY, trapeX,
                                          trapeY);
}
int32_t n_set_manual_correction_params(int32_t cardNo, double scaleX, double scaleY, double bucketX, double bucketY,
                                       double prrlX, double prrlY, double trapeX, double trapeY)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setManualCorrectionParams:%d", int(cardNo));
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
            param::GalvoParam& head = lmc.galvoParam;
            head.corType = param::GalvoCorType::Lens;
            head.bUseCorFile = false;
            head.boxCorPar.scaleX = scaleX;
            head.boxCorPar.scaleY = scaleY;
            head.boxCorPar.bucketX = bucketX;
            head.boxCorPar.bucketY = bucketY;
            head.boxCorPar.prrlX = prrlX;
            head.boxCorPar.prrlY = prrlY;
            head.boxCorPar.trapeX = trapeX;
            head.boxCorPar.trapeY = trapeY;
        });
        return SdkError::Success;
    });
}

int32_t set_scanahead_params(double galvoSize, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert, double rotateAngle,
                             double offsetX, double offsetY)
{
    return n_set_scanahead_params(orv::plainCard(), galvoSize, xyFlip, xInvert, yInvert, rotateAngle, offsetX, offsetY);
}
int32_t n_set_scanahead_params(int32_t cardNo, double galvoSize, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert,
                               double rotateAngle, double offsetX, double offsetY)
{
    return n_set_scanahead_params2(cardNo, galvoSize, kFullResolution, xyFlip, xInvert, yInvert, rotateAngle, offsetX,
                                   offsetY);
}
