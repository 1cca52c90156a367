#include "devicesettings/SimulationSettingsTab.h"

#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"
#include "laser/framework/Protocol.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
template <typename T>
T* simBox(QWidget* tab, QLatin1StringView name)
{
    T* widget = tab->findChild<T*>(name);
    Q_ASSERT_X(widget, "SimulationSettingsTab", name.data());
    return widget;
}

// The form shows one decimal (two, three): a value travels as the box rounds it.
float simBoxValue(const QDoubleSpinBox* box)
{
    return float(box->value());
}
} // namespace

SimulationSettingsTab::SimulationSettingsTab(QWidget* tab)
    : maxSpeedX(simBox<QDoubleSpinBox>(tab, "sbMaxSpeedX"_L1))
    , maxSpeedY(simBox<QDoubleSpinBox>(tab, "sbMaxSpeedY"_L1))
    , accelX(simBox<QDoubleSpinBox>(tab, "sbAccelX"_L1))
    , accelY(simBox<QDoubleSpinBox>(tab, "sbAccelY"_L1))
    , scanAccelX(simBox<QDoubleSpinBox>(tab, "sbScanAccelX"_L1))
    , scanAccelY(simBox<QDoubleSpinBox>(tab, "sbScanAccelY"_L1))
    , rapidSpeed(simBox<QDoubleSpinBox>(tab, "sbRapidSpeed"_L1))
    , cornerTolerance(simBox<QDoubleSpinBox>(tab, "sbCornerTolerance"_L1))
    , cornerSpeed(simBox<QDoubleSpinBox>(tab, "sbCornerSpeed"_L1))
    , cutSpeedScale(simBox<QDoubleSpinBox>(tab, "sbCutSpeedScale"_L1))
    , globalSpeedScale(simBox<QDoubleSpinBox>(tab, "sbGlobalSpeedScale"_L1))
    , readButton(simBox<QPushButton>(tab, "pbReadSimParams"_L1))
    , top(tab->findChild<QLabel*>("lblSimulationInfoTop"_L1))
    , bottom(tab->findChild<QLabel*>("lblSimulationInfoBottom"_L1))
{
}

void SimulationSettingsTab::load(const QJsonObject& settings, Protocol* driver, bool galvo)
{
    MotionSimSettings sim;
    if (galvo)
        sim.initGalvo();
    sim.load(settings);
    if (!driver || !driver->CanReadMotionParams())
        readButton->hide();
    show(sim);
}

void SimulationSettingsTab::readFromController(Protocol* driver)
{
    MotionSimSettings sim;
    if (driver && driver->ReadMotionParams(sim))
        show(sim);
}

void SimulationSettingsTab::show(const MotionSimSettings& sim)
{
    showStoredValue(*maxSpeedX, sim.maxSpeed.x);
    showStoredValue(*maxSpeedY, sim.maxSpeed.y);
    showStoredValue(*accelX, sim.maxAccel.x);
    showStoredValue(*accelY, sim.maxAccel.y);
    showStoredValue(*scanAccelX, sim.scanAccel.x);
    showStoredValue(*scanAccelY, sim.scanAccel.y);
    showStoredValue(*rapidSpeed, sim.rapidSpeed);
    showStoredValue(*cornerTolerance, sim.cornerTolerance);
    showStoredValue(*cornerSpeed, sim.minCornerSpeed);
    showStoredValue(*cutSpeedScale, sim.speedFactor * 100.0);
    showStoredValue(*globalSpeedScale, sim.globalFactor * 100.0);
}

MotionSimSettings SimulationSettingsTab::values() const
{
    MotionSimSettings sim;
    sim.maxSpeed.x = simBoxValue(maxSpeedX);
    sim.maxSpeed.y = simBoxValue(maxSpeedY);
    sim.maxAccel.x = simBoxValue(accelX);
    sim.maxAccel.y = simBoxValue(accelY);
    sim.scanAccel.x = simBoxValue(scanAccelX);
    sim.scanAccel.y = simBoxValue(scanAccelY);
    sim.rapidSpeed = simBoxValue(rapidSpeed);
    sim.cornerTolerance = simBoxValue(cornerTolerance);
    sim.minCornerSpeed = simBoxValue(cornerSpeed);
    sim.speedFactor = float(cutSpeedScale->value() / 100.0);
    sim.globalFactor = float(globalSpeedScale->value() / 100.0);
    return sim;
}

void SimulationSettingsTab::saveGantry(QJsonObject& settings, bool fastWhiteScan, float fastWhiteScanSpeed) const
{
    MotionSimSettings sim = values();
    sim.fastWhiteScan = fastWhiteScan;
    sim.fastWhiteScanSpeed = fastWhiteScanSpeed;
    sim.save(settings);
}

void SimulationSettingsTab::saveGalvo(QJsonObject& settings) const
{
    const MotionSimSettings sim = values();
    const std::pair<QLatin1StringView, float> keys[] = {
        {"Sim_MaxSpeedX"_L1, sim.maxSpeed.x},         {"Sim_MaxSpeedY"_L1, sim.maxSpeed.y},
        {"Sim_MaxAccelX"_L1, sim.maxAccel.x},         {"Sim_MaxAccelY"_L1, sim.maxAccel.y},
        {"Sim_ScanAccelX"_L1, sim.scanAccel.x},       {"Sim_ScanAccelY"_L1, sim.scanAccel.y},
        {"Sim_RapidSpeed"_L1, sim.rapidSpeed},        {"Sim_CornerTolerance"_L1, sim.cornerTolerance},
        {"Sim_GlobalFactor"_L1, sim.globalFactor},    {"Sim_SpeedFactor"_L1, sim.speedFactor},
        {"Sim_MinCornerSpeed"_L1, sim.minCornerSpeed},
    };
    for (const auto& [key, value] : keys)
        writeJsonFloat(settings, key, value);
}
