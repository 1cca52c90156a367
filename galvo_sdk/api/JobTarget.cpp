#include "JobTarget.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double kMaxJobPieces = 1 << 24;  // the estimate of one move stays a count, however far

} // namespace

int32_t piecesOfMove(float distance, float maxLength)
{
    if (!(distance > 0))
        return 0;
    if (!(maxLength > 0))
        return 1;
    return int32_t(std::min(std::ceil(double(distance) / double(maxLength)), kMaxJobPieces));
}

} // namespace orv
