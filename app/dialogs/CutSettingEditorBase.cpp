#include "dialogs/CutSettingEditorBase.h"

#include "palette/PaletteIcons.h"
#include "prefs/Preferences.h"
#include "base/Core_Docs.h"
#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "laser/framework/DeviceSettingReads.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {
constexpr int paletteWidth = 44;
constexpr int dialogMaxWidth = 500;
} // namespace

CutSettingEditorBase::CutSettingEditorBase(const CutSettingEditorScope& scope, QWidget* parent)
    : QDialog(parent)
    , units(scope.units)
    , preferences(scope.prefs)
    , device(scope.device)
    , tabPreview(this, units, scope.canvas)
    , updating(tabPreview.updating)
{
}

CutSettingEditorBase::~CutSettingEditorBase() = default;

void CutSettingEditorBase::setForm(const EditorForm& editorForm, const TabControls& tabs,
                                   const QList<QWidget*>& lockableWidgets)
{
    form = editorForm;
    tabPreview.setControls(tabs);
    lockable = lockableWidgets;
    connect(form.tabCuts, &QTabBar::tabMoved, this, &CutSettingEditorBase::on_tabMoved);
}

void CutSettingEditorBase::done(int result)
{
    if (result != Accepted)
        tabPreview.undoLiveSteps();
    QDialog::done(result);
}

void CutSettingEditorBase::commitForm()
{
    working.name = form.leLayerName->text();
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    SubLayer set = working.subLayers.at(subIndex);
    commitSubLayer(set);
    working.subLayers[subIndex] = set;
    working.UpdateTabsEnabled();
    if (row >= 0 && row < edited.size())
        edited[row].Assign(working);
}

void CutSettingEditorBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(docsKey());
        return;
    }
    QDialog::keyPressEvent(event);
}

void CutSettingEditorBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QSize hint = sizeHint();
    resize(std::min(hint.width(), dialogMaxWidth), hint.height());
    form.tabCuts->setMinimumHeight(form.tabCuts->sizeHint().height());
}

void CutSettingEditorBase::fillCutModeList(QComboBox* box, int type)
{
    box->clear();
    if (type == CutType_Image) {
        box->addItem(cutTypeDisplayName(CutType_Image));
        box->setEnabled(false);
        return;
    }
    box->setEnabled(true);
    for (int mode = CutType_Cut; mode <= CutType_Offset; ++mode)
        box->addItem(QIcon(), cutTypeDisplayName(mode));
    box->setCurrentIndex(type);
}

const SubLayer& CutSettingEditorBase::shownSubLayer() const
{
    return working.subLayers.at(std::clamp(subIndex, 0, int(working.subLayers.size()) - 1));
}

void CutSettingEditorBase::loadLayers(const QList<CutSetting*>& layers, int firstRow, Protocol* currentDriver,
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

void CutSettingEditorBase::loadCutSetting(CutSetting* setting, Protocol* currentDriver)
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
    form.lwPalette->hide();
    fillForm();
}

void CutSettingEditorBase::loadLayerIntoWorking(const CutSetting& layer)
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

void CutSettingEditorBase::fillPalette()
{
    const bool wasUpdating = std::exchange(updating, true);
    QListWidget* list = form.lwPalette;
    list->clear();
    list->setFixedWidth(paletteWidth);
    const int iconWidth = int((paletteWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent)) * 0.85);
    const QSize iconSize(iconWidth, int(iconWidth / 1.5));
    list->setIconSize(iconSize);
    for (int index = 0; index < edited.size(); ++index) {
        const CutSetting& layer = edited.at(index);
        auto* item = new QListWidgetItem(paletteIcon(layer), QString(), list);
        item->setData(Qt::UserRole, index);
        item->setToolTip(layer.name);
    }
    list->setCurrentRow(row);
    updating = wasUpdating;
}

QIcon CutSettingEditorBase::paletteIcon(const CutSetting& layer) const
{
    // The wide icon of the layer's palette entry, as the palette tool bar
    // numbers it, so a row reads as the same layer everywhere.
    const QColor colour = layer.layer && layer.layer->color.isValid() ? layer.layer->color : QColor(Qt::gray);
    const int index = layer.layer ? layer.layer->index : 0;
    const int side = qRound(form.lwPalette->iconSize().height() * devicePixelRatioF());
    const bool labels = !preferences || preferences->ShowPaletteLabels;
    return paletteLayerIcons(colour, index, side, labels).wide;
}

bool CutSettingEditorBase::isLinked()
{
    return !standAlone && working.ResolveLibraryLink();
}

bool CutSettingEditorBase::isImageLayer() const
{
    return working.ConstParams().type == CutType_Image;
}

bool CutSettingEditorBase::ask(QuestionKind kind, const QString& title, const QString& text)
{
    return tabPreview.ask(kind, title, text);
}

bool CutSettingEditorBase::beginnerMode() const
{
    return preferences && preferences->SimpleMode;
}

bool CutSettingEditorBase::deviceFlag(const QString& key) const
{
    return device && readSettingBool(device->Settings, key, false);
}

void CutSettingEditorBase::showValue(QDoubleSpinBox* box, double value)
{
    box->setValue(value);
    box->setProperty(shownValueProperty, box->value());
}

void CutSettingEditorBase::showValue(QSpinBox* box, int value)
{
    box->setValue(value);
    box->setProperty(shownValueProperty, double(box->value()));
}

