#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "AppStartupRecord.h"
#include "prefs/Preferences.h"
#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "image/DitherMode.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/Protocol.h"
#include "messages/MessageBoxes.h"
#include "theme/Core_Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

namespace {
constexpr int paletteWidth = 44;
constexpr int dialogMaxWidth = 500;
// Dither modes whose dots a lens can resolve more finely.
constexpr int fineDpiLimit = 1000;
constexpr int dpiLimit = 600;

bool allowsFineDpi(int ditherMode)
{
    return ditherMode == Dither_Threshold || ditherMode == Dither_Newsprint || ditherMode == Dither_Halftone;
}
} // namespace

CutSettingEdit::CutSettingEdit(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CutSettingEdit>())
    , units(controlUnits())
    , tabPreview(this, units)
    , updating(tabPreview.updating)
    , remover(this)
{
    ui->setupUi(this);
    tabPreview.setControls({ui->grp_Tabs, ui->rbTabsAuto, ui->rbTabsManual, ui->rbTabUseSpacing, ui->rbTabUseCount,
                            ui->sbTabSize, ui->sbTabSpacing, ui->sbTabCount, ui->sbTabCountMax, ui->cbTabsLimitMax,
                            ui->cbSkipInner, ui->lblMinTabs});
    if (beginnerMode())
        setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), tr("Beginner Mode")));
    groupTooltips = {ui->rbIndependent->toolTip(), ui->rbMergeGroups->toolTip(), ui->rbMergeAll->toolTip()};
    lockable = {ui->swTypePane,      ui->rbLaser1,          ui->rbLaser2,
                ui->sbSpeed,         ui->cbDefaultSpeed,    ui->sbMaxPower,
                ui->sbMaxPower_L2,   ui->cbAirAssist,       ui->cbAutoAirAssist,
                ui->sbMinPower,      ui->sbMinPower_L2,     ui->cbAirAssistPowerOverride,
                ui->swPowerMode,     ui->cbCutMode,         ui->sbAirAssistPower,
                ui->tabCuts,         ui->btnAddSubLayer,    ui->btnCloneSubLayer,
                ui->btnRemoveSubLayer, ui->lblSubLayerName, ui->txtSubLayerName,
                ui->cbSubOutput,     ui->sbPulseFrequency,  ui->sbQPulseWidth};
    typeIcons = {QIcon(QStringLiteral(":/res/icons/type_cut.png")), QIcon(QStringLiteral(":/res/icons/type_fill.png")),
                 QIcon(QStringLiteral(":/res/icons/type_offset_fill.png"))};
    connect(ui->tabCuts, &QTabBar::tabMoved, this, &CutSettingEdit::on_tabMoved);
    for (int mode = 0; mode < ui->cbImgMode->count(); ++mode)
        ui->cbImgMode->setItemData(mode, ditherModeHelpText(mode), Qt::ToolTipRole);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

CutSettingEdit::~CutSettingEdit() = default;

// ---- Loading ----

void CutSettingEdit::loadLayers(const QList<CutSetting*>& layers, int firstRow, Protocol* currentDriver,
                                ProjectDocument* document)
{
    standAlone = false;
    edited.clear();
    live.clear();
    for (CutSetting* layer : layers) {
        edited.append(*layer);
        edited.last().clearTabsRequest = false;
        live.append(layer);
    }
    row = (firstRow >= 0 && firstRow < edited.size()) ? firstRow : 0;
    tabPreview.setLiveLayers(live, document);
    tabPreview.setCurrentRow(row);
    if (!edited.isEmpty())
        loadLayerIntoWorking(edited.at(row));
    driver = currentDriver;
    fillPalette();
    fillForm();
    updateTabPreview();
}

void CutSettingEdit::loadCutSetting(CutSetting* setting, Protocol* currentDriver)
{
    standAlone = true;
    working.Assign(*setting);
    working.clearTabsRequest = false;
    edited = {working};
    // The setting is no layer of the canvas: nothing to preview.
    live = {setting};
    tabPreview.setLiveLayers({}, nullptr);
    row = 0;
    driver = currentDriver;
    fillPalette();
    ui->lwPalette->hide();
    fillForm();
}

