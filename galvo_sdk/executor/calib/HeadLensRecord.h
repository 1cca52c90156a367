#pragma once

#include "executor/calib/KqwCal.h"
#include "param/records/GalvoParam.h"

// The lens record of a head and the head's update from a lens record read or written, and the
// library's one lens calibration object (it keeps no state).
namespace executor::lens {

enum class RecordForm : uint8_t {
    Short,  // what a lens file holds: sizes, resolution, flags, the lens block
    Full,   // also offset, rotation, box and equal-scale values and the mode, for evaluation
};

tagLenPar headLensRecord(const param::GalvoParam& galvo, RecordForm form);
void updateHead(param::GalvoParam& galvo, const tagLenPar& par);

KqwCal& libraryCal();

} // namespace executor::lens
