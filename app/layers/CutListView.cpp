#include "layers/CutListView.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "layers/CutCheckBox.h"
#include "layers/CutComboBox.h"
#include "layers/CutSettingTreeItem.h"
#include "layers/LayerOrder.h"
#include "document/LayerUse.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/Protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>

#include <cmath>

namespace {

const int defaultWidths[CutColumnCount] = {30, 50, 56, 66, 50, 50, 50};
constexpr int defaultSwatchColumnWidth = 50;

QString tr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("MainWindow", text, comment);
}

QString number(double value)
{
    return QLocale::system().toString(value, 'f', CutListView::speedPowerDecimals(value));
}

QString multiText()
{
    return tr("Multi", "Multiple setting types are selected");
}

} // namespace

CutListView::CutListView(AppContext& context, QTreeWidget* tree, SwatchIcon swatch)
    : context(context), tree(tree), swatch(std::move(swatch))
{
}

void CutListView::setUp()
{
    tree->setStyleSheet(QStringLiteral("QCheckBox{ min-height: 1.5em; }\n"
                                       "QCheckBox::indicator { width: 22px; height: 20px; }\n"));
    tree->setColumnCount(CutColumnCount);
    retranslate();
    for (int column = 0; column < CutColumnCount; ++column)
        tree->setColumnWidth(column, defaultWidths[column]);
    tree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
}

void CutListView::retranslate()
{
    tree->setHeaderLabels({tr(" # "), tr("Layer", "cut layer"), tr("Mode", "cut type"),
                           tr("Spd/Pwr", "speed/power"), tr("Output", "enable layer output?"),
                           tr("Show", "show layer?"), tr("Air", "air assist?")});
}

int CutListView::speedPowerDecimals(double value)
{
    if (value < 10.0)
        return 1;
    if (value < 100.0 && std::lround(value * 10.0) % 10 != 0)
        return 1;
    return 0;
}

QString CutListView::speedPowerText(const CutSetting& setting, Protocol* driver) const
{
    if (setting.subLayers.size() > 1 && !setting.IsImage())
        return multiText();
    const SubLayer& p = setting.ConstParams();
    const QString dashes = QStringLiteral("---");
    const bool defaultSpeed = driver && p.defaultSpeed && driver->SupportsDefaultSpeed();
    const QString speed = defaultSpeed ? dashes : number(p.speed * context.machine().controlUnits().speedFactor);
    const bool defaultPower = driver && driver->SupportsDefaultPower();
    QString power;
    if (driver && !driver->SupportsMaxPower())
        power = number(p.QPulseWidth);
    else if (driver && !p.enableLaser1 && p.enableLaser2 && driver->GetLaserCount() > 1)
        power = p.defaultPower2 && defaultPower ? dashes : number(p.maxPower2);
    else
        power = p.defaultPower1 && defaultPower ? dashes : number(p.maxPower);
    return QStringLiteral("%1 / %2").arg(speed, power);
}

QString CutListView::airToolTip(Protocol* driver) const
{
    if (ruidaHasHighAir(driver))
        return tr("Set high/low air assist for this layer");
    return tr("Enable/Disable air assist for this layer");
}

void CutListView::clear()
{
    rebuildGuard = true;
    tree->clear();
    rebuildGuard = false;
    orderCache.clear();
}

bool CutListView::rebuild(Protocol* driver)
{
    const QList<CutSetting*> ordered = orderUsedLayers();
    if (ordered == orderCache) {
        for (CutSetting* layer : ordered)
            refreshRow(layer, driver);
        return selectedSetting() != nullptr;
    }
    orderCache = ordered;
    const CutSetting* selected = selectedSetting();
    const CutSetting* topLayer = rowSetting(tree->itemAt(1, 1));
    rebuildGuard = true;
    tree->clear();
    QTreeWidgetItem* selectedRow = nullptr;
    QTreeWidgetItem* topRow = nullptr;
    for (CutSetting* layer : ordered) {
        auto* row = new CutSettingTreeItem(layer);
        tree->addTopLevelItem(row);
        fillRow(row, layer, driver);
        if (layer == selected)
            selectedRow = row;
        if (layer == topLayer)
            topRow = row;
    }
    if (selectedRow)
        selectedRow->setSelected(true);
    rebuildGuard = false;
    if (topRow)
        tree->scrollToItem(topRow, QAbstractItemView::PositionAtTop);
    for (int column = 0; column < CutColumn_Air; ++column)
        tree->resizeColumnToContents(column);
    return selectedRow != nullptr;
}

void CutListView::fillNameCell(QTreeWidgetItem* row, const CutSetting* layer)
{
    row->setText(CutColumn_Name, layer->name);
    row->setToolTip(CutColumn_Name, layerCode(layer));
}

