#include "undo/UndoCreateShape.h"

#include "shapes/EllipseShape.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "shapes/PolygonShape.h"
#include "document/ProjectDocument.h"
#include "shapes/RectShape.h"
#include "shapes/StarShape.h"
#include "device/UserDevice.h"

UndoCreateShape::UndoCreateShape(ProjectDocument* document, OutlineShape* shape, const Point2& center,
                                 const Point2& size, const LayerRecord& layer, bool pointsUp)
    : document(document), created(shape)
{
    created->cutSetting = layerSettingAt(layer.index, false);
    XForm xf;
    if (pointsUp) {
        const UserDevice* device = currentDevice();
        const bool mirrorX = device && device->MirrorX;
        const bool mirrorY = device && device->MirrorY;
        xf.scale(mirrorX ? -1.0f : 1.0f, mirrorY ? 1.0f : -1.0f);
    }
    xf.setTranslation(center);
    created->SetTransform(xf);
    created->halfSize = Point2{size.x * 0.5f, size.y * 0.5f};
}

UndoCreateShape::~UndoCreateShape()
{
    if (ownsShape)
        delete created;
}

void UndoCreateShape::apply()
{
    created->BuildOutline();
    created->invalidate();
    redo();
}

void UndoCreateShape::redo()
{
    if (document)
        document->AddShape(created, true);
    ownsShape = false;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

void UndoCreateShape::undo()
{
    if (document)
        document->RemoveShape(created, true);
    ownsShape = true;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

UndoCreateRect::UndoCreateRect(ProjectDocument* document, const Point2& center, const Point2& size,
                               const LayerRecord& layer, float cornerRadius)
    : UndoCreateShape(document, new RectShape, center, size, layer, false)
{
    static_cast<RectShape*>(shape())->cornerRadius = cornerRadius;
    apply();
}

UndoCreateEllipse::UndoCreateEllipse(ProjectDocument* document, const Point2& center, const Point2& size,
                                     const LayerRecord& layer)
    : UndoCreateShape(document, new EllipseShape, center, size, layer, false)
{
    apply();
}

UndoCreatePolygon::UndoCreatePolygon(ProjectDocument* document, const Point2& center, const Point2& size,
                                     const LayerRecord& layer, qint32 sides)
    : UndoCreateShape(document, new PolygonShape, center, size, layer, true)
{
    static_cast<PolygonShape*>(shape())->sides = sides;
    apply();
}

UndoCreateStar::UndoCreateStar(ProjectDocument* document, const Point2& center, const Point2& size,
                               const LayerRecord& layer, int points, float ratio, float bulge)
    : UndoCreateShape(document, new StarShape, center, size, layer, true)
{
    auto* star = static_cast<StarShape*>(shape());
    star->points = points;
    star->ratio = ratio;
    star->bulge = bulge;
    apply();
}

UndoCreateDualStar::UndoCreateDualStar(ProjectDocument* document, const Point2& center, const Point2& size,
                                       const LayerRecord& layer, int points, float ratio, float ratio2,
                                       float bulge)
    : UndoCreateShape(document, new DualStarShape, center, size, layer, true)
{
    auto* star = static_cast<DualStarShape*>(shape());
    star->points = points;
    star->ratio = ratio;
    star->ratio2 = ratio2;
    star->bulge = bulge;
    apply();
}
