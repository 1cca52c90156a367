// PathShape members: the functions of PathSplit.h on the shape's own lists.
#include "shapes/path/PathShape.h"

#include "shapes/path/PathRestructure.h"
#include "shapes/path/PathSplit.h"

namespace {

// A shape seen as a cutter: its outline mapped into world coordinates once,
// its world bounds and its own filled-area test.
class ShapeCutter : public pathops::PathCutter
{
public:
    ShapeCutter(Shape& shape, const PathShape& outline) : shape(shape)
    {
        world = outline.geometry();
        pathops::transformVertices(world, shape.GetWorldTransform());
    }
    const PathGeometry& worldOutline() const override { return world; }
    Rect2 worldBounds() const override { return shape.Bounds(); }
    bool containsPoint(const Point2& p, bool& onEdge) const override
    {
        onEdge = false;
        return shape.ContainsPoint(p, &onEdge);
    }

private:
    Shape& shape;
    PathGeometry world;
};

} // namespace

bool PathShape::SplitByShape(Shape& cutter, PathShape** inside, PathShape** outside)
{
    *inside = nullptr;
    *outside = nullptr;
    const PathShape* outline = cutter.GetPath();
    if (!outline)
        return false;
    return SplitByShape(ShapeCutter(cutter, *outline), inside, outside);
}

bool PathShape::SplitByShape(const pathops::PathCutter& cutter, PathShape** inside, PathShape** outside)
{
    *inside = nullptr;
    *outside = nullptr;
    pathops::SplitResult r = pathops::splitByCutter(geometry(), GetWorldTransform(), Bounds(), cutter);
    const auto piece = [this](PathGeometry& g) {
        auto* p = new PathShape;
        p->CopyBase(*this);
        p->setGeometry(std::move(g), true);
        return p;
    };
    switch (r.outcome) {
    case pathops::SplitResult::Nothing:
        break;
    case pathops::SplitResult::WholeInside:
        *inside = this;
        break;
    case pathops::SplitResult::WholeOutside:
        *outside = this;
        break;
    case pathops::SplitResult::Both:
        *inside = piece(r.inside);
        *outside = piece(r.outside);
        break;
    }
    return r.split;
}
