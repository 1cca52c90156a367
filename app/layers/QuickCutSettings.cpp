#include "layers/QuickCutSettings.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "widgets/QNumEntry.h"
#include "widgets/UnitSpinBoxes.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/DifferingFields.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoEditMaterialHeight.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceCutSetting.h"
#include "base/JsonValueHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double minimalChange = 0.0001;
constexpr int grayscaleDitherMode = 9;
const char* const shownValueProperty = "quickShownValue";

enum StackPage : int { SettingsPage = 0, LinkedPage = 1 };

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// The device drives its two lasers one at a time.
bool onlyOneLaserAtOnce(const UserDevice* device)
{
    return device && readJsonOr(device->Settings, "Laser2_OnlyOneAtOnce"_L1, false);
}

void setIfDiffers(QDoubleSpinBox* box, double value)
{
    if (std::abs(box->value() - value) > minimalChange)
        showQuickValue(box, value);
    else
        box->setProperty(shownValueProperty, box->value());
}

QString subLayerTitle(int position, const SubLayer& set)
{
    const QString name = set.subname.isEmpty() ? cutTypeDisplayName(set.type) : set.subname;
    return QStringLiteral("%1 %2").arg(position + 1).arg(name);
}

} // namespace

void showQuickValue(QDoubleSpinBox* box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
    box->setProperty(shownValueProperty, box->value());
}

bool quickValueEdited(const QDoubleSpinBox* box)
{
    const QVariant shown = box->property(shownValueProperty);
    return !shown.isValid() || std::abs(shown.toDouble() - box->value()) > minimalChange;
}

QuickCutSettings::QuickCutSettings(AppContext& context, const QuickCutWidgets& widgets, SelectedLayer selected,
                                   const bool* initializing)
    : context(context), w(widgets), selected(std::move(selected)), initializing(initializing)
{
    typeIcons = {QIcon(QStringLiteral(":/res/icons/type_cut.png")), QIcon(QStringLiteral(":/res/icons/type_fill.png")),
                 QIcon(QStringLiteral(":/res/icons/type_offset_fill.png"))};
}

void QuickCutSettings::push(UndoNode* command) const
{
    context.undo().push(command);
}

const DisplayUnits& QuickCutSettings::units() const
{
    return context.machine().controlUnits();
}

CutSetting* QuickCutSettings::editable() const
{
    if (*initializing || redrawing)
        return nullptr;
    return selected();
}

SubLayer QuickCutSettings::shownSubLayer(const CutSetting& setting) const
{
    if (subLayerIndex >= 0 && subLayerIndex < setting.subLayers.size())
        return setting.subLayers[subLayerIndex];
    return setting.ConstParams();
}

bool QuickCutSettings::laser2Shown() const
{
    return w.rbLaser2->isChecked();
}

void QuickCutSettings::setMinPowerVisible(bool visible, bool enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(w.lblMinPower), static_cast<QWidget*>(w.sbMinPower)}) {
        if (widget->isVisibleTo(w.gbCutInfoBox) != visible)
            widget->setVisible(visible);
        if (widget->isEnabled() != enabled)
            widget->setEnabled(enabled);
    }
}

// A box shows its special text, a blank, at its minimum: the last layer's
// numbers (or a unit change's clamped maximum) are not taken for a layer's.
void QuickCutSettings::showNoLayerValues(bool none)
{
    const QString blank = none ? QStringLiteral(" ") : QString();
    for (QDoubleSpinBox* box : {w.sbSpeed, w.sbMinPower, w.sbMaxPower, w.sbFrequency, w.sbQPulseWidth}) {
        if (!box)
            continue;
        box->setSpecialValueText(blank);
        if (none)
            showQuickValue(box, box->minimum());
    }
    if (w.sbNumberOfPasses) {
        w.sbNumberOfPasses->setSpecialValueText(blank);
        if (none) {
            const QSignalBlocker quiet(w.sbNumberOfPasses);
            w.sbNumberOfPasses->setValue(w.sbNumberOfPasses->minimum());
        }
    }
    // The interval's entry has no special value: it is emptied, and the next
    // layer chosen writes its own.
    if (none && w.sbInterval)
        w.sbInterval->clear();
}

