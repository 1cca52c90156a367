#pragma once

#include "executor/calib/LenPar.h"

// The equal-scale point tables of a lens record for one axis (0: X, any other: Y): in nine-point
// mode the lens file's tables (XT, XA, XR or the Y ones, LineCount entries), in box mode the
// box's (setVal, actualVal, fsr, equiCorNum entries); at most 100 entries either way.
namespace executor::lens {

enum class EqualTables : uint8_t { ByMode, NinePoint };

// count becomes the whole count (also above 100); points receives the pairs (set, actual).
void getEqualPoints(const tagLenPar& par, int axis, int& count, tagPymPointF* points, EqualTables which);
// Stores the pairs and keeps each ratio, resets it to 1 or rescales it by set / actual when
// only the actual value changed.
void setEqualPoints(tagLenPar& par, int axis, int count, const tagPymPointF* points, EqualTables which);

} // namespace executor::lens
