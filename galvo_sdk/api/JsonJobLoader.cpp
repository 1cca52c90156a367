#include "JsonJobLoader.h"

#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <cmath>

namespace orv {

namespace {

#define ORV_TRY(expression) \
    do { \
        const SdkError tried = (expression); \
        if (tried != SdkError::Success) \
            return tried; \
    } while (false)

float micrometresToMm(int32_t value)
{
    return float(double(value) / 1000.0);
}

} // namespace

JsonJobLoader::JsonJobLoader(JobTarget& target, JobSettings settings, size_t maxEntries)
    : m_budget(target, maxEntries), m_settings(settings)
{
}

SdkError JsonJobLoader::load(const char* text, uint64_t length)
{
    utils::JsonObject document(utils::JsonLoad::instance);
    ORV_TRY(document.parser(text, length));
    utils::JsonArray blocks(utils::JsonLoad::instance);
    ORV_TRY(document.getJsonArray("blocks", blocks));
    for (uint64_t b = 0; b < blocks.size(); ++b) {
        utils::JsonObject block(utils::JsonLoad::instance);
        ORV_TRY(blocks.getJsonObject(b, block));
        utils::JsonArray dots(utils::JsonLoad::instance);
        ORV_TRY(block.getJsonArray("dots", dots));
        int32_t power = 0;
        if (block.get("laserPower", power) == SdkError::Success &&
            !m_budget.add(ListEntry::of(EntryKind::WriteAnalogue).put(0, int32_t(1)).put(4, power), 0))
            return SdkError::OutOfMemory;
        uint32_t speed = 0;
        if (block.get("scanSpeed", speed) == SdkError::Success &&
            (!m_budget.add(ListEntry::of(EntryKind::JumpSpeed).put(0, float(speed)), 0) ||
             !m_budget.add(ListEntry::of(EntryKind::MarkSpeed).put(0, float(speed)), 0)))
            return SdkError::OutOfMemory;
        for (uint64_t d = 0; d < dots.size(); ++d) {
            utils::JsonObject dot(utils::JsonLoad::instance);
            ORV_TRY(dots.getJsonObject(d, dot));
            int32_t tag = 0, x = 0, y = 0;
            ORV_TRY(dot.get("tag", tag));
            ORV_TRY(dot.get("x", x));
            ORV_TRY(dot.get("y", y));
            const Dot to{micrometresToMm(x), micrometresToMm(y)};
            const float dx = to.x - m_last.x, dy = to.y - m_last.y;
            const int32_t pieces = piecesOfMove(std::sqrt(dx * dx + dy * dy), m_settings.maxLineLength);
            const EntryKind kind = tag == 1 ? EntryKind::Mark : EntryKind::Jump;
            if (!m_budget.add(ListEntry::point(kind, double(to.x), double(to.y)), pieces))
                return SdkError::OutOfMemory;
            m_last = to;
        }
    }
    return SdkError::Success;
}

#undef ORV_TRY

} // namespace orv