void CutSettingEdit::loadLayerIntoWorking(const CutSetting& layer)
{
    // A linked layer shows the entry's values under its own name and colour.
    CutSetting copy(layer);
    if (copy.ResolveLibraryLink() && copy.linkedEntry) {
        copy.CopyFields(copy.linkedEntry->settings, -1);
        copy.LinkPath = layer.LinkPath;
    }
    // Let go of the previous layer's record so that Assign takes this one's.
    working.setLayer(nullptr);
    working.Assign(copy);
}

void CutSettingEdit::fillPalette()
{
    const bool wasUpdating = std::exchange(updating, true);
    QListWidget* list = ui->lwPalette;
    list->clear();
    list->setFixedWidth(paletteWidth);
    const int iconWidth = int((paletteWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent)) * 0.85);
    const QSize iconSize(iconWidth, int(iconWidth / 1.5));
    list->setIconSize(iconSize);
    for (int index = 0; index < edited.size(); ++index) {
        const CutSetting& layer = edited.at(index);
        // A swatch of the layer's colour identifies the row.
        QPixmap swatch(iconSize);
        swatch.fill(layer.layer && layer.layer->color.isValid() ? layer.layer->color : QColor(Qt::gray));
        auto* item = new QListWidgetItem(QIcon(swatch), QString(), list);
        item->setData(Qt::UserRole, index);
        item->setToolTip(layer.name);
    }
    list->setCurrentRow(row);
    updating = wasUpdating;
}

bool CutSettingEdit::isLinked()
{
    return !standAlone && working.ResolveLibraryLink();
}

bool CutSettingEdit::isImageLayer() const
{
    return working.ConstParams().type == CutType_Image;
}

// ---- Dialog ----

void CutSettingEdit::done(int result)
{
    if (result != Accepted)
        tabPreview.undoLiveSteps();
    if (result != Accepted || !isImageLayer()) {
        QDialog::done(result);
        return;
    }
    const int dpi = ui->sbImgDPI->value();
    const int limit = beginnerMode() || !allowsFineDpi(ui->cbImgMode->currentIndex()) ? dpiLimit : fineDpiLimit;
    if (dpi > limit
        && !ask(QuestionKind::Warning, tr("Setting sanity check"),
                tr("Your DPI setting is over %1, and very few lasers are physically capable of this.\n"
                   "500 DPI is the highest most CO2 lasers are able to achieve without customized lenses.\n"
                   "Did you intend to set it this high?")
                    .arg(limit)))
        return;
    QDialog::done(result);
}

void CutSettingEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("CutSettings"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CutSettingEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QSize hint = sizeHint();
    resize(std::min(hint.width(), dialogMaxWidth), hint.height());
    ui->tabCuts->setMinimumHeight(ui->tabCuts->sizeHint().height());
}

bool CutSettingEdit::ask(QuestionKind kind, const QString& title, const QString& text)
{
    return tabPreview.ask(kind, title, text);
}

bool CutSettingEdit::beginnerMode() const
{
    const Preferences* preferences = globalPreferences();
    return preferences && preferences->SimpleMode;
}

bool CutSettingEdit::deviceFlag(const QString& key) const
{
    const UserDevice* device = appStartupRecord().device;
    return device && readSettingBool(device->Settings, key, false);
}

// A second laser the layer can choose: the driver drives two and they are not
// switched as one.
bool CutSettingEdit::hasSecondLaser() const
{
    return driver && driver->GetLaserCount() > 1 && driver->GetLaserOutputMask() != 1;
}

bool CutSettingEdit::secondLaserUsable() const
{
    return driver && driver->GetLaserCount() > 1 && driver->GetLaserOutputMask() > 1;
}

// ---- Value boxes ----

void CutSettingEdit::showValue(QDoubleSpinBox* box, double value)
{
    box->setValue(value);
    box->setProperty(shownValueProperty, box->value());
}

void CutSettingEdit::showValue(QSpinBox* box, int value)
{
    box->setValue(value);
    box->setProperty(shownValueProperty, double(box->value()));
}

bool CutSettingEdit::userChanged(const QObject* control, double value)
{
    const QVariant shown = control->property(shownValueProperty);
    return !shown.isValid() || shown.toDouble() != value;
}