void QuickCutSettings::redraw(Protocol* driver, const UserDevice* device)
{
    CutSetting* setting = selected();
    bool goOn = true;
    if (setting && setting->ResolveLibraryLink()) {
        w.tabCuts->hide();
        if (const CutLibraryEntry* entry = cutLibrary().findEntry(setting->LinkPath)) {
            w.lblLinkPath->setText(tr("Linked to: ") + entry->displayTitle());
            w.stackCutInfo->setCurrentIndex(LinkedPage);
            return;
        }
        w.stackCutInfo->setCurrentIndex(SettingsPage);
    } else if (setting && setting->Effective()->subLayers.size() >= 2) {
        reloadTabs(setting->Effective());
        w.stackCutInfo->setCurrentIndex(SettingsPage);
    } else {
        w.tabCuts->hide();
        w.stackCutInfo->setCurrentIndex(SettingsPage);
        goOn = setting != nullptr;
    }
    showNoLayerValues(!setting);
    if (!goOn) {
        w.gbCutInfoBox->setEnabled(false);
        setMinPowerVisible(!driver || driver->SupportsMinPower(), w.sbMinPower->isEnabled());
        return;
    }
    w.gbCutInfoBox->setEnabled(true);
    const QColor colour = setting->layer ? setting->layer->color : QColor(Qt::black);
    w.lblCutColor->setStyleSheet(QString::asprintf("QLabel { background-color : #%02x%02x%02x; }", colour.red(),
                                                     colour.green(), colour.blue()));
    if (setting->IsTool()) {
        w.gbCutInfoBox->setEnabled(false);
        return;
    }
    redrawing = true;
    const bool driverMinPower = !driver || driver->SupportsMinPower();
    bool minVisible = driverMinPower;
    bool minEnabled = !setting->IsImage() || driverMinPower || setting->ditherMode == grayscaleDitherMode;
    SubLayer p = shownSubLayer(*setting);
    if (driver) {
        const bool power = driver->SupportsMaxPower();
        w.sbMaxPower->setVisible(power);
        w.lblMaxPower->setVisible(power);
        if (power) {
            const bool fixed = driver->SupportsDefaultPower() && p.defaultPower1;
            w.sbMaxPower->setEnabled(!fixed);
            w.lblMaxPower->setEnabled(!fixed);
            minEnabled = minEnabled && !fixed;
        } else
            minVisible = false;
    }
    setMinPowerVisible(minVisible, minEnabled);
    if (driver && driver->GetLaserCount() > 1 && (driver->GetLaserOutputMask() & 3) == 3) {
        if (onlyOneLaserAtOnce(device) || setting != lastShownLayer) {
            if (p.enableLaser1 != p.enableLaser2) {
                w.rbLaser1->setChecked(p.enableLaser1);
                w.rbLaser2->setChecked(p.enableLaser2);
            }
        }
        lastShownLayer = setting;
    }
    {
        const QSignalBlocker blocker(w.cbLaserEnabled);
        w.cbLaserEnabled->setChecked(w.rbLaser1->isChecked() ? p.enableLaser1 : p.enableLaser2);
    }
    showPowers(p);
    showSpeed(p, driver, device);
    if (w.sbNumberOfPasses->value() != p.numPasses) {
        const QSignalBlocker blocker(w.sbNumberOfPasses);
        w.sbNumberOfPasses->setValue(p.numPasses);
    }
    showInterval(p);
    if (driver && driver->IsGalvo()) {
        const double kHz = std::clamp(p.frequency / 1000.0, w.sbFrequency->minimum(), w.sbFrequency->maximum());
        setIfDiffers(w.sbFrequency, kHz);
        if (driver->SupportsPulseWidth())
            setIfDiffers(w.sbQPulseWidth, p.QPulseWidth);
    }
    redrawing = false;
}

