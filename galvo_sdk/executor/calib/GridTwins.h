#pragma once

#include "executor/calib/GalvoGridRecords.h"
#include "param/records/GalvoBox.h"

// Conversions between the single-precision grid records and the engine's: points are widened to
// doubles on the way in and narrowed to floats on the way out.
namespace executor::GC::twins {

GridCorPar widened(const GalvoGridCorPar& par);
GalvoGridCorPar narrowed(const GridCorPar& par);
GridLayerData widened(const GalvoGridLayerData& layer);
GridMultiLayerPar widened(const GalvoGridMultiLayerPar& multi);
GalvoGridCorCoeff narrowed(const GridCorCoeff& coeff);

// A box of no rotation or offset, the grid's flags and the head's eight box values.
calibBoxPara boxOf(const param::GalvoBox& box, const GalvoGridCorPar& grid);

} // namespace executor::GC::twins
