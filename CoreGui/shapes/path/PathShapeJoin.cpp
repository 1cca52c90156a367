// PathShape members: the functions of PathJoin.h on the shape's own lists.
#include "shapes/path/PathShape.h"

#include "shapes/path/PathJoin.h"

bool PathShape::CloseOpenEnds(float distance, bool forceMerge)
{
    PathGeometry g = geometry();
    if (!pathops::closeOpenEnds(g, GetWorldTransform(), distance, forceMerge))
        return false;
    setGeometry(std::move(g), true);
    cacheFlags |= ClosedStale | LoopStale;
    MarkDirty();
    NotifyDependents();
    return true;
}

PathShape* PathShape::JoinOpenPaths(PathShape* other, float tol, float closeDistance)
{
    if (!other || other == this || prims.isEmpty() || other->prims.isEmpty())
        return nullptr;
    if (!Bounds().intersects(other->Bounds(), tol + 0.000001f))
        return nullptr;
    const auto ends = pathops::findJoinEnds(geometry(), GetWorldTransform(), other->geometry(),
                                            other->GetWorldTransform(), tol);
    if (!ends)
        return nullptr;
    return BuildJoined(*other, ends->first.prim, ends->first.atEnd, ends->second.prim, ends->second.atEnd,
                       closeDistance);
}

PathShape* PathShape::BuildJoined(PathShape& other, int prim, bool atEnd, int otherPrim, bool otherAtEnd,
                                  float closeDistance)
{
    auto* joined = static_cast<PathShape*>(Clone());
    joined->setGeometry(pathops::buildJoined(geometry(), transform, {prim, atEnd}, other.geometry(),
                                             other.GetWorldTransform(), {otherPrim, otherAtEnd}, closeDistance),
                        true);
    // The geometry is baked: the own transform goes, with a full invalidation.
    joined->SetTransform(XForm::identity);
    return joined;
}
