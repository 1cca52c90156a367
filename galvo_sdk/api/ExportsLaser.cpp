// The laser source exports beyond the driver's: red pointer, list laser mode, immediate pulses,
// first-pulse killer, Q-switch delay, standby pulses and wobble.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::forward;
using orv::ListEntry;
using orv::OrvMark;

namespace {

constexpr int32_t kWobbleOff = -1;

// A period of 0 or below has no frequency: refused, before it reaches the board's timing counts.
bool hasFrequency(float period)
{
    return period > 0;
}

} // namespace

int32_t set_redLight(uint8_t bOpen) { return n_set_redLight(orv::plainCard(), bOpen); }
int32_t n_set_redLight(int32_t cardNo, uint8_t bOpen)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setRedlight cardNo=%d bOpen=%d", int(cardNo), int(bOpen));
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.driver()->setRedSignal(bOpen != 0);
        return SdkError::Success;
    });
}

int32_t set_laser_mode_list(int32_t mode, uint8_t bRedLight)
{
    return n_set_laser_mode_list(orv::plainCard(), mode, bRedLight);
}
int32_t n_set_laser_mode_list(int32_t cardNo, int32_t mode, uint8_t bRedLight)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("setLaserModeList mode=").write(mode).write(" bRedLight=").write(int(bRedLight));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::LaserMode).put(0, mode).put(4, uint32_t(bRedLight != 0)), 1);
}

int32_t set_laser_pulses_ctrl(double period, double pulseLength, uint16_t mopaPulse)
{
    return n_set_laser_pulses_ctrl(orv::plainCard(), period, pulseLength, mopaPulse);
}
int32_t n_set_laser_pulses_ctrl(int32_t cardNo, double period, double pulseLength, uint16_t mopaPulse)
{
    const float p = float(period), width = float(pulseLength);
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("setLaserPulsesCtrl period=").write(p).write(" pulseLength=").write(width).write(" mopaPulse=").write(mopaPulse);
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        if (!hasFrequency(p))
            return SdkError::InvalidArgument;
        m.setLaserPulses(float(1000.0 / p), width, mopaPulse);
        return SdkError::Success;
    });
}

int32_t set_firstpulse_killer(int32_t length) { return n_set_firstpulse_killer(orv::plainCard(), length); }
int32_t n_set_firstpulse_killer(int32_t cardNo, int32_t length)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setFirstpulseKiller cardNo=%d length=%d", int(cardNo), int(length));
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.setFirstPulseKiller(length);
        return SdkError::Success;
    });
}

int32_t set_firstpulse_killer_list(int32_t length) { return n_set_firstpulse_killer_list(orv::plainCard(), length); }
int32_t n_set_firstpulse_killer_list(int32_t cardNo, int32_t length)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setFirstpulseKillerList cardNo=%d length=%d", int(cardNo), int(length));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::FirstPulseKiller).put(0, length), 1);
}

int32_t set_qswitch_delay_list(int32_t delay) { return n_set_qswitch_delay_list(orv::plainCard(), delay); }
int32_t n_set_qswitch_delay_list(int32_t cardNo, int32_t delay)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().write("setQswitchDelayList delay=").write(delay);
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::QswitchDelay).put(0, delay), 1);
}

int32_t set_standby_list(double period, uint32_t pulseWidth)
{
    return n_set_standby_list(orv::plainCard(), period, pulseWidth);
}
int32_t n_set_standby_list(int32_t cardNo, double period, uint32_t pulseWidth)
{
    const float p = float(period);
    return forward([&](OrvMark& r) {
        if (!r.known(uint32_t(cardNo)))
            return SdkError::OutOfRange;
        if (!hasFrequency(p))
            return SdkError::InvalidArgument;
        return r.append(uint32_t(cardNo),
                        ListEntry::of(EntryKind::Standby).put(0, float(1000.0 / p)).put(4, float(pulseWidth)), 1);
    });
}

int32_t set_wobble(double diaY, double diaX, double space) { return n_set_wobble_mode(orv::plainCard(), diaY, diaX, space, 0); }
int32_t n_set_wobble(int32_t cardNo, double diaY, double diaX, double space)
{
    return n_set_wobble_mode(cardNo, diaY, diaX, space, 0);
}
int32_t set_wobble_mode(double diaY, double diaX, double space, int32_t mode)
{
    return n_set_wobble_mode(orv::plainCard(), diaY, diaX, space, mode);
}
// The entry changes the pen only, so it counts no board bytes and needs no driver.
int32_t n_set_wobble_mode(int32_t cardNo, double diaY, double diaX, double space, int32_t mode)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setWobbleMode cardNo=%d mode=%d", int(cardNo), int(mode));
    const ListEntry entry = ListEntry::of(EntryKind::Wobble)
                                .put(0, uint8_t(mode != kWobbleOff))
                                .put(1, uint8_t(mode))
                                .put(4, float(diaX))
                                .put(8, float(diaY))
                                .put(12, float(space));
    return orv::appendTo(cardNo, entry, 0);
}
