#pragma once

#include "Rs274Interpreter.h"

#include "geometry/Point2.h"
#include "geometry/Rect2.h"
#include "shapes/Shape.h"

#include <QList>
#include <QStringList>

class CutSetting;
class ProjectDocument;

// The drawing of a document as the machine should burn it: every shape that
// is not a group, with its outline in document millimetres (flattened far
// finer than any job), and the test of a job's burning moves against it.
class RoadDrawing
{
public:
    static RoadDrawing of(ProjectDocument& document);

    // The layers of the shapes, in order of first use.
    QList<CutSetting*> layers() const;
    // The layer of the first shape of that kind; null when none.
    CutSetting* layerOf(ShapeKind kind) const;
    // The first layer of a path that is not `other`; null when none.
    CutSetting* pathLayerOtherThan(const CutSetting* other) const;
    int bitmapCount() const;
    // The length of the outlines on a layer (mm).
    double outlineLength(const CutSetting* layer) const;

    // Where each burning move belongs: along an outline of the line layer
    // (both ends on one, the middle within a flattening step of it), across
    // the filled shapes of the fill layer (level, both ends on their outline,
    // the middle inside), or across the image (level, inside its bounds); all
    // within 0.01 mm.
    struct Match {
        int lineMoves = 0;
        double lineLength = 0.0;
        QList<float> lineFeeds;
        QList<float> linePowers;
        int fillMoves = 0;
        int imageMoves = 0;
        QStringList unplaced; // the moves that fit nothing
    };
    Match match(const QList<rs274::BurningMove>& moves, const CutSetting* lineLayer,
                const CutSetting* fillLayer) const;

private:
    struct Item {
        Shape* shape = nullptr;
        CutSetting* layer = nullptr;
        QList<QPair<Point2, Point2>> segments; // the flattened outline
    };
    static double distanceTo(const Item& item, const Point2& p);
    bool onOutline(const CutSetting* layer, const Point2& p, float tolerance) const;
    bool insideFilled(const CutSetting* layer, const Point2& p) const;
    bool insideImage(const Point2& p) const;

    QList<Item> items;
};
