#include "param/path/LineBasePaths.h"

namespace param {

template <typename Step>
RectF2d LineBasePaths::uniteOverCharacters(Step step)
{
    range = {};
    for (CharBasePath& character : characters)
        range.unite(step(character));
    return range;
}

size_t LineBasePaths::pathCount() const
{
    size_t count = 0;
    for (const CharBasePath& character : characters)
        count += character.paths.paths.size();
    return count;
}

void LineBasePaths::appendPathsTo(PathsF2d& out) const
{
    for (const CharBasePath& character : characters)
        out.paths.insert(out.paths.end(), character.paths.paths.begin(), character.paths.paths.end());
}

PathsF2d LineBasePaths::merge() const
{
    PathsF2d merged;
    merged.paths.reserve(pathCount());
    appendPathsTo(merged);
    return merged;
}

RectF2d LineBasePaths::updateRangeFromCharPath()
{
    return uniteOverCharacters([](CharBasePath& c) { return c.updateRangeFromCharPath(); });
}

RectF2d LineBasePaths::updateRangeFromCharRange()
{
    return uniteOverCharacters([](CharBasePath& c) { return c.updateRangeFromCharRange(); });
}

RectF2d LineBasePaths::translate(float dx, float dy)
{
    return uniteOverCharacters([dx, dy](CharBasePath& c) { return c.translate(dx, dy); });
}

RectF2d LineBasePaths::transform(Matrix2d m)
{
    return uniteOverCharacters([&m](CharBasePath& c) { return c.transform(m); });
}

} // namespace param
