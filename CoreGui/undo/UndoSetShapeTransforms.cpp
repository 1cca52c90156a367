#include "undo/UndoSetShapeTransforms.h"

#include "shapes/GroupShape.h"
#include "base/LaserEvent.h"

#include <QSet>

#include <algorithm>

UndoSetShapeTransforms::UndoSetShapeTransforms(const QList<Shape*>& shapes, const QList<XForm>& transforms,
                                               const QString& name)
    : shapes(shapes), newTransforms(transforms),
      commandName(name.isEmpty() ? QStringLiteral("Set shape positions") : name)
{
    for (const Shape* s : shapes)
        oldTransforms.append(s->transform);
    redo();
}

void UndoSetShapeTransforms::apply(const QList<XForm>& transforms) const
{
    QSet<Shape*> tops;
    const qsizetype n = std::min(shapes.size(), transforms.size());
    for (qsizetype i = 0; i < n; ++i) {
        Shape* s = shapes[i];
        s->SetTransform(transforms[i]);
        while (s->parent)
            s = s->parent;
        tops.insert(s);
    }
    for (Shape* top : tops)
        top->invalidate();
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}

UndoSetShapePositions::UndoSetShapePositions(const QList<Shape*>& shapes, const QList<Point2>& offsets)
    : shapes(shapes), offsets(offsets)
{
    redo();
}

void UndoSetShapePositions::apply(float sign) const
{
    const qsizetype n = std::min(shapes.size(), offsets.size());
    for (qsizetype i = 0; i < n; ++i)
        shapes[i]->Translate({sign * offsets[i].x, sign * offsets[i].y});
    sendLaserEvent(LE_TransformsChanged);
    sendLaserEvent(LE_ShapesChanged);
}
