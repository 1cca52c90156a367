#include "devicesettings/GalvoSettingField.h"

#include "widgets/StoredValue.h"


#include "base/JsonValueHelpers.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QSpinBox>
#include <QWidget>


using namespace Qt::StringLiterals;

namespace {

double readValue(const QJsonObject& settings, const GalvoSettingField& field)
{
    switch (field.type) {
    case GalvoValue::Float:
        return readJsonOr(settings, field.key, float(field.fallback));
    case GalvoValue::Int:
    case GalvoValue::IntFlag:
        return readJsonOr(settings, field.key, int(field.fallback));
    case GalvoValue::Bool:
        return readJsonOr(settings, field.key, field.fallback != 0.0) ? 1.0 : 0.0;
    }
    return field.fallback;
}

void writeValue(QJsonObject& settings, const GalvoSettingField& field, double value)
{
    switch (field.type) {
    case GalvoValue::Float:
        writeJsonFloat(settings, field.key, float(value));
        break;
    case GalvoValue::Int:
        writeJsonInt(settings, field.key, int(value));
        break;
    case GalvoValue::IntFlag:
        writeJsonInt(settings, field.key, value != 0.0 ? 1 : 0);
        break;
    case GalvoValue::Bool:
        writeJsonBool(settings, field.key, value != 0.0);
        break;
    }
}

} // namespace

void showGalvoField(QWidget& form, const QJsonObject& settings, const GalvoSettingField& field)
{
    const double value = readValue(settings, field);
    QWidget* widget = form.findChild<QWidget*>(QLatin1StringView(field.widget));
    if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
        showStoredValue(*box, value);
    } else if (auto* box = qobject_cast<QSpinBox*>(widget)) {
        showStoredValue(*box, value);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setChecked(value != 0.0);
    }
}

void storeGalvoField(const QWidget& form, QJsonObject& settings, const GalvoSettingField& field)
{
    const QWidget* widget = form.findChild<QWidget*>(QLatin1StringView(field.widget));
    if (auto* box = qobject_cast<const QDoubleSpinBox*>(widget))
        writeValue(settings, field, box->value());
    else if (auto* box = qobject_cast<const QSpinBox*>(widget))
        writeValue(settings, field, box->value());
    else if (auto* check = qobject_cast<const QCheckBox*>(widget))
        writeValue(settings, field, check->isChecked() ? 1.0 : 0.0);
}

const QList<GalvoSettingField>& galvoBasicFields()
{
    using enum GalvoValue;
    static const QList<GalvoSettingField> fields = {
        {"FrameSpeed"_L1, "sbFrameSpeed", Float, 4000},
        {"MaxSpeed"_L1, "sbMaxSpeed", Float, 7000},
        {"Default_LaserOn_TC"_L1, "sbLaserOnTC", Int, 100},
        {"Default_LaserOff_TC"_L1, "sbLaserOffTC", Int, 100},
        {"Default_End_TC"_L1, "sbEndTC", Int, 100},
        {"Default_Polygon_TC"_L1, "sbPolygonTC", Int, 100},
        {"FieldOffsetX"_L1, "sbOffsetX", Float, 0},
        {"FieldOffsetY"_L1, "sbOffsetY", Float, 0},
        {"FieldAngle"_L1, "sbRotAngle", Float, 0},
        {"Default_JumpSpeed"_L1, "sbJumpSpeed", Float, 4000},
        {"Default_MinJumpDelay"_L1, "sbMinJumpDelay", Int, 200},
        {"Default_MaxJumpDelay"_L1, "sbMaxJumpDelay", Int, 400},
        {"Default_MaxJumpDistance"_L1, "sbJumpDistLimit", Float, 10},
        {"RedDotOffsetX"_L1, "sbPointerOffsetX", Float, 0},
        {"RedDotOffsetY"_L1, "sbPointerOffsetY", Float, 0},
        {"RedDotScaleX"_L1, "sbPointerScaleX", Float, 1},
        {"RedDotScaleY"_L1, "sbPointerScaleY", Float, 1},
        {"RedDotRestX"_L1, "sbPointerRestX", Float, 0},
        {"RedDotRestY"_L1, "sbPointerRestY", Float, 0},
        {"PlayCompletionSound"_L1, "cbJobFinishedSound", Bool, 0},
        {"RequireFrameBeforeStart"_L1, "cbRequireFraming", Bool, 1},
        {"Checklist"_L1, "cbChecklist", Bool, 0},
        {"SaveRotaryConfig"_L1, "cbSaveRotaryConfig", Bool, 0},
    };
    return fields;
}

const QList<GalvoSettingField>& galvoEzCad3Fields()
{
    using enum GalvoValue;
    static const QList<GalvoSettingField> fields = {
        {"Laser_PulseWidthReverse"_L1, "cbEzc3PulseWidthReverse", Bool, 0},
        {"AlwaysOpenMO"_L1, "cbEzc3AlwaysOpenMO", Bool, 0},
        {"EnableFirstOpenLaserDelay"_L1, "cbEzc3EnableFirstOpenLaserDelay", Bool, 0},
        {"LaserOnTime"_L1, "sbEzc3LaserOnTime", Int, 0},
        {"PWMOnDelay"_L1, "sbEzc3PWMOnDelay", Int, 0},
        {"LaserCoolingTime"_L1, "sbEzc3LaserCoolingTime", Float, 0},
        {"Laser_OnLagTime"_L1, "sbEzc3LaserOnLagTime", Float, 0},
        {"ScannerType"_L1, "sbEzc3ScannerType", Int, 0},
        {"EnableInPosition"_L1, "cbEzc3EnableInPosition", Bool, 0},
        {"InPositionTime"_L1, "sbEzc3InPositionTime", Int, 30},
        {"InPositionTimeLimit"_L1, "sbEzc3InPositionTimeLimit", Int, 300},
        {"PositionTolerance"_L1, "sbEzc3PositionTolerance", Float, 0.05},
        {"HardFlyEnabled"_L1, "cbEzc3HardFlyEnabled", Bool, 0},
        {"ParamIntEnHardFly"_L1, "cbEzc3ParamIntEnHardFly", IntFlag, 0},
        {"MinDistanceTriggerEnabled"_L1, "cbEzc3MinDistanceTriggerEnabled", Bool, 0},
        {"MinTimeTriggerEnabled"_L1, "cbEzc3MinTimeTriggerEnabled", Bool, 0},
        {"FlyMinTriggerDistance"_L1, "sbEzc3FlyMinTriggerDistance", Float, 5},
        {"FlyMinTriggerTime"_L1, "sbEzc3FlyMinTriggerTime", Float, 1},
        {"StepperPulseWidth"_L1, "sbEzc3StepperPulseWidth", Int, 5},
        {"CmdList_Size"_L1, "sbEzc3CmdListSize", Int, 1000},
        {"ReverseZ"_L1, "cbEzc3ReverseZ", Bool, 0},
    };
    return fields;
}

const GalvoGeometryKeys& galvoGeometryKeys(int galvo)
{
    static const GalvoGeometryKeys first{"Galvo_1_Sign"_L1, "Galvo_1_Scale"_L1, "Galvo_1_Bulge"_L1, "Galvo_1_Skew"_L1,
                                         "Galvo_1_Trapezoid"_L1};
    static const GalvoGeometryKeys second{"Galvo_2_Sign"_L1, "Galvo_2_Scale"_L1, "Galvo_2_Bulge"_L1, "Galvo_2_Skew"_L1,
                                          "Galvo_2_Trapezoid"_L1};
    return galvo == 1 ? first : second;
}