void QuickCutSettings::showPowers(const SubLayer& p)
{
    const bool second = laser2Shown();
    setIfDiffers(w.sbMinPower, second ? p.minPower2 : p.minPower);
    setIfDiffers(w.sbMaxPower, second ? p.maxPower2 : p.maxPower);
}

void QuickCutSettings::showSpeed(const SubLayer& p, Protocol* driver, const UserDevice* device)
{
    const double factor = units().speedFactor;
    w.sbSpeed->setEnabled(!(driver && driver->SupportsDefaultSpeed() && p.defaultSpeed));
    double limit = w.sbSpeed->maximum() / factor;
    if (driver && driver->IsGalvo() && device && device->Settings.contains(QLatin1String("MaxSpeed")))
        limit = device->Settings.value(QLatin1String("MaxSpeed")).toDouble(limit);
    setIfDiffers(w.sbSpeed, std::min<double>(p.speed, limit) * factor);
}

void QuickCutSettings::showInterval(const SubLayer& p)
{
    const bool line = p.type == CutType_Cut;
    w.sbInterval->setEnabled(!line);
    w.lblInterval->setEnabled(!line);
    if (line)
        return;
    const int mode = units().mode;
    if (mode == 4 || mode == 5)
        w.sbInterval->setValue(p.interval);
    else
        w.sbInterval->setValueInUnits(p.interval, QNumEntry::Millimetres);
}

void QuickCutSettings::reloadTabs(const CutSetting* setting)
{
    if (tabMoving || tabChanging || !setting)
        return;
    QTabBar* bar = w.tabCuts;
    const QSignalBlocker blocker(bar);
    subLayerIndex = std::clamp(subLayerIndex, 0, int(setting->subLayers.size()) - 1);
    while (bar->count() > 0)
        bar->removeTab(0);
    if (setting->ConstParams().type == CutType_Image) {
        bar->hide();
        return;
    }
    for (int i = 0; i < setting->subLayers.size(); ++i) {
        const SubLayer& set = setting->subLayers[i];
        if (set.type != CutType_Cut && set.type != CutType_Scan && set.type != CutType_Offset)
            continue;
        const int tab = bar->addTab(typeIcons[size_t(set.type)], subLayerTitle(i, set));
        if (!set.suboutput)
            bar->setTabTextColor(tab, Qt::red);
    }
    bar->setShape(QTabBar::RoundedNorth);
    bar->setMovable(true);
    bar->setCurrentIndex(subLayerIndex);
    bar->show();
}

void QuickCutSettings::tabChanged(int index, Protocol* driver, const UserDevice* device)
{
    if (!tabMoving && w.sbInterval->hasFocus())
        intervalEdited();
    subLayerIndex = index;
    if (tabMoving) {
        tabMoving = false;
        return;
    }
    tabChanging = true;
    redraw(driver, device);
    tabChanging = false;
    tabMoving = false;
}

void QuickCutSettings::tabMoved(int from, int to)
{
    tabMoving = true;
    CutSetting* setting = selected();
    if (!setting || from >= setting->subLayers.size() || to >= setting->subLayers.size())
        return;
    CutSetting copy(*setting);
    copy.subLayers.move(from, to);
    for (int i = 0; i < w.tabCuts->count() && i < copy.subLayers.size(); ++i)
        w.tabCuts->setTabText(i, subLayerTitle(i, copy.subLayers[i]));
    push(new UndoReplaceCutSetting(setting, copy, false));
}

