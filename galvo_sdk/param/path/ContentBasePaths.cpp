#include "param/path/ContentBasePaths.h"

namespace param {

template <typename Step>
RectF2d ContentBasePaths::uniteOverLines(Step step)
{
    range = {};
    for (LineBasePaths& line : lines)
        range.unite(step(line));
    return range;
}

template <typename Extent>
const LineBasePaths& ContentBasePaths::largestLine(Extent extent) const
{
    const LineBasePaths* best = &lines.at(0);
    float bestExtent = 0;
    for (const LineBasePaths& line : lines) {
        if (extent(line.range) > bestExtent) {
            bestExtent = extent(line.range);
            best = &line;
        }
    }
    return *best;
}

size_t ContentBasePaths::totalCharCount() const
{
    size_t count = 0;
    for (const LineBasePaths& line : lines)
        count += line.characters.size();
    return count;
}

PathsF2d ContentBasePaths::merge() const
{
    size_t count = 0;
    for (const LineBasePaths& line : lines)
        count += line.pathCount();
    PathsF2d merged;
    merged.paths.reserve(count);
    for (const LineBasePaths& line : lines)
        line.appendPathsTo(merged);
    return merged;
}

RectF2d ContentBasePaths::updateRangeFromCharPath()
{
    return uniteOverLines([](LineBasePaths& line) { return line.updateRangeFromCharPath(); });
}

RectF2d ContentBasePaths::updateRangeFromCharRange()
{
    return uniteOverLines([](LineBasePaths& line) { return line.updateRangeFromCharRange(); });
}

RectF2d ContentBasePaths::translate(float dx, float dy)
{
    return uniteOverLines([dx, dy](LineBasePaths& line) { return line.translate(dx, dy); });
}

RectF2d ContentBasePaths::transform(Matrix2d m)
{
    return uniteOverLines([&m](LineBasePaths& line) { return line.transform(m); });
}

const LineBasePaths& ContentBasePaths::widestLine() const
{
    return largestLine([](const RectF2d& r) { return r.width; });
}

const LineBasePaths& ContentBasePaths::tallestLine() const
{
    return largestLine([](const RectF2d& r) { return r.height; });
}

} // namespace param
