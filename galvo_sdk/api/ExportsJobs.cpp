// The JSON and G-code job exports: both fill the card's open list and send nothing. A job that
// would append more than a load's budget, or ends in an exception, is taken out of the list again.
#include "GcodeLoader.h"
#include "JsonJobLoader.h"
#include "LibraryState.h"
#include "OrvLog.h"
#include "orv2dllx64/Orv2dllx64.h"

#include <string_view>

using orv::CardMarker;
using orv::forward;
using orv::OrvMark;

namespace {

// The card's open list as a job's target. A stop left from an earlier run is no request to end
// this load: only one raised while it runs ends it.
class CardJobTarget : public orv::JobTarget {
public:
    explicit CardJobTarget(CardMarker& marker) : m_marker(marker), m_stopAtStart(marker.stopRequested()) {}
    void append(const orv::ListEntry& entry, int32_t units) override { m_marker.append(entry, units); }
    bool stopRequested() const override { return !m_stopAtStart && m_marker.stopRequested(); }

private:
    CardMarker& m_marker;
    bool m_stopAtStart;
};

orv::JobSettings settingsOf(CardMarker& marker)
{
    orv::JobSettings settings;
    marker.changeParams([&](param::LmcParam& lmc, param::PenParam& pen, param::MarkCtrlData&) {
        settings.maxLineLength = lmc.markParam.markLineMaxLen;
        settings.pulseWidth = pen.pulseWidth;
        settings.mopaPulse = uint16_t(pen.mopaPulse);
    });
    return settings;
}

// Runs a loader on the card's open list; the list goes back to where it stood when the budget
// runs out or anything throws.
template <typename Load>
int32_t loadJob(int32_t cardNo, const char* text, uint32_t length, Load load)
{
    return forward([&](OrvMark& r) {
        return r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
            const std::optional<CardMarker::ListMark> mark = m.openListMark();
            if (!mark)
                return SdkError::NotOpen;
            if (!text && length != 0)
                return SdkError::InvalidArgument;
            CardJobTarget target(m);
            SdkError result = SdkError::Success;
            try {
                result = load(m.shared(), target, settingsOf(m), std::string_view(text ? text : "", length));
            } catch (...) {
                m.rollBackTo(*mark);
                throw;
            }
            if (result == SdkError::OutOfMemory)
                m.rollBackTo(*mark);
            return result;
        });
    });
}

} // namespace

int32_t load_json(const char* text, uint32_t length) { return n_load_json(orv::plainCard(), text, length); }
int32_t n_load_json(int32_t cardNo, const char* text, uint32_t length)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("loadJson cardNo=%d length=%u", int(cardNo), unsigned(length));
    return loadJob(cardNo, text, length, [](orv::LibraryShared&, orv::JobTarget& target, orv::JobSettings settings,
                                            std::string_view job) {
        return orv::JsonJobLoader(target, settings).load(job.data(), job.size());
    });
}

int32_t load_gcode(const char* text, uint32_t length) { return n_load_gcode(orv::plainCard(), text, length); }
int32_t n_load_gcode(int32_t cardNo, const char* text, uint32_t length)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("loadGcode cardNo=%d length=%u", int(cardNo), unsigned(length));
    return loadJob(cardNo, text, length, [](orv::LibraryShared& shared, orv::JobTarget& target,
                                            orv::JobSettings settings, std::string_view job) {
        return orv::GcodeLoader(shared.gcode(), target, settings).load(job);
    });
}