void CutSettingEdit::take(const QDoubleSpinBox* box, float& field, double factor) const
{
    if (userChanged(box, box->value()))
        field = float(box->value() / factor);
}

void CutSettingEdit::take(const QSpinBox* box, int& field) const
{
    if (userChanged(box, box->value()))
        field = box->value();
}

void CutSettingEdit::take(const QSpinBox* box, float& field) const
{
    if (userChanged(box, box->value()))
        field = float(box->value());
}

double CutSettingEdit::distanceFactor() const
{
    return units.distanceFactor;
}

// Line intervals show in millimetres in the modes that mix inches and mm/s.
double CutSettingEdit::intervalFactor() const
{
    const int mode = units.mode;
    return mode == 4 || mode == 5 ? 1.0 : distanceFactor();
}

double CutSettingEdit::speedFactor() const
{
    return units.speedFactor;
}

// ---- Coupled boxes ----

void CutSettingEdit::setInterval(double mm)
{
    const bool wasUpdating = std::exchange(updating, true);
    ui->sbInterval->setValue(mm * intervalFactor());
    updating = wasUpdating;
}

void CutSettingEdit::setImageIntervalFromDpi(int dpi)
{
    if (dpi <= 0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    ui->sbImgInterval->setValue(25.4 / dpi * intervalFactor());
    updating = wasUpdating;
}

void CutSettingEdit::on_sbLinesPerInch_valueChanged(double value)
{
    if (updating || value <= 0.0)
        return;
    setInterval(25.4 / value);
}

void CutSettingEdit::on_sbInterval_valueChanged(double value)
{
    if (updating)
        return;
    const double mm = value / intervalFactor();
    if (mm <= 0.0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    ui->sbLinesPerInch->setValue(25.4 / mm);
    updating = wasUpdating;
}

void CutSettingEdit::on_sbImgDPI_valueChanged(int dpi)
{
    if (updating)
        return;
    setImageIntervalFromDpi(dpi);
}

void CutSettingEdit::on_sbImgInterval_valueChanged(double value)
{
    if (updating)
        return;
    const double mm = value / intervalFactor();
    if (mm <= 0.0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    ui->sbImgDPI->setValue(int(std::lround(25.4 / mm)));
    updating = wasUpdating;
}

void CutSettingEdit::commitMinMax(QDoubleSpinBox* changedBox, QDoubleSpinBox* other, bool changedIsMax)
{
    const double value = changedBox->value();
    if (changedIsMax ? value < other->value() : value > other->value())
        other->setValue(value);
}

void CutSettingEdit::on_sbMaxPower_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMaxPower, ui->sbMinPower, true);
}

void CutSettingEdit::on_sbMinPower_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMinPower, ui->sbMaxPower, false);
}

void CutSettingEdit::on_sbMaxPower_L2_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMaxPower_L2, ui->sbMinPower_L2, true);
}

void CutSettingEdit::on_sbMinPower_L2_editingFinished()
{
    if (!updating)
        commitMinMax(ui->sbMinPower_L2, ui->sbMaxPower_L2, false);
}

// ---- Direction labels ----

namespace {
QString zDirectionText(double value)
{
    if (value < 0)
        return QCoreApplication::translate("CutSettingEdit", "Out", "Z axis (vertical) offset is out of material");
    if (value > 0)
        return QCoreApplication::translate("CutSettingEdit", "In", "Z axis (vertical) offset is into material");
    return QCoreApplication::translate("CutSettingEdit", "(none)", "no Z offset");
}
} // namespace

void CutSettingEdit::on_sbKerf_valueChanged(double value)
{
    if (value < 0)
        ui->lblKerfDir->setText(tr("Inward", "kerf offset inward toward shape"));
    else if (value > 0)
        ui->lblKerfDir->setText(tr("Outward", "kerf offset outward from shape"));
    else
        ui->lblKerfDir->setText(tr("(off)", "no kerf offset"));
}

