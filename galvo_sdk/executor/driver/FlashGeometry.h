#pragma once

#include <cstdint>

// The offline flash of a card: written in pages, erased in sectors.
namespace executor::flash {

inline constexpr uint32_t kPageBytes = 256;
inline constexpr uint32_t kSectorBytes = 4096;

} // namespace executor::flash
