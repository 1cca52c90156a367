#pragma once

#include "executor/calib/GridCorRecords.h"

#include <string>

// The grid correction file (little-endian, magic "KQWGRID"): a single grid in version 0 or 1,
// or a stack of measured layers. The readers stop with ErrFile at the first short read, at
// counts beyond the engine's limit and at a section whose count differs from the grid's, and
// leave the record as it was.
namespace executor::GC::gridfile {

enum class Kind : uint8_t { SingleGrid = 0, LayerStack = 1 };

// The bytes of a single grid in version 0 or 1 (the lists already checked against the counts).
std::string singleGridBytes(const GridCorPar& par, uint8_t version);
// The bytes of a layer stack (each layer's lists already checked against its counts).
std::string layerStackBytes(const GridMultiLayerPar& par);

// The kind and version bytes of a file that starts with the magic.
struct Head {
    Kind kind = Kind::SingleGrid;
    uint8_t version = 0;
};
Err readHead(const std::string& bytes, Head& head);

// A single grid of the given version (kind 0) into par.
Err readSingleGrid(const std::string& bytes, uint8_t version, GridCorPar& par);
// A layer stack (kind 1) into par, its layers replaced.
Err readLayerStack(const std::string& bytes, GridMultiLayerPar& par);

// Whether every list of the grid holds cols x rows points.
bool listsMatchCounts(const GridCorPar& par);

} // namespace executor::GC::gridfile
