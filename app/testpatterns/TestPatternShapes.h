#pragma once

#include "geometry/Rect2.h"

#include <QList>

#include <memory>
#include <vector>

class CutSetting;
class Shape;

// The private shapes of a generated test pattern and the cut settings made
// for them, each setting with a layer record of its own (a colour layer of
// the given index) and its place in the output order. Owned here, never
// entered in the project; the shapes go before the settings they point to.
class TestPatternShapes
{
public:
    TestPatternShapes();
    TestPatternShapes(const TestPatternShapes&) = delete;
    TestPatternShapes& operator=(const TestPatternShapes&) = delete;
    ~TestPatternShapes();

    // Deletes every shape and every setting.
    void clearShapes();

    // A new setting of the type (CutType) on a colour layer of its own.
    CutSetting* addSetting(int type, int layerIndex, int priority);
    // A full copy of source on a colour layer of its own.
    CutSetting* addCopy(const CutSetting& source, int layerIndex, int priority);
    // Takes the shape, puts it on the setting and grows the bounds by it (the
    // first shape starts them).
    void addShape(Shape* shape, CutSetting* setting);

    QList<Shape*> shapes() const;
    QList<CutSetting*> settings() const;
    Rect2 bounds() const { return extent; }

private:
    CutSetting* keep(std::unique_ptr<CutSetting> setting, int layerIndex, int priority);

    std::vector<std::unique_ptr<Shape>> shapeList;
    std::vector<std::unique_ptr<CutSetting>> settingList;
    Rect2 extent;
};

// Line i of n + 1 from a to b: a + i × (b - a) / n.
float steppedValue(float a, float b, int i, int n);
