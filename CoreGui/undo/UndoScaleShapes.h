#pragma once

#include "geometry/Point2.h"
#include "shapes/ShapeTabState.h"
#include "undo/UndoNode.h"
#include "geometry/XForm.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <limits>

class ArrayShape;
class Shape;

// Scales shapes about an origin. A rectangle, ellipse, polygon, star, dual
// star or text whose transform is free of rotation and shear (or that is
// scaled uniformly) is resized through its size instead of getting a scaled
// transform. Mirroring every source of a virtual array flips the array's
// layout with them.
//
// Zero-size form: a shape whose width or height is 0 cannot be scaled by a
// factor, so the size boxes pass an absolute target in one component and a
// marker in the other (keepRatioMarker or oneDimensionMarker). The command
// then looks back through the history for the size the shape had before it
// was scaled to nothing; shapes it cannot size are dropped from its list, and
// a command left empty is deleted by its caller instead of being pushed.
class UndoScaleShapes : public UndoNode
{
public:
    static constexpr float keepRatioMarker = std::numeric_limits<float>::max();
    static constexpr float oneDimensionMarker = std::numeric_limits<float>::min();

    UndoScaleShapes(const QList<Shape*>& shapes, const Point2& scale, const Point2& origin);
    // About the centre of the shape's bounds.
    UndoScaleShapes(Shape* shape, const Point2& scale);

    QString name() const override { return QStringLiteral("Scale Selection"); }
    void undo() override;
    void redo() override;

    const QList<Shape*>& scaledShapes() const { return shapes; }

private:
    // What one apply changed of one shape, for the undo that follows it.
    struct Entry {
        Shape* shape = nullptr;
        XForm transform;
        Point2 size; // size parameters, (factor, height) of a text, or bounds
        Point2 bend; // of a text
        bool sizedByParameters = false;
        ShapeTabState tabs;
    };

    void scaleByFactors();
    void sizeFromZero();
    void scaleOne(Shape* s, bool uniform);
    bool sizeFromHistory(Shape* s, const Point2& box, bool keepRatio, bool widthGiven, float target);
    bool sizeWithoutHistory(Shape* s, const Point2& box, bool keepRatio, bool widthGiven);
    void toggleMirroredArrays();
    // A new entry with the shape's transform, bounds size, bend point and
    // tabs as they are now.
    Entry& addEntry(Shape* s);
    // Finds the newest applied scaling that saved a usable size of the shape.
    const Entry* usableHistoryEntry(Shape* s, bool keepRatio) const;

    Point2 scale;
    Point2 origin;
    QList<Shape*> shapes;
    QList<Entry> entries;
    bool mirrorHorizontal;
    bool mirrorVertical;
    bool isMirror;
    QHash<ArrayShape*, QSet<Shape*>> mirroredSources;
};
