#include "devicesettings/GalvoSettingField.h"

#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QJsonValue>
#include <QSpinBox>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

double defaultOf(const GalvoSettingField& field, const QJsonObject& driverDefaults)
{
    if (field.ownDefault)
        return *field.ownDefault;
    const QJsonValue value = driverDefaults.value(field.key);
    return value.isBool() ? (value.toBool() ? 1.0 : 0.0) : value.toDouble();
}

double readValue(const QJsonObject& settings, const GalvoSettingField& field, double fallback)
{
    switch (field.type) {
    case GalvoValue::Float:
        return readJsonOr(settings, field.key, float(fallback));
    case GalvoValue::Int:
    case GalvoValue::IntFlag:
        return readJsonOr(settings, field.key, int(fallback));
    case GalvoValue::Bool:
        return readJsonOr(settings, field.key, fallback != 0.0) ? 1.0 : 0.0;
    }
    return fallback;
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

void showGalvoField(QWidget& form, const QJsonObject& settings, const QJsonObject& driverDefaults,
                    const GalvoSettingField& field)
{
    const double value = readValue(settings, field, defaultOf(field, driverDefaults));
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
    // The driver's keys, then the job options, which no driver reads.
    static const QList<GalvoSettingField> fields = {
        {"FrameSpeed"_L1, "sbFrameSpeed", Float},
        {"MaxSpeed"_L1, "sbMaxSpeed", Float},
        {"Default_LaserOn_TC"_L1, "sbLaserOnTC", Int},
        {"Default_LaserOff_TC"_L1, "sbLaserOffTC", Int},
        {"Default_End_TC"_L1, "sbEndTC", Int},
        {"Default_Polygon_TC"_L1, "sbPolygonTC", Int},
        {"FieldOffsetX"_L1, "sbOffsetX", Float},
        {"FieldOffsetY"_L1, "sbOffsetY", Float},
        {"FieldAngle"_L1, "sbRotAngle", Float},
        {"Default_JumpSpeed"_L1, "sbJumpSpeed", Float},
        {"Default_MinJumpDelay"_L1, "sbMinJumpDelay", Int},
        {"Default_MaxJumpDelay"_L1, "sbMaxJumpDelay", Int},
        {"Default_MaxJumpDistance"_L1, "sbJumpDistLimit", Float},
        {"RedDotOffsetX"_L1, "sbPointerOffsetX", Float},
        {"RedDotOffsetY"_L1, "sbPointerOffsetY", Float},
        {"RedDotScaleX"_L1, "sbPointerScaleX", Float},
        {"RedDotScaleY"_L1, "sbPointerScaleY", Float},
        {"RedDotRestX"_L1, "sbPointerRestX", Float},
        {"RedDotRestY"_L1, "sbPointerRestY", Float},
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
        {"Laser_PulseWidthReverse"_L1, "cbEzc3PulseWidthReverse", Bool},
        {"AlwaysOpenMO"_L1, "cbEzc3AlwaysOpenMO", Bool},
        {"EnableFirstOpenLaserDelay"_L1, "cbEzc3EnableFirstOpenLaserDelay", Bool},
        {"LaserOnTime"_L1, "sbEzc3LaserOnTime", Int},
        {"PWMOnDelay"_L1, "sbEzc3PWMOnDelay", Int},
        {"LaserCoolingTime"_L1, "sbEzc3LaserCoolingTime", Float},
        {"Laser_OnLagTime"_L1, "sbEzc3LaserOnLagTime", Float},
        {"ScannerType"_L1, "sbEzc3ScannerType", Int},
        {"EnableInPosition"_L1, "cbEzc3EnableInPosition", Bool},
        {"InPositionTime"_L1, "sbEzc3InPositionTime", Int},
        {"InPositionTimeLimit"_L1, "sbEzc3InPositionTimeLimit", Int},
        {"PositionTolerance"_L1, "sbEzc3PositionTolerance", Float},
        {"HardFlyEnabled"_L1, "cbEzc3HardFlyEnabled", Bool},
        {"ParamIntEnHardFly"_L1, "cbEzc3ParamIntEnHardFly", IntFlag},
        {"MinDistanceTriggerEnabled"_L1, "cbEzc3MinDistanceTriggerEnabled", Bool},
        {"MinTimeTriggerEnabled"_L1, "cbEzc3MinTimeTriggerEnabled", Bool},
        {"FlyMinTriggerDistance"_L1, "sbEzc3FlyMinTriggerDistance", Float},
        {"FlyMinTriggerTime"_L1, "sbEzc3FlyMinTriggerTime", Float},
        {"StepperPulseWidth"_L1, "sbEzc3StepperPulseWidth", Int},
        {"CmdList_Size"_L1, "sbEzc3CmdListSize", Int},
        {"ReverseZ"_L1, "cbEzc3ReverseZ", Bool},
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