bool CutSettingEditorBase::userChanged(const QObject* control, double value)
{
    const QVariant shown = control->property(shownValueProperty);
    return !shown.isValid() || shown.toDouble() != value;
}

void CutSettingEditorBase::take(const QDoubleSpinBox* box, float& field, double factor) const
{
    if (userChanged(box, box->value()))
        field = float(box->value() / factor);
}

void CutSettingEditorBase::take(const QSpinBox* box, int& field) const
{
    if (userChanged(box, box->value()))
        field = box->value();
}

void CutSettingEditorBase::take(const QSpinBox* box, float& field) const
{
    if (userChanged(box, box->value()))
        field = float(box->value());
}

double CutSettingEditorBase::distanceFactor() const
{
    return units.distanceFactor;
}

// Line intervals show in millimetres in the modes that mix inches and mm/s.
double CutSettingEditorBase::intervalFactor() const
{
    const int mode = units.mode;
    return mode == 4 || mode == 5 ? 1.0 : distanceFactor();
}

double CutSettingEditorBase::speedFactor() const
{
    return units.speedFactor;
}

void CutSettingEditorBase::setInterval(double mm)
{
    const bool wasUpdating = std::exchange(updating, true);
    form.sbInterval->setValue(mm * intervalFactor());
    updating = wasUpdating;
}

void CutSettingEditorBase::setImageIntervalFromDpi(int dpi)
{
    if (dpi <= 0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    form.sbImgInterval->setValue(25.4 / dpi * intervalFactor());
    updating = wasUpdating;
}

void CutSettingEditorBase::on_sbLinesPerInch_valueChanged(double value)
{
    if (updating || value <= 0.0)
        return;
    setInterval(25.4 / value);
}

void CutSettingEditorBase::on_sbInterval_valueChanged(double value)
{
    if (updating)
        return;
    const double mm = value / intervalFactor();
    if (mm <= 0.0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    form.sbLinesPerInch->setValue(25.4 / mm);
    updating = wasUpdating;
}

void CutSettingEditorBase::on_sbImgDPI_valueChanged(int dpi)
{
    if (updating)
        return;
    setImageIntervalFromDpi(dpi);
}

void CutSettingEditorBase::on_sbImgInterval_valueChanged(double value)
{
    if (updating)
        return;
    const double mm = value / intervalFactor();
    if (mm <= 0.0)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    form.sbImgDPI->setValue(int(std::lround(25.4 / mm)));
    updating = wasUpdating;
}

void CutSettingEditorBase::commitMinMax(QDoubleSpinBox* changedBox, QDoubleSpinBox* other, bool changedIsMax)
{
    const double value = changedBox->value();
    if (changedIsMax ? value < other->value() : value > other->value())
        other->setValue(value);
}

void CutSettingEditorBase::on_sbMaxPower_editingFinished()
{
    if (!updating)
        commitMinMax(form.sbMaxPower, form.sbMinPower, true);
}

void CutSettingEditorBase::on_sbMinPower_editingFinished()
{
    if (!updating)
        commitMinMax(form.sbMinPower, form.sbMaxPower, false);
}

void CutSettingEditorBase::on_sbKerf_valueChanged(double value)
{
    if (value < 0)
        form.lblKerfDir->setText(tr("Inward", "kerf offset inward toward shape"));
    else if (value > 0)
        form.lblKerfDir->setText(tr("Outward", "kerf offset outward from shape"));
    else
        form.lblKerfDir->setText(tr("(off)", "no kerf offset"));
}

void CutSettingEditorBase::on_sbRampLength_valueChanged(double value)
{
    form.cbRampOuter->setEnabled(value != 0.0);
}

void CutSettingEditorBase::on_pbUnlink_clicked()
{
    working.LinkPath.clear();
    working.linkedEntry = nullptr;
    fillForm();
}

void CutSettingEditorBase::setLocked(bool locked)
{
    form.grp_Tabs->setCheckable(!locked);
    for (QWidget* widget : std::as_const(lockable))
        widget->setEnabled(!locked);
}

void CutSettingEditorBase::on_lwPalette_currentRowChanged(int newRow)
{
    if (updating)
        return;
    if (QListWidgetItem* previous = form.lwPalette->item(row); previous && row < edited.size())
        previous->setIcon(paletteIcon(edited.at(row)));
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

int CutSettingEditorBase::colourIndex() const
{
    return working.layer ? working.layer->index : 0;
}

CutSettingList* CutSettingEditorBase::defaultList(UserDevice* device) const
{
    return isImageLayer() ? &device->DefaultImageCutList : &device->DefaultCutList;
}

void CutSettingEditorBase::on_pbMakeDefault_clicked()
{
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

void CutSettingEditorBase::on_pbMakeDefaultForAll_clicked()
{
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

void CutSettingEditorBase::on_pbResetToDefault_clicked()
{
    const bool builtIn = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const bool image = isImageLayer();
    const QString colourName = QString::asprintf("C%02d", colourIndex());
    std::shared_ptr<CutSetting> deviceEntry;
    if (device) {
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

void CutSettingEditorBase::fillLink()
{
    if (isLinked() && working.linkedEntry) {
        form.lblLinkPath->setText(tr("Linked to: ") + working.linkedEntry->displayTitle());
        form.lblLinkPath->show();
        form.pbUnlink->show();
    } else {
        form.lblLinkPath->clear();
        form.lblLinkPath->hide();
        form.pbUnlink->hide();
    }
}
