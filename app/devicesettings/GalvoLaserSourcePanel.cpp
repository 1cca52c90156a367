#include "devicesettings/GalvoLaserSourcePanel.h"

#include "ui_DeviceSettingsDialog_Galvo.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/galvo/GalvoLaserSources.h"
#include "laser/galvo/JczLayerLimits.h"

#include <QDoubleSpinBox>

#include <algorithm>

using namespace Qt::StringLiterals;
using deviceSettingKeys::storedOrDriverDefault;

namespace {

// The laser type numbers of the two numberings.
struct LaserTypes {
    int fiber, uv, co2, spi, pwmSecond;
};
constexpr LaserTypes ownTypes{1, 2, 0, 3, 2};
constexpr LaserTypes ezCad3Types{2, 1, 0, 3, 6};

// The fibre models whose Q-pulse width JCZ and Kqw boards set ("JPT", "IPG_YLPM").
constexpr int jptModel = 1;
constexpr int ylpmModel = 3;

constexpr float usPerMs = 1000.0f;
// The frequency boxes' own lowest (kHz), for the kinds whose boards take any.
constexpr double formMinimumKHz = 0.01;

// Selects the item holding the stored number; without one, shows no item and
// answers the number, to be written back unless the user picks an item.
std::optional<int> selectStored(QComboBox& box, int stored)
{
    const int index = box.findData(stored);
    box.setCurrentIndex(index);
    if (index < 0)
        return stored;
    return std::nullopt;
}

void enable(std::initializer_list<QWidget*> widgets, bool on)
{
    for (QWidget* widget : widgets)
        widget->setEnabled(on);
}

} // namespace

GalvoLaserSourcePanel::GalvoLaserSourcePanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope,
                                             QObject* parent)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
{
    connect(ui.cbLaserType, &QComboBox::currentIndexChanged, this, &GalvoLaserSourcePanel::laserTypeChanged);
    connect(ui.cbFiberType, &QComboBox::currentIndexChanged, this, &GalvoLaserSourcePanel::fiberTypeChanged);
    connect(ui.cbEnablePWM, &QCheckBox::stateChanged, this, [this](int state) { pwmChanged(state != Qt::Unchecked); });
}

bool GalvoLaserSourcePanel::ezCad3() const
{
    return scope.device && scope.device->Name == "EZCad 3"_L1;
}

bool GalvoLaserSourcePanel::qPulseModel(int index) const
{
    if (ezCad3())
        return true;
    const int model = ui.cbFiberType->itemData(index).toInt();
    return index >= 0 && (model == jptModel || model == ylpmModel);
}

void GalvoLaserSourcePanel::laserTypeChanged(int type)
{
    const LaserTypes& t = ezCad3() ? ezCad3Types : ownTypes;
    const bool fiber = type == t.fiber;
    const bool uv = type == t.uv;
    const bool co2 = type == t.co2;
    const bool spi = type == t.spi;
    ui.cbFiberType->setEnabled(fiber);
    ui.cbEnableQPulseWidth->setEnabled(fiber && qPulseModel(ui.cbFiberType->currentIndex()));
    enable({ui.lblOpenMODelay, ui.sbOpenMODelay, ui.cbEnableOnDemand}, fiber);
    enable({ui.cbEnablePWM, ui.cbEnableTickle, ui.lblTickleFreq, ui.lblTicklePulse, ui.sbTickleFreq, ui.sbTicklePulse,
            ui.cbEnableFPK, ui.lblFPKStart, ui.sbFPKStart, ui.lblFPKIncrement, ui.sbFPKIncrement},
           uv || co2);
    ui.cbEnableAnalogOut->setEnabled(co2);
    enable({ui.lblUVMinPulse, ui.lblUVMaxPulse, ui.sbUVMinPulse, ui.sbUVMaxPulse}, uv);
    enable({ui.lblSPISimmer, ui.sbSPISimmer}, spi);
    offerBoardFrequencies(type);
}