void QuickCutSettings::laserClicked(bool laser2, bool checked)
{
    CutSetting* setting = editable();
    if (!setting)
        return;
    redrawing = true;
    const SubLayer p = shownSubLayer(*setting);
    // A cleared choice shows the other laser's switch; the powers follow the
    // second laser only where it alone is on.
    const bool showsSecond = laser2 == checked;
    const bool enabledShown = showsSecond ? p.enableLaser2 : p.enableLaser1;
    const bool useSecond = laser2 ? checked : (!checked && !p.enableLaser1 && p.enableLaser2);
    {
        const QSignalBlocker blocker(w.cbLaserEnabled);
        w.cbLaserEnabled->setChecked(enabledShown);
    }
    setIfDiffers(w.sbMinPower, useSecond ? p.minPower2 : p.minPower);
    setIfDiffers(w.sbMaxPower, useSecond ? p.maxPower2 : p.maxPower);
    redrawing = false;
}

void QuickCutSettings::laserEnabledChanged(int state, const UserDevice* device)
{
    CutSetting* setting = editable();
    if (!setting)
        return;
    const bool on = state != Qt::Unchecked;
    UndoHistory& history = context.undo();
    history.beginGroup();
    const bool first = w.rbLaser1->isChecked();
    const bool second = w.rbLaser2->isChecked();
    if (first || second)
        push(new UndoChangeCutSetting(setting, first ? CutField_EnableLaser1 : CutField_EnableLaser2, on,
                                      subLayerIndex));
    if ((first || second) && on && onlyOneLaserAtOnce(device)) {
        const SubLayer p = shownSubLayer(*setting);
        if (first && p.enableLaser2)
            push(new UndoChangeCutSetting(setting, CutField_EnableLaser2, false, subLayerIndex));
        else if (second && p.enableLaser1)
            push(new UndoChangeCutSetting(setting, CutField_EnableLaser1, false, subLayerIndex));
    }
    history.endGroup();
}

double QuickCutSettings::shownSpeed() const
{
    const CutSetting* setting = selected();
    return setting ? shownSubLayer(*setting).speed : 0.0;
}

void QuickCutSettings::speedEdited()
{
    CutSetting* setting = editable();
    if (!setting || !quickValueEdited(w.sbSpeed))
        return;
    // The unit switch sets the box up anew: its number may be the stored speed's own.
    const float stored = shownSubLayer(*setting).speed;
    const float factor = units().speedFactor;
    const float speed = float(w.sbSpeed->value() / factor);
    if (speed != stored && !showsStoredValue(*w.sbSpeed, stored, factor))
        push(new UndoChangeCutSetting(setting, CutField_Speed, speed, subLayerIndex));
    w.sbSpeed->setProperty(shownValueProperty, w.sbSpeed->value());
}

void QuickCutSettings::pushPower(bool max, float value)
{
    CutSetting* setting = selected();
    const SubLayer p = shownSubLayer(*setting);
    const bool second = laser2Shown();
    const int field = max ? (second ? CutField_MaxPower2 : CutField_MaxPower)
                          : (second ? CutField_MinPower2 : CutField_MinPower);
    const float stored = max ? (second ? p.maxPower2 : p.maxPower) : (second ? p.minPower2 : p.minPower);
    if (value != stored)
        push(new UndoChangeCutSetting(setting, field, value, subLayerIndex));
    QDoubleSpinBox* box = max ? w.sbMaxPower : w.sbMinPower;
    if (std::abs(box->value() - value) > minimalChange)
        showQuickValue(box, value);
    box->setProperty(shownValueProperty, box->value());
}

void QuickCutSettings::maxPowerEdited(bool finished)
{
    CutSetting* setting = editable();
    if (!setting)
        return;
    const float value = float(w.sbMaxPower->value());
    if (quickValueEdited(w.sbMaxPower))
        pushPower(true, value);
    // Leaving the box also mends a min power above the max: it is lowered.
    const SubLayer p = shownSubLayer(*setting);
    if (finished && value < (laser2Shown() ? p.minPower2 : p.minPower))
        pushPower(false, value);
}

void QuickCutSettings::minPowerEdited(bool finished)
{
    CutSetting* setting = editable();
    if (!setting)
        return;
    const float value = float(w.sbMinPower->value());
    if (quickValueEdited(w.sbMinPower))
        pushPower(false, value);
    const SubLayer p = shownSubLayer(*setting);
    if (finished && value > (laser2Shown() ? p.maxPower2 : p.maxPower))
        pushPower(true, value);
}

