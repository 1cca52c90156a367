#include "fakecard/CardMarks.h"

#include "fakecard/FakeCardMemory.h"

#include <cmath>

namespace kittest {

namespace {

constexpr uint16_t kJumpAbs = 0x0241;
constexpr uint16_t kLineAbs = 0x0245;
constexpr uint16_t kPulsePeriod = 0x0213;
constexpr uint16_t kFibrePower = 0x0214;
constexpr double kMicrosecondsPerSecond = 1e6;

DevicePoint pointOf(const FakeBoardBase::Record& record)
{
    return {int32_t(fakememory::bigEndianAt(record.bytes, 8, 3)), int32_t(fakememory::bigEndianAt(record.bytes, 11, 3))};
}

} // namespace

CardMarks cardMarks(const std::vector<FakeBoardBase::Record>& records)
{
    CardMarks marks;
    uint32_t period = 0;
    uint16_t power = 0;
    DevicePoint at{0, 0};
    bool strokeOpen = false;
    for (const FakeBoardBase::Record& record : records) {
        switch (record.code) {
        case kPulsePeriod: period = fakememory::bigEndianAt(record.bytes, 6, 3); break;
        case kFibrePower: power = uint16_t(fakememory::bigEndianAt(record.bytes, 4, 2)); break;
        case kJumpAbs:
            at = pointOf(record);
            marks.jumps.push_back(at);
            strokeOpen = false;
            break;
        case kLineAbs: {
            const DevicePoint to = pointOf(record);
            if (!strokeOpen) {
                marks.strokes.push_back({{at}, {}, period, power});
                strokeOpen = true;
            }
            MarkedStroke& stroke = marks.strokes.back();
            const double length = std::hypot(double(to[0] - at[0]), double(to[1] - at[1]));
            const uint32_t duration = fakememory::bigEndianAt(record.bytes, 4, 2);
            if (length > 0 && duration > 0)
                stroke.pieceSpeeds.push_back(length * kMicrosecondsPerSecond / duration);
            stroke.points.push_back(to);
            at = to;
            break;
        }
        default: break;
        }
    }
    return marks;
}

} // namespace kittest