// The frequency range starts where the board's period word ends (JCZ); a
// stored value below it is still shown as stored (showStoredValue).
void GalvoLaserSourcePanel::offerBoardFrequencies(int type)
{
    const double lowest = std::max(formMinimumKHz, galvoLowestFrequencyKHz(scope.device->Name, type, ui.sbMinFreq->decimals()));
    for (QDoubleSpinBox* box : {ui.sbMinFreq, ui.sbMaxFreq})
        box->setMinimum(lowest);
}

void GalvoLaserSourcePanel::fiberTypeChanged(int index)
{
    ui.cbEnableQPulseWidth->setEnabled(qPulseModel(index));
}

void GalvoLaserSourcePanel::pwmChanged(bool on)
{
    enable({ui.lblMinFreq, ui.lblMaxFreq, ui.sbMinFreq, ui.sbMaxFreq}, on);
}

bool GalvoLaserSourcePanel::usesPwm(int type) const
{
    const LaserTypes& t = ezCad3() ? ezCad3Types : ownTypes;
    return type == t.co2 || type == t.pwmSecond;
}

void GalvoLaserSourcePanel::fill()
{
    fillFiberTypes();
    fillLaserTypes();
    fillValues();
}

// The offered models in number order, and the stored one when it is known
// but not offered (an imported configuration may name it).
void GalvoLaserSourcePanel::fillFiberTypes()
{
    const bool ez3 = ezCad3();
    const QMap<int, QString>& names = ez3 ? galvolaser::ezcad3FiberSourceNames() : galvolaser::fiberSourceNames();
    const QMap<int, bool>& offered =
        ez3 ? galvolaser::ezcad3FiberSourceSupported() : galvolaser::fiberSourceSupported();
    const int stored = storedOrDriverDefault<int>(scope, "Laser_FiberType"_L1);
    QComboBox& box = *ui.cbFiberType;
    box.clear();
    for (auto it = names.begin(); it != names.end(); ++it)
        if (offered.value(it.key()) || it.key() == stored)
            box.addItem(it.value(), it.key());
    keptFiberType = selectStored(box, stored);
    if (!keptFiberType)
        fiberTypeChanged(box.currentIndex());
}

void GalvoLaserSourcePanel::fillLaserTypes()
{
    const QMap<int, QString>& names = ezCad3() ? galvolaser::ezcad3LaserKindNames() : galvolaser::laserTypeNames();
    QComboBox& box = *ui.cbLaserType;
    box.clear();
    for (auto it = names.begin(); it != names.end(); ++it)
        box.addItem(it.value(), it.key());
    const int stored = storedOrDriverDefault<int>(scope, "Laser_Type"_L1);
    keptLaserType = selectStored(box, stored);
    if (!keptLaserType)
        laserTypeChanged(box.currentIndex());
}

