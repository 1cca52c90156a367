#include "base/PagePopulator.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <memory>

// The helpers hand pages over while the writer fills the buffer: stripes
// written before they started and stripes written while they run both keep
// what was written, and untouched pages read as zero.
TEST(PagePopulatorTest, PopulatingNeverChangesWhatTheBufferHolds)
{
    constexpr size_t size = size_t(24) << 20;
    constexpr size_t stripe = size_t(256) << 10;
    // Fresh pages from the kernel, not yet touched: a heap block of this size
    // may be memory the process used before, which need not read as zero.
    void* const mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::unique_ptr<void, void (*)(void*)> unmap(mapped, [](void* at) { munmap(at, size); });
    std::byte* const buffer = static_cast<std::byte*>(mapped);
    const auto pattern = [](size_t i) { return std::byte(i * 131 / stripe + 1); };
    for (size_t i = 0; i < size / 2; i += 2 * stripe) // before: every other stripe of the first half
        for (size_t k = i; k < i + stripe; ++k)
            buffer[k] = pattern(k);
    {
        PagePopulator pages({std::span<std::byte>(buffer, size)}, 2);
        for (size_t k = size / 2; k < size - stripe; ++k) // while: the second half but its last stripe
            buffer[k] = pattern(k);
    }
    size_t wrong = 0;
    for (size_t k = 0; k < size; ++k) {
        const bool written = (k < size / 2 && (k / stripe) % 2 == 0) || (k >= size / 2 && k < size - stripe);
        wrong += buffer[k] == (written ? pattern(k) : std::byte(0)) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0u);
}
