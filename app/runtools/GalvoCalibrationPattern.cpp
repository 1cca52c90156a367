#include "runtools/GalvoCalibrationPattern.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/GroupShape.h"
#include "shapes/text/VariableText.h"

#include <QFile>

namespace {

constexpr int patternToolLayer = 30;

enum PatternShape { Cross, Mark, Bottom, Left, Top, Right, Boundary, ShapeCount };

void composeTransform(Shape* shape, const XForm& extra)
{
    shape->SetTransform(shape->transform * extra);
}

XForm translation(float x, float y)
{
    return XForm(Point2(x, y));
}

} // namespace

const char* const GalvoCalibrationPattern::resourcePath = ":/res/misc/GalvoCalibration.qvpj2";

GalvoCalibrationPattern::GalvoCalibrationPattern() = default;

GalvoCalibrationPattern::~GalvoCalibrationPattern()
{
    clear();
}

void GalvoCalibrationPattern::clear()
{
    shapeList.clear();
    document.reset();
    layer.reset();
}

void GalvoCalibrationPattern::assignCalibrationLayer(Shape* shape, CutSetting* setting)
{
    if (shape->GetType() != ShapeKind::Group) {
        shape->cutSetting = setting;
        return;
    }
    for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
        assignCalibrationLayer(static_cast<Shape*>(node), setting);
}

bool GalvoCalibrationPattern::loadCalibrationProject()
{
    clear();
    if (!QFile::exists(QLatin1String(resourcePath)))
        return false;
    auto loaded = std::make_unique<ProjectDocument>();
    // The project reader takes a file's variable text settings into the
    // program's; the open project's counters and data file must stay.
    const VariableText kept = variableText();
    const bool read = loadProjectFile(*loaded, QLatin1String(resourcePath)).ok;
    variableText() = kept;
    if (!read)
        return false;
    document = std::move(loaded);
    layer = std::make_unique<CutSetting>();
    layer->Params().type = CutType_Cut;
    CutSetting* boundary = layerSettingAt(patternToolLayer, false);
    for (MinNode* node = document->shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        if (shape->GetType() == ShapeKind::Rect)
            shape->cutSetting = boundary;
        else
            assignCalibrationLayer(shape, layer.get());
        shapeList.append(shape);
    }
    return true;
}

bool GalvoCalibrationPattern::prepareCalibrationJob(float boxSize, float fieldSize, const Output& output)
{
    if (!loadCalibrationProject())
        return false;
    // A damaged resource with fewer shapes is refused rather than half marked.
    if (shapeList.size() != ShapeCount || fieldSize <= 0.0f) {
        clear();
        return false;
    }
    const float k = boxSize / fieldSize;
    const float c = nominalField / 2 * (1.0f - k);
    composeTransform(shapeList[Bottom], translation(0, c));
    composeTransform(shapeList[Left], translation(c, 0));
    composeTransform(shapeList[Top], translation(0, -c));
    composeTransform(shapeList[Right], translation(-c, 0));
    composeTransform(shapeList[Mark], XForm(k));
    composeTransform(shapeList[Boundary], XForm(k) * translation(c, c));
    SubLayer& params = layer->Params();
    params.speed = nominalField / fieldSize * output.speed;
    params.minPower = params.maxPower = output.power;
    params.frequency = int(output.frequencyKHz * 1000.0f);
    params.QPulseWidth = output.qPulse;
    return true;
}

Rect2 GalvoCalibrationPattern::jobBounds() const
{
    return shapeList.isEmpty() ? Rect2() : shapeList.first()->Bounds();
}
