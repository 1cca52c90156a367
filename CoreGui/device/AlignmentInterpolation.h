#pragma once

#include <QList>

#include <functional>
#include <memory>

class UserDeviceCamera;
struct UserDeviceCameraAlignment;

// Choosing, among a camera's alignments (each made at one material height),
// those that apply at a height z, and their weight.
using AlignmentList = QList<std::shared_ptr<UserDeviceCameraAlignment>>;
// Called once with the chosen pair and t: the result is a + (b - a) * t.
using AlignmentPairStep =
    std::function<void(const UserDeviceCameraAlignment& a, const UserDeviceCameraAlignment& b, double t)>;

// side -1: the highest valid alignment below z (the first on equal heights);
// side +1: the valid alignment nearest above z (the first on ties). Null when none.
std::shared_ptr<UserDeviceCameraAlignment> pickAlignmentOnSide(const AlignmentList& alignments, double z, int side);
// Two valid alignments in ascending height: the one nearest to z and the
// nearest of another height (the first two when all share one height); the
// only valid one; or none. side is 0 (either side of z).
AlignmentList pickTwoAlignments(const AlignmentList& alignments, double z, int side);
// None for an empty list; the one alignment of a list of one, valid or not;
// else the valid alignments below and above z, or pickTwoAlignments.
AlignmentList bracketAlignments(const AlignmentList& alignments, double z);
// Calls step with the bracketing pair and t = (z - ha) / (hb - ha) (0 for
// equal heights; not clamped, so heights outside extrapolate), or with (a, a,
// 0) for one alignment. False without calling it when none applies.
bool interpolateAlignmentsAt(const AlignmentList& alignments, double z, const AlignmentPairStep& step);

// The alignments a camera's overlay maps its frames by at height z: the pair
// (or one) the blend by height takes from the camera's alignments when its
// "AlignmentInterpolateByHeight" is not false, else the selected one alone
// (none without one).
QList<const UserDeviceCameraAlignment*> overlayAlignmentsAt(const UserDeviceCamera& camera,
                                                            const UserDeviceCameraAlignment* selected, double z);
