#include "job/ScanPathWriter.h"

#include "base/LargePages.h"
#include "base/PagePopulator.h"
#include "base/StreamingCopy.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// The lists' records are written as bytes into their storage.
static_assert(std::is_trivially_copyable_v<PathVert> && std::is_trivially_copyable_v<PathPrim>);

namespace {

// A line adds at most three points: the step, the lead-in and the lead-out.
constexpr qsizetype pointsPerLine = 3;

PathVert vertex(float x, float y, float power, bool lineStart)
{
    return PathVert({x, y}, {power, 0.0f}, {power, 0.0f}, lineStart);
}

template <typename T>
QArrayDataPointer<T> storageFor(qsizetype capacity)
{
    const auto [header, data] = QTypedArrayData<T>::allocate(capacity);
    if (!header && capacity > 0)
        throw std::bad_alloc();
    return QArrayDataPointer<T>(header, data, 0);
}

// Room for more records than the storage holds, keeping what is written.
template <typename T>
void grow(QArrayDataPointer<T>& storage, qsizetype more)
{
    if (storage.size + more <= storage.constAllocatedCapacity())
        return;
    QArrayDataPointer<T> larger = storageFor<T>(std::max(2 * storage.constAllocatedCapacity(), storage.size + more));
    if (storage.size > 0)
        std::memcpy(static_cast<void*>(larger.data()), storage.data(), size_t(storage.size) * sizeof(T));
    larger.size = storage.size;
    storage.swap(larger);
}

template <typename T>
std::span<std::byte> bytesOf(QArrayDataPointer<T>& storage)
{
    return {reinterpret_cast<std::byte*>(storage.data()), size_t(storage.constAllocatedCapacity()) * sizeof(T)};
}

} // namespace

ScanPathWriter::ScanPathWriter(const ScanLineLayout& layout, qsizetype expectedSegments, qsizetype lines)
    : layout(layout)
{
    verts = storageFor<PathVert>(2 * expectedSegments + pointsPerLine * lines);
    prims = storageFor<PathPrim>(expectedSegments + pointsPerLine * lines);
    std::vector<std::span<std::byte>> buffers{bytesOf(verts), bytesOf(prims)};
    for (const std::span<std::byte>& b : buffers)
        adviseLargePages(b.data(), qsizetype(b.size()));
    if (const int helpers = PagePopulator::helpersFor(qsizetype(buffers[0].size() + buffers[1].size())))
        pages = std::make_unique<PagePopulator>(std::move(buffers), helpers);
}

ScanPathWriter::~ScanPathWriter() = default;

PathGeometry ScanPathWriter::take()
{
    pages.reset();
    finishStreamingCopies();
    PathGeometry g;
    g.verts = QList<PathVert>(std::move(verts));
    g.prims = QList<PathPrim>(std::move(prims));
    return g;
}

void ScanPathWriter::write(std::span<const ScanSegment> row, float y)
{
    if (row.empty())
        return;
    compose(row, y);
    append();
    if (layout.bidirectional) {
        backward = !backward;
        shiftSign = -shiftSign;
    }
}

void ScanPathWriter::compose(std::span<const ScanSegment> row, float y)
{
    lineVerts.resize(2 * row.size() + pointsPerLine);
    linePrims.resize(row.size() + pointsPerLine);
    PathVert* out = lineVerts.data();
    PathPrim* outPrims = linePrims.data();
    const auto index = [&] { return qint32(verts.size + (out - lineVerts.data())); };
    const auto point = [&](float x, float py, bool lineStart) {
        *outPrims++ = PathPrim(PathPrim::Line, index(), index());
        *out++ = vertex(x, py, 1.0f, lineStart);
    };
    const float s = layout.startAdjust + (layout.bidirectional ? shiftSign * layout.lineShift : 0.0f);
    const float overscan = layout.overscan;
    const bool hasLeadIn = overscan > 0.0f;
    bool marked = hasLeadIn;
    if (hasLeadIn) {
        const float leadIn = backward ? s + row.back().x1 + overscan : s + row.front().x0 - overscan;
        if (layout.axisAlignedStep && lastY)
            point(leadIn, *lastY, false);
        point(leadIn, y, true);
    }
    const float dot = layout.dotCorrection;
    qint32 next = index();
    const auto segment = [&](const ScanSegment& seg) {
        const float start = s + seg.x0 + dot;
        const float end = s + seg.x1 - dot;
        if (!(start < end))
            return;
        *outPrims++ = PathPrim(PathPrim::Line, next, next + 1);
        *out++ = vertex(backward ? end : start, y, seg.power, !marked);
        *out++ = vertex(backward ? start : end, y, seg.power, false);
        next += 2;
        marked = true;
    };
    if (backward)
        std::for_each(row.rbegin(), row.rend(), segment);
    else
        std::for_each(row.begin(), row.end(), segment);
    if (hasLeadIn)
        point(backward ? s + row.front().x0 - overscan : s + row.back().x1 + overscan, y, false);
    lineVerts.resize(size_t(out - lineVerts.data()));
    linePrims.resize(size_t(outPrims - linePrims.data()));
}

void ScanPathWriter::append()
{
    if (lineVerts.empty())
        return;
    makeRoom(qsizetype(lineVerts.size()), qsizetype(linePrims.size()));
    streamingCopy(verts.data() + verts.size, lineVerts.data(), lineVerts.size() * sizeof(PathVert));
    streamingCopy(prims.data() + prims.size, linePrims.data(), linePrims.size() * sizeof(PathPrim));
    verts.size += qsizetype(lineVerts.size());
    prims.size += qsizetype(linePrims.size());
    lastY = lineVerts.back().vy;
}

// More lines than expected (overlapping images cut runs in two): the storage
// grows, keeping what was written, once the helpers have let go of it.
void ScanPathWriter::makeRoom(qsizetype moreVerts, qsizetype morePrims)
{
    if (verts.size + moreVerts <= verts.constAllocatedCapacity()
        && prims.size + morePrims <= prims.constAllocatedCapacity())
        return;
    pages.reset();
    finishStreamingCopies();
    grow(verts, moreVerts);
    grow(prims, morePrims);
}
