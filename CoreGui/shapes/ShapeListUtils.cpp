#include "shapes/ShapeListUtils.h"

#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerTables.h"
#include "shapeops/OverlapRemover.h"
#include "shapeops/ShapeCompareSet.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/ShapeList.h"

#include <QBuffer>

#include <memory>
#include <utility>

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

void findDuplicateShapes(ShapeCompareSet& searcher, QList<Shape*>& out, QWidget* progressParent)
{
    searcher.progressParent = progressParent;
    compareShapes(searcher, 0.025f);
    out = searcher.duplicates;
}

void findOverlappingLines(OverlapRemover& searcher, QList<OverlapHit>& out, float tol, QProgressDialog* progress,
                          int from, int to)
{
    searcher.hits.clear();
    searcher.find(tol, progress, from, to);
    out = std::exchange(searcher.hits, {});
}

BitmapShape* shapesToBitmapShape(ShapeImageRenderer& renderer, const QList<Shape*>& shapes, int layerIndex)
{
    const QImage image = renderShapesToImage(renderer, shapes);
    if (image.isNull())
        return nullptr;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return nullptr;
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = layerSettingAt(layerIndex, true);
    bitmap->SetPrivateImage(false, false);
    if (!bitmap->LoadImageData(png, false))
        return nullptr;
    // The image covers the render area, which may exceed the shapes' bounds
    // by part of a pixel: its corner goes to the area's corner.
    const Rect2 placed = bitmap->Bounds();
    bitmap->Translate({renderer.areaRect.x - placed.x, renderer.areaRect.y - placed.y});
    return bitmap.release();
}
