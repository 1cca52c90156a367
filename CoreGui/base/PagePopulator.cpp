#include "base/PagePopulator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

// Bytes of all buffers in one slice: a few huge pages, small enough that the
// writer seldom waits for a slice in progress.
constexpr qsizetype sliceBytes = qsizetype(8) << 20;
// Below this the writer's own faults cost less than starting a thread.
constexpr qsizetype minimumBytes = qsizetype(64) << 20;

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Populates the whole pages within [begin, end).
void populate(std::byte* begin, std::byte* end)
{
    const std::uintptr_t page = pageSize();
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE); // a refusal is harmless
}

} // namespace

PagePopulator::PagePopulator(std::vector<std::span<std::byte>> buffers, int helpers) : buffers(std::move(buffers))
{
    qsizetype total = 0;
    for (const std::span<std::byte>& b : this->buffers)
        total += qsizetype(b.size());
    sliceCount = int(std::max<qsizetype>(1, total / sliceBytes));
    try {
        for (int k = 0; k < helpers; ++k)
            threads.emplace_back([this] { populateSlices(); });
    } catch (const std::system_error&) {
        // No more threads: the writer faults the rest in itself.
    }
}

PagePopulator::~PagePopulator()
{
    stopping = true;
    for (std::thread& t : threads)
        t.join();
}

int PagePopulator::helpersFor(qsizetype bytes)
{
    if (bytes < minimumBytes)
        return 0;
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 2);
}

void PagePopulator::populateSlices()
{
    for (int slice = nextSlice++; slice < sliceCount && !stopping; slice = nextSlice++) {
        for (const std::span<std::byte>& b : buffers) {
            const qsizetype size = qsizetype(b.size());
            populate(b.data() + size * slice / sliceCount, b.data() + size * (slice + 1) / sliceCount);
        }
    }
}