void GalvoLaserSourcePanel::fillValues()
{
    const auto number = [this](QLatin1StringView key) { return storedOrDriverDefault<float>(scope, key); };
    const auto flag = [this](QLatin1StringView key) { return storedOrDriverDefault<bool>(scope, key); };
    showStoredValue(*ui.sbMinFreq, number("Laser_MinFreq"_L1));
    showStoredValue(*ui.sbMaxFreq, number("Laser_MaxFreq"_L1));
    const bool pwm = flag("Laser_PWMEnabled"_L1);
    ui.cbEnablePWM->setChecked(pwm);
    showStoredValue(*ui.sbTicklePulse, number("Laser_TicklePulse"_L1));
    showStoredValue(*ui.sbTickleFreq, number("Laser_TickleFreq"_L1));
    if (scope.device->Name == "KQWFiber"_L1) {
        ui.cbEnableAnalogOut->setChecked(flag("Laser_AnalogEnabled"_L1));
    } else {
        ui.cbEnableAnalogOut->setEnabled(false);
        ui.cbEnableAnalogOut->hide();
    }
    ui.cbEnableTickle->setChecked(flag("Laser_TickleEnable"_L1));
    ui.cbEnableOnDemand->setChecked(flag("Laser_OscillatorOnDemand"_L1));
    ui.cbEnableQPulseWidth->setChecked(flag("Laser_QPulseWidthEnabled"_L1));
    showStoredValue(*ui.sbUVMinPulse, number("Laser_UV_MinPulse"_L1));
    showStoredValue(*ui.sbUVMaxPulse, number("Laser_UV_MaxPulse"_L1));
    showStoredValue(*ui.sbSPISimmer, number("Laser_SPI_Simmer"_L1));
    const int type = storedOrDriverDefault<int>(scope, "Laser_Type"_L1);
    pwmChanged(!usesPwm(type) || pwm);
    showStoredValue(*ui.sbOpenMODelay, number("Laser_OpenMODelay"_L1) / usPerMs);
    ui.cbEnableFPK->setChecked(flag("Laser_CO2FPKEnable"_L1));
    showStoredValue(*ui.sbFPKStart, number("Laser_CO2FPKStart"_L1));
    showStoredValue(*ui.sbFPKIncrement, number("Laser_CO2FPKIncrement"_L1));
}

void GalvoLaserSourcePanel::commit()
{
    QJsonObject& s = scope.device->Settings;
    const int typeIndex = ui.cbLaserType->currentIndex();
    writeJsonInt(s, "Laser_Type"_L1, typeIndex < 0 && keptLaserType ? *keptLaserType : typeIndex);
    const QComboBox& fiber = *ui.cbFiberType;
    int model = fiber.count() > 0 ? fiber.currentData().toInt() : 0;
    if (fiber.currentIndex() < 0 && keptFiberType)
        model = *keptFiberType;
    writeJsonInt(s, "Laser_FiberType"_L1, model);
    writeJsonFloat(s, "Laser_MinFreq"_L1, float(ui.sbMinFreq->value()));
    writeJsonFloat(s, "Laser_MaxFreq"_L1, float(ui.sbMaxFreq->value()));
    writeJsonBool(s, "Laser_PWMEnabled"_L1, ui.cbEnablePWM->isChecked());
    writeJsonBool(s, "Laser_AnalogEnabled"_L1, ui.cbEnableAnalogOut->isChecked());
    writeJsonBool(s, "Laser_TickleEnable"_L1, ui.cbEnableTickle->isChecked());
    writeJsonFloat(s, "Laser_TicklePulse"_L1, float(ui.sbTicklePulse->value()));
    writeJsonFloat(s, "Laser_TickleFreq"_L1, float(ui.sbTickleFreq->value()));
    writeJsonBool(s, "Laser_QPulseWidthEnabled"_L1,
                  ui.cbEnableQPulseWidth->isChecked() && ui.cbEnableQPulseWidth->isEnabled());
    writeJsonBool(s, "Laser_OscillatorOnDemand"_L1, ui.cbEnableOnDemand->isChecked());
    writeJsonFloat(s, "Laser_OpenMODelay"_L1, float(ui.sbOpenMODelay->value()) * usPerMs);
    writeJsonBool(s, "Laser_CO2FPKEnable"_L1, ui.cbEnableFPK->isChecked());
    writeJsonFloat(s, "Laser_CO2FPKStart"_L1, float(ui.sbFPKStart->value()));
    writeJsonFloat(s, "Laser_CO2FPKIncrement"_L1, float(ui.sbFPKIncrement->value()));
    writeJsonFloat(s, "Laser_UV_MinPulse"_L1, float(ui.sbUVMinPulse->value()));
    writeJsonFloat(s, "Laser_UV_MaxPulse"_L1, float(ui.sbUVMaxPulse->value()));
    writeJsonFloat(s, "Laser_SPI_Simmer"_L1, float(ui.sbSPISimmer->value()));
}
