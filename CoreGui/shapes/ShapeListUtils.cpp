#include "shapes/ShapeListUtils.h"

#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeList.h"

void collectLeafShapes(QList<Shape*>& out, Shape* shape, const QList<Shape*>& exclusions, bool descendGroups,
                       ShapeList& madeCopies)
{
    Q_ASSERT(madeCopies.mode == ShapeList::Owning);
    if (exclusions.contains(shape))
        return;
    switch (shape->GetType()) {
    case ShapeKind::Group:
        if (!descendGroups)
            return;
        for (Shape* leaf : static_cast<GroupShape*>(shape)->FlattenChildren())
            collectLeafShapes(out, leaf, exclusions, true, madeCopies);
        return;
    case ShapeKind::VirtualArray:
        for (Shape* copy : static_cast<ArrayShape*>(shape)->MakeCopies()) {
            madeCopies.add(copy);
            collectLeafShapes(out, copy, exclusions, true, madeCopies);
        }
        return;
    default:
        out.append(shape);
    }
}

void appendVertices(PooledVertList& target, const PooledVertList& source)
{
    if (!source.isEmpty())
        target.edit().append(source.items());
}