void CutSettingEdit::on_sbZOffset_valueChanged(double value)
{
    ui->lblZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZOffset_Scan_valueChanged(double value)
{
    ui->lblScanZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZOffset_Img_valueChanged(double value)
{
    ui->lblImgZOffsetDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZPassStep_valueChanged(double value)
{
    ui->lblZStepDir->setText(zDirectionText(value));
}

void CutSettingEdit::on_sbZPassStep_Scan_valueChanged(double value)
{
    ui->lblScanZStepDir->setText(zDirectionText(value));
}

// ---- Enable rules of single controls ----

void CutSettingEdit::on_cbOverscan_clicked(bool on)
{
    ui->sbOverscan->setEnabled(on);
    updateOverscanLabels();
}

void CutSettingEdit::on_cbOverscan_Image_clicked(bool on)
{
    ui->sbOverscan_Image->setEnabled(on);
    updateOverscanLabels();
}

// Dot mode and perforation exclude each other; each enables its own boxes.
void CutSettingEdit::applyExclusiveOption(bool on, const std::array<QWidget*, 2>& own, QCheckBox* other,
                                          const std::array<QWidget*, 2>& othersBoxes)
{
    for (QWidget* widget : own)
        widget->setEnabled(on);
    if (!on)
        return;
    other->setChecked(false);
    for (QWidget* widget : othersBoxes)
        widget->setEnabled(false);
}

void CutSettingEdit::on_cbPerforationMode_clicked(bool on)
{
    applyExclusiveOption(on, {ui->sbPerfCut, ui->sbPerfSkip}, ui->cbDotMode, {ui->sbDotTime, ui->sbDotSpacing});
}

void CutSettingEdit::on_cbDotMode_clicked(bool on)
{
    applyExclusiveOption(on, {ui->sbDotTime, ui->sbDotSpacing}, ui->cbPerforationMode, {ui->sbPerfCut, ui->sbPerfSkip});
}

void CutSettingEdit::on_cbAirAssistPowerOverride_stateChanged(int state)
{
    ui->lblAirAssistPower->setEnabled(state == Qt::Checked);
    ui->sbAirAssistPower->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbAirAssist_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->cbAutoAirAssist->setEnabled(on);
    ui->cbAirAssistPowerOverride->setEnabled(on);
    const bool power = on && ui->cbAirAssistPowerOverride->isChecked();
    ui->lblAirAssistPower->setEnabled(power);
    ui->sbAirAssistPower->setEnabled(power);
}

void CutSettingEdit::on_cbLeadIn_clicked()
{
    applyLeadRule();
}

void CutSettingEdit::on_cbLeadOut_clicked()
{
    applyLeadRule();
}

void CutSettingEdit::applyLeadRule()
{
    const bool on = ui->cbLeadIn->isChecked() || ui->cbLeadOut->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbLeadAngle), static_cast<QWidget*>(ui->sbLeadLength),
                            static_cast<QWidget*>(ui->rbLeadArc), static_cast<QWidget*>(ui->rbLeadLine)})
        widget->setEnabled(on);
}

void CutSettingEdit::on_sbRampLength_valueChanged(double value)
{
    ui->cbRampOuter->setEnabled(value != 0.0);
}

