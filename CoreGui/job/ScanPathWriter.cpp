#include "job/ScanPathWriter.h"

#include "base/LargePages.h"
#include "base/PagePopulator.h"

#include <optional>

namespace {

// A line adds at most three points: the step, the lead-in and the lead-out.
constexpr qsizetype pointsPerLine = 3;

// Appends to the reserved end of the lists through plain pointers, which a
// scan of millions of segments needs; finish() trims them to what was written.
class LineOutput
{
public:
    LineOutput(PathGeometry& g, qsizetype segments) : g(g), vertsBefore(g.verts.size()), primsBefore(g.prims.size())
    {
        g.verts.resize(vertsBefore + 2 * segments + pointsPerLine);
        g.prims.resize(primsBefore + segments + pointsPerLine);
        verts = g.verts.data() + vertsBefore;
        prims = g.prims.data() + primsBefore;
    }

    // The y of the last vertex of the lines before; none for the first.
    std::optional<float> previousY() const
    {
        return vertsBefore > 0 ? std::optional<float>(g.verts.at(vertsBefore - 1).vy) : std::nullopt;
    }
    void point(float x, float y, float power, bool lineStart)
    {
        const qint32 k = index();
        *verts++ = vertex(x, y, power, lineStart);
        *prims++ = PathPrim(PathPrim::Line, k, k);
    }
    void segment(float a, float b, float y, float power, bool lineStart)
    {
        const qint32 k = index();
        *verts++ = vertex(a, y, power, lineStart);
        *verts++ = vertex(b, y, power, false);
        *prims++ = PathPrim(PathPrim::Line, k, k + 1);
    }
    void finish()
    {
        g.verts.resize(verts - g.verts.data());
        g.prims.resize(prims - g.prims.data());
    }

private:
    static PathVert vertex(float x, float y, float power, bool lineStart)
    {
        return PathVert({x, y}, {power, 0.0f}, {power, 0.0f}, lineStart);
    }
    qint32 index() const { return qint32(verts - g.verts.constData()); }

    PathGeometry& g;
    qsizetype vertsBefore;
    qsizetype primsBefore;
    PathVert* verts;
    PathPrim* prims;
};

} // namespace

ScanPathWriter::ScanPathWriter(const ScanLineLayout& layout, qsizetype expectedSegments, qsizetype lines)
    : layout(layout)
{
    geometry.verts.reserve(2 * expectedSegments + pointsPerLine * lines);
    geometry.prims.reserve(expectedSegments + pointsPerLine * lines);
    adviseLargePages(geometry.verts.data(), geometry.verts.capacity() * qsizetype(sizeof(PathVert)));
    adviseLargePages(geometry.prims.data(), geometry.prims.capacity() * qsizetype(sizeof(PathPrim)));
    const auto bytesOf = [](auto& list) {
        return std::span<std::byte>(reinterpret_cast<std::byte*>(list.data()),
                                    size_t(list.capacity()) * sizeof(*list.data()));
    };
    std::vector<std::span<std::byte>> buffers{bytesOf(geometry.verts), bytesOf(geometry.prims)};
    const qsizetype bytes = qsizetype(buffers[0].size() + buffers[1].size());
    if (const int helpers = PagePopulator::helpersFor(bytes))
        pages = std::make_unique<PagePopulator>(std::move(buffers), helpers);
}

ScanPathWriter::~ScanPathWriter() = default;

PathGeometry ScanPathWriter::take()
{
    pages.reset(); // the lists' storage must stay where it is while the helpers run
    return std::move(geometry);
}

void ScanPathWriter::write(std::span<const ScanSegment> row, float y)
{
    if (row.empty())
        return;
    const float s = layout.startAdjust + (layout.bidirectional ? shiftSign * layout.lineShift : 0.0f);
    const float overscan = layout.overscan;
    const bool hasLeadIn = overscan > 0.0f;
    const qsizetype segments = qsizetype(row.size());
    if (geometry.verts.size() + 2 * segments + pointsPerLine > geometry.verts.capacity()
        || geometry.prims.size() + segments + pointsPerLine > geometry.prims.capacity())
        pages.reset(); // the lists move: the helpers must not touch their old storage
    LineOutput out(geometry, segments);
    bool marked = hasLeadIn;
    const float leadIn = backward ? s + row.back().x1 + overscan : s + row.front().x0 - overscan;
    if (hasLeadIn) {
        if (layout.axisAlignedStep) {
            if (const std::optional<float> previousY = out.previousY())
                out.point(leadIn, *previousY, 1.0f, false);
        }
        out.point(leadIn, y, 1.0f, true);
    }
    for (size_t k = 0; k < row.size(); ++k) {
        const ScanSegment& seg = row[backward ? row.size() - 1 - k : k];
        const float start = s + seg.x0 + layout.dotCorrection;
        const float end = s + seg.x1 - layout.dotCorrection;
        if (!(start < end))
            continue;
        if (backward)
            out.segment(end, start, y, seg.power, !marked);
        else
            out.segment(start, end, y, seg.power, !marked);
        marked = true;
    }
    if (hasLeadIn)
        out.point(backward ? s + row.front().x0 - overscan : s + row.back().x1 + overscan, y, 1.0f, false);
    out.finish();
    if (layout.bidirectional) {
        backward = !backward;
        shiftSign = -shiftSign;
    }
}
