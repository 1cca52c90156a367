// Opening the galvo device settings and pressing OK changes no stored number:
// every number box takes what the record holds, beyond its range too, and the
// motion model keeps the galvo's own accelerations.
#include "GalvoDeviceSettingsFixture.h"

#include "devicesettings/GalvoSettingField.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A key shown in a number box as stored × shownPerStored.
struct StoredNumberBox {
    QLatin1StringView key;
    const char* widget;
    double shownPerStored;
};

// The boxes filled by the panels and the geometry (the field tables hold the rest).
QList<StoredNumberBox> galvoPanelBoxes()
{
    QList<StoredNumberBox> boxes{
        {"Galvo_1_Scale"_L1, "sbG1_Scale", 100.0},     {"Galvo_2_Scale"_L1, "sbG2_Scale", 100.0},
        {"Laser_MinFreq"_L1, "sbMinFreq", 1.0},        {"Laser_MaxFreq"_L1, "sbMaxFreq", 1.0},
        {"Laser_TicklePulse"_L1, "sbTicklePulse", 1.0}, {"Laser_TickleFreq"_L1, "sbTickleFreq", 1.0},
        {"Laser_UV_MinPulse"_L1, "sbUVMinPulse", 1.0}, {"Laser_UV_MaxPulse"_L1, "sbUVMaxPulse", 1.0},
        {"Laser_SPI_Simmer"_L1, "sbSPISimmer", 1.0},   {"Laser_OpenMODelay"_L1, "sbOpenMODelay", 0.001},
        {"Laser_CO2FPKStart"_L1, "sbFPKStart", 1.0},   {"Laser_CO2FPKIncrement"_L1, "sbFPKIncrement", 1.0},
        {"DoneMarkDuration"_L1, "sbDoneMarkDuration", 1.0}, {"RedLightJumpDelay"_L1, "sbRedLightDelay", 1.0},
        {"ZStepsPerUnit"_L1, "sbZStepsPerUnit", 1.0},  {"ZStepsUnits"_L1, "sbZStepsUnits", 1.0},
        {"ZminSpeed"_L1, "sbZMinRate", 1.0},           {"ZmaxSpeed"_L1, "sbZMaxRate", 1.0},
        {"ZAccelTime"_L1, "sbZAccel", 1.0},            {"ZHomingSpeed"_L1, "sbZHomingRate", 1.0},
        {"ZHomingTimeout"_L1, "sbZHomeTimeout", 1.0},  {"Sim_MaxSpeedX"_L1, "sbMaxSpeedX", 1.0},
        {"Sim_MaxSpeedY"_L1, "sbMaxSpeedY", 1.0},      {"Sim_MaxAccelX"_L1, "sbAccelX", 1.0},
        {"Sim_MaxAccelY"_L1, "sbAccelY", 1.0},         {"Sim_ScanAccelX"_L1, "sbScanAccelX", 1.0},
        {"Sim_ScanAccelY"_L1, "sbScanAccelY", 1.0},    {"Sim_RapidSpeed"_L1, "sbRapidSpeed", 1.0},
        {"Sim_CornerTolerance"_L1, "sbCornerTolerance", 1.0}, {"Sim_MinCornerSpeed"_L1, "sbCornerSpeed", 1.0},
        {"Sim_SpeedFactor"_L1, "sbCutSpeedScale", 100.0}, {"Sim_GlobalFactor"_L1, "sbGlobalSpeedScale", 100.0},
    };
    return boxes;
}

// Every number box of the kind's dialog with its key.
QList<StoredNumberBox> galvoNumberBoxes(bool ezCad3)
{
    QList<StoredNumberBox> boxes = galvoPanelBoxes();
    for (int galvo : {1, 2}) {
        const GalvoGeometryKeys& keys = galvoGeometryKeys(galvo);
        const bool first = galvo == 1;
        boxes.append({keys.bulge, first ? "sbG1_Bulge" : "sbG2_Bulge", 1.0});
        boxes.append({keys.skew, first ? "sbG1_Skew" : "sbG2_Skew", 1.0});
        boxes.append({keys.trapezoid, first ? "sbG1_Trapezoid" : "sbG2_Trapezoid", 1.0});
    }
    QList<GalvoSettingField> fields = galvoBasicFields();
    if (ezCad3)
        fields += galvoEzCad3Fields();
    for (const GalvoSettingField& field : fields)
        if (field.type == GalvoValue::Float || field.type == GalvoValue::Int)
            boxes.append({field.key, field.widget, 1.0});
    return boxes;
}

} // namespace

