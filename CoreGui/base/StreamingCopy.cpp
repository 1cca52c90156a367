#include "base/StreamingCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void streamingCopy(void* to, const void* from, size_t n)
{
    auto* out = static_cast<std::byte*>(to);
    const auto* in = static_cast<const std::byte*>(from);
#if defined(__SSE2__)
    constexpr size_t block = 16;
    const size_t head = std::min(n, (block - reinterpret_cast<std::uintptr_t>(out) % block) % block);
    std::memcpy(out, in, head);
    out += head, in += head, n -= head;
    for (; n >= block; out += block, in += block, n -= block)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
#endif
    std::memcpy(out, in, n);
}

void finishStreamingCopies()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