void CutListView::fillRow(QTreeWidgetItem* row, CutSetting* layer, Protocol* driver)
{
    ProjectSession& project = context.project(); // the cells record their changes there
    const CutSetting& effective = *layer->Effective();
    const bool linked = layer->ResolveLibraryLink();
    row->setIcon(CutColumn_Swatch, swatch(layer->layer ? layer->layer->index : -1));
    const int type = effective.ConstParams().type;
    row->setIcon(CutColumn_Mode, type == CutType_Image ? layerModeIcon(type) : QIcon());
    if (type == CutType_Tool)
        row->setText(CutColumn_Mode, tr("Tool"));
    else if (type == CutType_Image)
        row->setText(CutColumn_Mode, tr("Image"));
    else if (effective.subLayers.size() == 1) {
        row->setText(CutColumn_Mode, QString());
        CutComboBox* box = createCutComboBox(project, tree, row);
        box->showType(type);
        box->setEnabled(!linked);
    } else
        row->setText(CutColumn_Mode, multiText());
    fillNameCell(row, layer);
    const bool tool = layer->IsTool();
    if (type == CutType_Tool)
        createCutCheckBox(project, tree, row, CutColumn_SpeedPower, tr("Frame"),
                          tr("Enable/Disable including this layer when computing the\n"
                             "origin location for framing operations"),
                          layer->frame, false);
    else
        row->setText(CutColumn_SpeedPower, speedPowerText(effective, driver));
    createCutCheckBox(project, tree, row, CutColumn_Output, QString(),
                      tr("Enable/Disable sending this layer to the laser"), layer->doOutput, tool);
    createCutCheckBox(project, tree, row, CutColumn_Show, QString(),
                      tr("Enable/Disable showing this layer in the edit window"), !layer->hide, false);
    CutCheckBox* air = createCutCheckBox(project, tree, row, CutColumn_Air, QString(), airToolTip(driver),
                                         effective.ConstParams().runBlower, tool);
    air->setEnabled(!linked);
}

bool CutListView::refreshRow(CutSetting* layer, Protocol* driver)
{
    if (!layer)
        return false;
    if (layer->priority < 0) {
        qDebug("Found negative indexed cut item!");
        return false;
    }
    if (layer->priority >= tree->topLevelItemCount())
        return false;
    QTreeWidgetItem* row = tree->topLevelItem(layer->priority);
    if (rowSetting(row) != layer) {
        qDebug("Found incorrectly indexed cut item!");
        return false;
    }
    const bool linked = layer->ResolveLibraryLink();
    const int type = layer->ConstParams().type;
    if (type == CutType_Image || type == CutType_Tool) {
        removeModeCell(tree, row);
        row->setText(CutColumn_Mode, type == CutType_Image ? tr("Image", "type of cut") : tr("Tool", "type of cut"));
    } else if (layer->subLayers.size() == 1) {
        row->setText(CutColumn_Mode, QString());
        CutComboBox* box = cutComboBox(tree, row);
        if (!box)
            box = createCutComboBox(context.project(), tree, row);
        box->showType(type);
        box->setEnabled(!linked);
    } else {
        removeModeCell(tree, row);
        row->setText(CutColumn_Mode, multiText());
    }
    fillNameCell(row, layer);
    if (layer->IsTool())
        setCutCheckBoxChecked(tree, row, CutColumn_SpeedPower, layer->frame);
    else
        row->setText(CutColumn_SpeedPower, speedPowerText(*layer, driver));
    setCutCheckBoxChecked(tree, row, CutColumn_Output, layer->doOutput);
    setCutCheckBoxChecked(tree, row, CutColumn_Show, !layer->hide);
    setCutCheckBoxChecked(tree, row, CutColumn_Air, layer->Effective()->ConstParams().runBlower);
    if (CutCheckBox* air = cutCheckBox(tree, row, CutColumn_Air))
        air->setEnabled(!linked);
    tree->resizeColumnToContents(CutColumn_Mode);
    tree->resizeColumnToContents(CutColumn_SpeedPower);
    return true;
}

CutSetting* CutListView::selectedSetting() const
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : rowSetting(selected.first());
}

QTreeWidgetItem* CutListView::rowOf(const CutSetting* layer) const
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (rowSetting(tree->topLevelItem(i)) == layer)
            return tree->topLevelItem(i);
    return nullptr;
}

void CutListView::selectLayer(const CutSetting* layer)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        row->setSelected(rowSetting(row) == layer);
    }
}

void CutListView::setAirColumnShown(bool shown)
{
    tree->setColumnHidden(CutColumn_Air, !shown);
}

bool CutListView::airColumnShown() const
{
    return !tree->isColumnHidden(CutColumn_Air);
}

void CutListView::updateIconSize(int fontPixelSize)
{
    const int width = int(std::min(2.5 * fontPixelSize, 0.64 * defaultSwatchColumnWidth));
    const QSize size(width, int(0.75 * width));
    if (tree->iconSize() != size)
        tree->setIconSize(size);
}
