#include "testpatterns/TestPatternShapes.h"

#include "cutsettings/CutSetting.h"
#include "shapes/Shape.h"

TestPatternShapes::TestPatternShapes() = default;

TestPatternShapes::~TestPatternShapes()
{
    clearShapes();
}

void TestPatternShapes::clearShapes()
{
    shapeList.clear();
    settingList.clear();
    extent = Rect2();
}

CutSetting* TestPatternShapes::keep(std::unique_ptr<CutSetting> setting, int layerIndex, int priority)
{
    // The constructor and the copy give the setting an owned record of its own.
    setting->layer->index = layerIndex;
    setting->layer->kind = LayerRecord::ColourSlot;
    setting->priority = priority;
    settingList.push_back(std::move(setting));
    return settingList.back().get();
}

CutSetting* TestPatternShapes::addSetting(int type, int layerIndex, int priority)
{
    auto setting = std::make_unique<CutSetting>();
    setting->Params().type = type;
    return keep(std::move(setting), layerIndex, priority);
}

CutSetting* TestPatternShapes::addCopy(const CutSetting& source, int layerIndex, int priority)
{
    return keep(std::make_unique<CutSetting>(source), layerIndex, priority);
}

void TestPatternShapes::addShape(Shape* shape, CutSetting* setting)
{
    shape->cutSetting = setting;
    const Rect2 box = shape->Bounds();
    if (shapeList.empty())
        extent = box;
    else
        extent.unite(box);
    shapeList.emplace_back(shape);
}

QList<Shape*> TestPatternShapes::shapes() const
{
    QList<Shape*> out;
    for (const auto& shape : shapeList)
        out.append(shape.get());
    return out;
}

QList<CutSetting*> TestPatternShapes::settings() const
{
    QList<CutSetting*> out;
    for (const auto& setting : settingList)
        out.append(setting.get());
    return out;
}

float steppedValue(float a, float b, int i, int n)
{
    return n > 0 ? a + float(i) * (b - a) / float(n) : a;
}