void QuickCutSettings::passesEdited()
{
    CutSetting* setting = editable();
    if (setting && w.sbNumberOfPasses->value() != shownSubLayer(*setting).numPasses)
        push(new UndoChangeCutSetting(setting, CutField_NumPasses, w.sbNumberOfPasses->value(), subLayerIndex));
}

void QuickCutSettings::frequencyEdited()
{
    CutSetting* setting = editable();
    if (!setting || !quickValueEdited(w.sbFrequency))
        return;
    const float hz = float(w.sbFrequency->value() * 1000.0);
    if (int(hz) != shownSubLayer(*setting).frequency)
        push(new UndoChangeCutSetting(setting, CutField_Frequency, hz, subLayerIndex));
    w.sbFrequency->setProperty(shownValueProperty, w.sbFrequency->value());
}

void QuickCutSettings::pulseWidthEdited()
{
    CutSetting* setting = editable();
    if (!setting || !quickValueEdited(w.sbQPulseWidth))
        return;
    const float width = float(w.sbQPulseWidth->value());
    if (width != shownSubLayer(*setting).QPulseWidth)
        push(new UndoChangeCutSetting(setting, CutField_QPulseWidth, width, subLayerIndex));
    w.sbQPulseWidth->setProperty(shownValueProperty, w.sbQPulseWidth->value());
}

void QuickCutSettings::intervalEdited()
{
    CutSetting* setting = editable();
    if (!setting)
        return;
    const float interval = w.sbInterval->valueInUnits(QNumEntry::Millimetres, true);
    if (!(interval > 0.0f) || interval == shownSubLayer(*setting).interval)
        return;
    intervalEditing = true;
    UndoHistory& history = context.undo();
    if (setting->IsImage()) {
        history.beginGroup();
        history.setGroupName(tr("Set scan interval"));
        push(new UndoChangeCutSetting(setting, CutField_Interval, interval, subLayerIndex));
        push(new UndoChangeCutSetting(setting, CutField_Dpi, 25.4f / interval, 0));
        history.endGroup();
    } else
        push(new UndoChangeCutSetting(setting, CutField_Interval, interval, subLayerIndex));
    intervalEditing = false;
}

void QuickCutSettings::materialHeightEdited()
{
    ProjectDocument* document = context.document();
    if (*initializing || showingHeight || !document)
        return;
    const float factor = units().distanceFactor;
    if (showsStoredValue(*w.sbMaterialHeight, document->MaterialHeight, factor))
        return;
    const float height = float(w.sbMaterialHeight->value() / factor);
    if (height != document->MaterialHeight)
        push(new UndoEditMaterialHeight(height, document->MaterialHeight));
}

void QuickCutSettings::showMaterialHeight(double tolerance)
{
    const ProjectDocument* document = context.document();
    const double shown = document ? double(document->MaterialHeight * units().distanceFactor) : 0.0;
    if (std::abs(w.sbMaterialHeight->value() - shown) <= tolerance)
        return;
    showingHeight = true;
    w.sbMaterialHeight->setValue(shown);
    showingHeight = false;
}

void QuickCutSettings::supportHeightEdited()
{
    Preferences* preferences = context.preferences();
    const float factor = units().distanceFactor;
    if (*initializing || !preferences || showsStoredValue(*w.sbSupportHeight, preferences->supportHeight(), factor))
        return;
    preferences->setSupportHeight(float(w.sbSupportHeight->value() / factor));
}

void QuickCutSettings::applyDevice(bool galvo)
{
    QNumEntry* interval = w.sbInterval;
    if (galvo)
        interval->setRange(0.001f, 100.0f, 0.01f, 4, QNumEntry::Millimetres);
    else
        interval->setRange(0.01f, 100.0f, 0.01f, 3, QNumEntry::Millimetres);
}