void CutSettingEdit::on_cbDefaultSpeed_stateChanged(int state)
{
    if (driver && driver->SupportsDefaultSpeed())
        ui->sbSpeed->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbDefaultPower_stateChanged(int state)
{
    if (!driver || !driver->SupportsDefaultPower())
        return;
    ui->sbMinPower->setEnabled(state != Qt::Checked);
    ui->sbMaxPower->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbDefaultPower_L2_stateChanged(int state)
{
    if (!driver || !driver->SupportsDefaultPower())
        return;
    ui->sbMinPower_L2->setEnabled(state != Qt::Checked);
    ui->sbMaxPower_L2->setEnabled(state != Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_stateChanged(int state)
{
    ui->sbFrequency->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_Scan_stateChanged(int state)
{
    ui->sbFrequency_Scan->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbOverrideFrequency_Img_stateChanged(int state)
{
    ui->sbFrequency_Img->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbFloodFill_stateChanged(int state)
{
    applyFloodFillRule(state == Qt::Checked);
}

void CutSettingEdit::applyFloodFillRule(bool floodFill)
{
    const std::array<QRadioButton*, 3> buttons = {ui->rbIndependent, ui->rbMergeGroups, ui->rbMergeAll};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setEnabled(!floodFill);
        buttons[i]->setToolTip(floodFill ? tr("To change fill grouping, disable Flood Fill in the Advanced tab")
                                         : groupTooltips[i]);
    }
}

void CutSettingEdit::on_cbDotSizeCorrection_Img_stateChanged(int state)
{
    ui->sbDotSize_Img->setEnabled(state == Qt::Checked);
}

void CutSettingEdit::on_cbCutThroughStart_clicked(bool on)
{
    applyCutThroughRule(on, ui->label_startPause, ui->sbStartPause);
}

void CutSettingEdit::on_cbCutThroughEnd_clicked(bool on)
{
    applyCutThroughRule(on, ui->label_endPause, ui->sbEndPause);
}

// Without pauses of their own the pause boxes serve cut-through only; the
// power box serves either end.
void CutSettingEdit::applyCutThroughRule(bool on, QWidget* pauseLabel, QWidget* pauseBox)
{
    if (driver && driver->SupportsCutThrough() && !driver->SupportsStartEndPause()) {
        pauseLabel->setEnabled(on);
        pauseBox->setEnabled(on);
    }
    const bool power = ui->cbCutThroughStart->isChecked() || ui->cbCutThroughEnd->isChecked();
    ui->label_throughPower->setEnabled(power);
    ui->sbThroughPower->setEnabled(power);
}

void CutSettingEdit::applyCutThroughRules()
{
    on_cbCutThroughStart_clicked(ui->cbCutThroughStart->isChecked());
    on_cbCutThroughEnd_clicked(ui->cbCutThroughEnd->isChecked());
}

void CutSettingEdit::on_cbImgMode_currentIndexChanged(int mode)
{
    applyDitherModeRules(mode);
}

void CutSettingEdit::applyDitherModeRules(int mode)
{
    ui->cbImgMode->setToolTip(ditherModeHelpText(mode));
    redrawDitherPreview();
    const bool threshold = mode == Dither_Threshold;
    ui->lblRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    ui->sbRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    if (driver && !driver->SupportsMinPower()) {
        const bool grayscale = mode == Dither_Grayscale;
        ui->lblMinPower->setEnabled(grayscale);
        ui->sbMinPower->setEnabled(grayscale);
    }
}

void CutSettingEdit::on_cbPassThrough_clicked(bool on)
{
    applyPassThroughRule(on);
}

void CutSettingEdit::applyPassThroughRule(bool on)
{
    const std::array<QRadioButton*, 3> grouping = {ui->rbIndependent_Image, ui->rbMergeGroups_Image,
                                                   ui->rbMergeAll_Image};
    if (on) {
        ui->cbImgMode->setCurrentIndex(Dither_Threshold);
        ui->cbImgMode->setEnabled(false);
        ui->sbImgDPI->setEnabled(false);
        ui->sbImgInterval->setEnabled(false);
        ui->sbRampLength_Image->setEnabled(false);
        const int angle = ui->sbImgAngle->value();
        if (angle % 90 != 0)
            ui->sbImgAngle->setValue((angle + 45) / 90 * 90);
    } else {
        ui->cbImgMode->setEnabled(true);
        ui->cbImgBiDir->setEnabled(true);
        ui->sbImgDPI->setEnabled(true);
        ui->sbImgInterval->setEnabled(true);
        ui->sbRampLength_Image->setEnabled(ui->cbImgMode->currentIndex() == Dither_Threshold);
    }
    for (QRadioButton* button : grouping)
        button->setEnabled(!on);
}

// ---- Lasers ----

void CutSettingEdit::on_rbLaser1_stateChanged(int state)
{
    if (!deviceFlag(QStringLiteral("Laser2Enabled")))
        return;
    if (state == Qt::Checked && deviceFlag(QStringLiteral("Laser2_OnlyOneAtOnce")))
        ui->rbLaser2->setChecked(false);
    updateFiberControls();
}

void CutSettingEdit::on_rbLaser2_stateChanged(int state)
{
    if (!deviceFlag(QStringLiteral("Laser2Enabled")))
        return;
    if (state == Qt::Checked && deviceFlag(QStringLiteral("Laser2_OnlyOneAtOnce")))
        ui->rbLaser1->setChecked(false);
    updateFiberControls();
}

void CutSettingEdit::updateFiberControls()
{
    const bool fiber = deviceFlag(ui->rbLaser1->isChecked() ? QStringLiteral("Laser1IsFiber")
                                                              : QStringLiteral("Laser2IsFiber"));
    for (QWidget* widget : {static_cast<QWidget*>(ui->sbFiberPulseWidth), static_cast<QWidget*>(ui->lblFiberPulseWidth),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits),
                            static_cast<QWidget*>(ui->sbFiberPulseWidth_Img),
                            static_cast<QWidget*>(ui->lblFiberPulseWidth_Img),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits_Img),
                            static_cast<QWidget*>(ui->sbFiberPulseWidth_Scan),
                            static_cast<QWidget*>(ui->lblFiberPulseWidth_Scan),
                            static_cast<QWidget*>(ui->lblFiberPulseWidthUnits_Scan)})
        remover.keep(widget, fiber);
}

// ---- Link ----

void CutSettingEdit::on_pbUnlink_clicked()
{
    working.LinkPath.clear();
    working.linkedEntry = nullptr;
    fillForm();
}

void CutSettingEdit::setLocked(bool locked)
{
    ui->grp_Tabs->setCheckable(!locked);
    for (QWidget* widget : std::as_const(lockable))
        widget->setEnabled(!locked);
}

// ---- Switching layers ----

void CutSettingEdit::on_lwPalette_currentRowChanged(int newRow)
{
    if (updating)
        return;
    commitForm();
    if (newRow < 0 || newRow >= edited.size())
        return;
    row = newRow;
    tabPreview.setCurrentRow(row);
    loadLayerIntoWorking(edited.at(row));
    fillForm();
    updateTabPreview();
    tabPreview.repaint();
}

// ---- Defaults ----

int CutSettingEdit::colourIndex() const
{
    return working.layer ? working.layer->index : 0;
}

CutSettingList* CutSettingEdit::defaultList(UserDevice* device) const
{
    return isImageLayer() ? &device->DefaultImageCutList : &device->DefaultCutList;
}

void CutSettingEdit::on_pbMakeDefault_clicked()
{
    UserDevice* device = appStartupRecord().device;
    if (!device)
        return;
    commitForm();
    CutSettingList* list = defaultList(device);
    CutSettingList replaced;
    for (const auto& entry : std::as_const(*list)) {
        if (entry && (!entry->layer || entry->layer->index != colourIndex()))
            replaced.append(entry);
    }
    replaced.append(std::make_shared<CutSetting>(working));
    *list = replaced;
}

void CutSettingEdit::on_pbMakeDefaultForAll_clicked()
{
    UserDevice* device = appStartupRecord().device;
    if (!device
        || !ask(QuestionKind::Question, tr("Make Default for All Layers"),
                tr("Are you sure you want to make this the default for all layers on this device?")))
        return;
    commitForm();
    const QList<CutSetting*>& table = isImageLayer() ? imageLayerSettings() : layerSettings();
    CutSettingList replaced;
    for (const CutSetting* layer : table) {
        auto setting = std::make_shared<CutSetting>();
        setting->CopyFields(working, -1);
        setting->name = layer->name;
        setting->setLayer(layer->layer);
        setting->priority = layer->priority;
        replaced.append(setting);
    }
    *defaultList(device) = replaced;
}

void CutSettingEdit::on_pbResetToDefault_clicked()
{
    const bool builtIn = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const bool image = isImageLayer();
    const QString colourName = QString::asprintf("C%02d", colourIndex());
    std::shared_ptr<CutSetting> deviceEntry;
    if (UserDevice* device = appStartupRecord().device) {
        for (const auto& entry : std::as_const(*defaultList(device))) {
            if (entry && entry->layer && entry->layer->index == colourIndex())
                deviceEntry = entry;
        }
    }
    const CutSetting fresh;
    const CutSetting& source = builtIn || !deviceEntry ? fresh : *deviceEntry;
    working.CopyFields(source, -1);
    working.name = builtIn || source.name.isEmpty() ? colourName : source.name;
    if (image)
        working.Params().type = CutType_Image;
    subIndex = 0;
    rebuildTabs(0);
    fillForm();
    updateTabPreview();
    TabsTypeChanged();
    TabGenChanged(working.ConstParams().tabsEnabled, working.tabs.manualTabs, false);
    tabPreview.repaint();
}
