#include "KitTestPaths.h"

namespace kitpaths {

const char* fuzzKept() { return KIT_FUZZ_KEPT; }
const char* orvLibrary() { return KIT_ORV_LIBRARY; }
const char* orvProbe() { return KIT_ORV_PROBE; }
const char* orvDecoy() { return KIT_ORV_DECOY; }

} // namespace kitpaths
