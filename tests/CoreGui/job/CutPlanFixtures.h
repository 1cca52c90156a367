#pragma once

#include "cutsettings/CutSetting.h"
#include "shapes/GroupShape.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/path/PathShape.h"
#include "laser/framework/Protocol_Dummy.h"
#include "device/UserDevice.h"
#include "RecordingProgress.h"
#include "base/UserQuestions.h"

#include <functional>
#include <memory>

// Layers, drivers and documents for the cut plan tests.
namespace {

// A driver whose capabilities a test chooses.
class TestDriver : public Protocol_Dummy
{
public:
    bool galvo = false;
    bool minPower = false;
    bool gcode = false; // the G-code family: overscan setting, cross-hatch kept in one path
    bool IsGalvo() override { return galvo; }
    bool SupportsMinPower() override { return minPower; }
    bool IsGCodeDevice() override { return gcode; }
    bool SupportsOverscanPercent() override { return gcode; }
    // The device record the driver reads (mirroring, reverse intervals, tab pulse).
    void attach(UserDevice* record) { device.store(record); }
};

// One layer: a setting on its own palette record.
struct Layer {
    LayerRecord record;
    CutSetting setting;

    Layer(int index, int priority, const QList<int>& types)
    {
        record.index = index;
        record.name = QString("C%1").arg(index, 2, 10, QChar('0'));
        setting.setLayer(&record);
        setting.name = record.name;
        setting.priority = priority;
        setting.subLayers.clear();
        for (int t : types) {
            SubLayer s;
            s.type = t;
            setting.subLayers.append(s);
        }
    }
    SubLayer& sub(int i) { return setting.subLayers[i]; }
};

inline PathShape* square(Layer& layer, float x, float y, float size)
{
    PathShape* p = pathfix::polyline(pathfix::square(x, y, size), true).release();
    p->cutSetting = &layer.setting;
    return p;
}

// Several closed squares in one path, as a text's letters come.
inline PathShape* squares(Layer& layer, const QList<Rect2>& boxes)
{
    auto* p = new PathShape;
    for (const Rect2& b : boxes)
        p->AppendPath(*pathfix::polyline(pathfix::square(b.x, b.y, b.w), true));
    p->cutSetting = &layer.setting;
    return p;
}

inline PathShape* asPath(Shape* s)
{
    return s && s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
}

inline float widthOf(Shape* s)
{
    return s->Bounds().w;
}

// Owns the document's top-level shapes of a test.
struct Document {
    QList<Shape*> shapes;
    ~Document() { qDeleteAll(shapes); }
    template <typename T> T* add(T* s)
    {
        shapes.append(s);
        return s;
    }
    PathShape* add(const QList<Point2>& points, bool closed, Layer& layer)
    {
        PathShape* p = pathfix::polyline(points, closed).release();
        p->cutSetting = &layer.setting;
        return add(p);
    }
};

// Records the questions of a build and gives the answers a test chose: by
// default "Continue" and "Yes".
struct Questions {
    QStringList titles;
    QStringList texts;
    int threeWayAnswer = 0;
    bool yes = true;
    Questions()
    {
        setThreeWayQuestionHandler([this](const QString& title, const QString& text, const QStringList&, int) {
            titles.append(title);
            texts.append(text);
            return threeWayAnswer;
        });
        setWarningMessageHandler([this](const QString& title, const QString& text, bool, bool) {
            titles.append(title);
            texts.append(text);
            return yes;
        });
    }
    ~Questions()
    {
        setThreeWayQuestionHandler(nullptr);
        setWarningMessageHandler(nullptr);
    }
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;
};

} // namespace