class GalvoStoredValuesTest : public GalvoDeviceSettingsFixture
{
protected:
    // The shown value just beyond the box's range: above it or below it.
    static double beyondTheRange(const QAbstractSpinBox* box, bool above)
    {
        double minimum = 0.0;
        double maximum = 0.0;
        if (auto* whole = qobject_cast<const QSpinBox*>(box)) {
            minimum = whole->minimum();
            maximum = whole->maximum();
        } else if (auto* decimal = qobject_cast<const QDoubleSpinBox*>(box)) {
            minimum = decimal->minimum();
            maximum = decimal->maximum();
        }
        if (above)
            return std::floor(maximum) * 2.0 + 10.0;
        return minimum > 1.0 ? std::floor(minimum / 2.0) : std::ceil(minimum) - std::abs(std::ceil(minimum)) - 10.0;
    }
};

TEST_F(GalvoStoredValuesTest, OkKeepsEveryStoredNumberBeyondABoxsRange)
{
    for (const char* kind : {"JCZFiber", "EZCad 3"}) {
        const bool ezCad3 = QLatin1StringView(kind) == "EZCad 3"_L1;
        const QList<StoredNumberBox> boxes = galvoNumberBoxes(ezCad3);
        for (const bool above : {true, false}) {
            SCOPED_TRACE(std::string(kind) + (above ? " above" : " below"));
            // The ranges as the form draws them, from a record without keys.
            makeDevice(QString::fromLatin1(kind));
            open();
            QJsonObject stored;
            QList<StoredNumberBox> checked;
            for (const StoredNumberBox& box : boxes) {
                const double shown = beyondTheRange(child<QAbstractSpinBox>(box.widget), above);
                // The motion model's reader refuses a number not above 0 (its default stays).
                if (shown <= 0.0 && box.key.startsWith("Sim_"_L1))
                    continue;
                stored.insert(box.key, double(float(shown / box.shownPerStored)));
                checked.append(box);
            }
            dialog.reset();
            UserDevice& record = makeDevice(QString::fromLatin1(kind));
            record.Settings = stored;
            open();
            accept();
            for (const StoredNumberBox& box : checked)
                EXPECT_EQ(float(record.Settings.value(box.key).toDouble()), float(stored.value(box.key).toDouble()))
                    << box.key.data() << " in " << box.widget;
        }
    }
}

// The galvo's motion model, as its driver and the time estimate assume it.
TEST_F(GalvoStoredValuesTest, TheDefaultAccelerationsSurviveOk)
{
    const QLatin1StringView accelerations[] = {"Sim_MaxAccelX"_L1, "Sim_MaxAccelY"_L1, "Sim_ScanAccelX"_L1,
                                               "Sim_ScanAccelY"_L1};
    for (const bool keysStored : {false, true}) {
        SCOPED_TRACE(keysStored ? "stored" : "absent");
        UserDevice& record = makeDevice(u"KQWFiber"_s);
        if (keysStored)
            for (QLatin1StringView key : accelerations)
                record.Settings.insert(key, 1500000.0);
        open();
        for (const char* name : {"sbAccelX", "sbAccelY", "sbScanAccelX", "sbScanAccelY"}) {
            auto* box = child<QDoubleSpinBox>(name);
            EXPECT_EQ(box->value(), 1500000.0) << name;
            EXPECT_EQ(box->minimum(), 5.0) << name;
            EXPECT_EQ(box->maximum(), 2500000.0) << name;
            EXPECT_EQ(box->singleStep(), 1000.0) << name;
        }
        accept();
        for (QLatin1StringView key : accelerations)
            EXPECT_EQ(record.Settings.value(key).toDouble(), 1500000.0) << key.data();
    }
}
