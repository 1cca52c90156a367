#pragma once

#include <cstdint>

namespace executor {

// One document of an offline job: a value for the card and the document's byte address in the
// offline memory (the card is told it in 16-bit units).
struct OfflineParam {
    uint32_t docValue = 0;
    uint32_t docAddress = 0;
};

} // namespace executor
