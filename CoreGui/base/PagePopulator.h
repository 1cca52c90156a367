#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <span>
#include <thread>
#include <vector>

// Hands the fresh pages of large buffers over on helper threads while one
// writer fills them from start to end. A scan path of hundreds of megabytes
// otherwise spends a third of its time in the kernel, zeroing each page as the
// writer first touches it; the helpers take that work off the writer's thread
// by asking the kernel to populate the pages (MADV_POPULATE_WRITE), which
// never changes what a page holds, so they need no lock against the writer.
//
// The buffers are cut into slices of equal shares, taken in address order so
// that the helpers stay ahead of a writer that fills all buffers in
// proportion. Without helper threads or kernel support nothing is done; the
// writer then faults its pages in itself. The destructor stops and joins.
class PagePopulator
{
public:
    PagePopulator(std::vector<std::span<std::byte>> buffers, int helpers);
    ~PagePopulator();
    PagePopulator(const PagePopulator&) = delete;
    PagePopulator& operator=(const PagePopulator&) = delete;

    // Helper threads worth starting for buffers of so many bytes.
    static int helpersFor(qsizetype bytes);

private:
    void populateSlices();

    std::vector<std::span<std::byte>> buffers;
    int sliceCount = 0;
    std::atomic<int> nextSlice{0};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};
