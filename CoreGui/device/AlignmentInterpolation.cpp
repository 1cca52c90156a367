#include "device/AlignmentInterpolation.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"

#include <algorithm>
#include <cmath>

namespace {
AlignmentList validAlignments(const AlignmentList& alignments)
{
    AlignmentList valid;
    for (const auto& alignment : alignments) {
        if (alignment && alignment->valid)
            valid.append(alignment);
    }
    return valid;
}

// The first alignment with the smallest distance to z among those that pass.
template <typename Passes>
std::shared_ptr<UserDeviceCameraAlignment> nearestTo(const AlignmentList& alignments, double z, Passes passes)
{
    std::shared_ptr<UserDeviceCameraAlignment> best;
    for (const auto& alignment : alignments) {
        if (!passes(*alignment))
            continue;
        if (!best || std::abs(alignment->MaterialHeight - z) < std::abs(best->MaterialHeight - z))
            best = alignment;
    }
    return best;
}
} // namespace

std::shared_ptr<UserDeviceCameraAlignment> pickAlignmentOnSide(const AlignmentList& alignments, double z, int side)
{
    const AlignmentList valid = validAlignments(alignments);
    if (side < 0)
        return nearestTo(valid, z, [z](const UserDeviceCameraAlignment& a) { return a.MaterialHeight < z; });
    return nearestTo(valid, z, [z](const UserDeviceCameraAlignment& a) { return a.MaterialHeight - z > 0; });
}

AlignmentList pickTwoAlignments(const AlignmentList& alignments, double z, int /*side*/)
{
    const AlignmentList valid = validAlignments(alignments);
    if (valid.size() < 2)
        return valid;
    const auto first = nearestTo(valid, z, [](const UserDeviceCameraAlignment&) { return true; });
    auto second = nearestTo(valid, z, [&first](const UserDeviceCameraAlignment& a) {
        return a.MaterialHeight != first->MaterialHeight;
    });
    if (!second)
        return {valid[0], valid[1]};
    if (second->MaterialHeight < first->MaterialHeight)
        return {second, first};
    return {first, second};
}

AlignmentList bracketAlignments(const AlignmentList& alignments, double z)
{
    if (alignments.size() <= 1)
        return alignments.size() == 1 && alignments[0] ? alignments : AlignmentList{};
    const auto below = pickAlignmentOnSide(alignments, z, -1);
    const auto above = pickAlignmentOnSide(alignments, z, +1);
    if (below && above)
        return {below, above};
    return pickTwoAlignments(alignments, z, 0);
}

bool interpolateAlignmentsAt(const AlignmentList& alignments, double z, const AlignmentPairStep& step)
{
    const AlignmentList pair = bracketAlignments(alignments, z);
    if (pair.isEmpty())
        return false;
    if (pair.size() == 1) {
        step(*pair[0], *pair[0], 0.0);
        return true;
    }
    const double ha = pair[0]->MaterialHeight;
    const double hb = pair[1]->MaterialHeight;
    step(*pair[0], *pair[1], ha == hb ? 0.0 : (z - ha) / (hb - ha));
    return true;
}

QList<const UserDeviceCameraAlignment*> overlayAlignmentsAt(const UserDeviceCamera& camera,
                                                            const UserDeviceCameraAlignment* selected, double z)
{
    QList<const UserDeviceCameraAlignment*> used;
    if (!camera.json.value(QLatin1String("AlignmentInterpolateByHeight")).toBool(true)) {
        if (selected)
            used.append(selected);
        return used;
    }
    for (const auto& alignment : bracketAlignments(camera.ImageAlignments, z))
        if (!used.contains(alignment.get()))
            used.append(alignment.get());
    return used;
}
