// The sky-writing exports: two immediate settings of the current pen and the timing entry.
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::ListEntry;

namespace {

enum SkyWritingMode : int32_t { Off = 0, On = 3 };

} // namespace

int32_t set_sky_writing_mode(int32_t mode) { return n_set_sky_writing_mode(orv::plainCard(), mode); }
int32_t n_set_sky_writing_mode(int32_t cardNo, int32_t mode)
{
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        if (mode != SkyWritingMode::Off && mode != SkyWritingMode::On)
            return SdkError::InvalidArgument;
        m.changeParams([&](param::LmcParam&, param::PenParam& pen, param::MarkCtrlData&) {
            pen.optFocus.bEnable = mode == SkyWritingMode::On;
        });
        return SdkError::Success;
    });
}

int32_t set_sky_writing_limit(float limit) { return n_set_sky_writing_limit(orv::plainCard(), limit); }
int32_t n_set_sky_writing_limit(int32_t cardNo, float limit)
{
    return orv::onDriverOf(cardNo, [&](CardMarker& m) {
        m.changeParams([&](param::LmcParam&, param::PenParam& pen, param::MarkCtrlData&) {
            pen.optFocus.interrupAngle = limit;
        });
        return SdkError::Success;
    });
}

int32_t set_sky_writing_para_list(int32_t timeLag, int32_t onShift, uint32_t startTime, uint32_t endTime)
{
    return n_set_sky_writing_para_list(orv::plainCard(), timeLag, onShift, startTime, endTime);
}
int32_t n_set_sky_writing_para_list(int32_t cardNo, int32_t timeLag, int32_t onShift, uint32_t startTime,
                                    uint32_t endTime)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("setSkyWritingParaList cardNo=%d timeLag=%d", int(cardNo), int(timeLag));
    const ListEntry entry =
        ListEntry::of(EntryKind::SkyWritingPara).put(0, onShift).put(4, timeLag).put(8, startTime).put(12, endTime);
    return orv::onDriverOf(cardNo, [&](CardMarker& m) { return m.append(entry, 1); });
}
