// The sub-layer tabs of the editor: their texts and icons, switching, moving,
// adding, cloning and removing sub-layers, and the rules of the last enabled one.
#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "theme/Core_Theme.h"

#include <QApplication>

namespace {
constexpr int maxSubLayers = 11;
} // namespace

QIcon CutSettingEdit::typeIcon(int type) const
{
    return type >= CutType_Cut && type <= CutType_Offset ? typeIcons[size_t(type)] : QIcon();
}

QString CutSettingEdit::tabText(int position, const SubLayer& set) const
{
    const QString name = set.subname.isEmpty() ? cutTypeDisplayName(set.type) : set.subname;
    return QStringLiteral("%1 %2").arg(position + 1).arg(name);
}

void CutSettingEdit::colourTab(int index, bool enabled)
{
    const QColor colour = enabled ? QApplication::palette().color(QPalette::Text)
                                  : appTheme().workspaceColor(WorkspaceColorRole::CriticalFill);
    ui->tabCuts->setTabTextColor(index, colour);
}

void CutSettingEdit::rebuildTabs(int requestedIndex)
{
    if (updating || rebuildingTabs)
        return;
    QTabBar* bar = ui->tabCuts;
    const QSignalBlocker blocker(bar);
    int current = bar->currentIndex();
    while (bar->count() > 0)
        bar->removeTab(bar->count() - 1);
    if (requestedIndex >= 0)
        current = requestedIndex;
    for (int i = 0; i < working.subLayers.size(); ++i) {
        const SubLayer& set = working.subLayers.at(i);
        const bool named = set.type >= CutType_Cut && set.type <= CutType_Offset;
        const int tab = bar->addTab(typeIcon(set.type), named ? tabText(i, set) : QString());
        if (!set.suboutput)
            colourTab(tab, false);
    }
    const int count = int(working.subLayers.size());
    ui->btnRemoveSubLayer->setEnabled(count >= 2);
    ui->btnAddSubLayer->setEnabled(count < maxSubLayers);
    ui->btnCloneSubLayer->setEnabled(count < maxSubLayers);
    bar->setShape(QTabBar::RoundedNorth);
    bar->setMovable(true);
    bar->setExpanding(false);
    bar->setCurrentIndex(std::clamp(current, 0, count - 1));
}

void CutSettingEdit::on_tabCuts_currentChanged(int index)
{
    if (updating)
        return;
    if (!tabMovedFlag) {
        rebuildingTabs = true;
        commitForm();
        subIndex = index;
        fillForm();
        updateTabPreview();
        rebuildingTabs = false;
        tabPreview.repaint();
    }
    subIndex = index;
    tabMovedFlag = false;
}

void CutSettingEdit::on_tabMoved(int from, int to)
{
    if (updating)
        return;
    tabMovedFlag = true;
    const int count = int(working.subLayers.size());
    if (from >= 0 && from < count && to >= 0 && to < count) {
        working.subLayers.move(from, to);
        // The shown sub-layer moved with its tab: commits must follow it.
        subIndex = ui->tabCuts->currentIndex();
    }
    for (int i = 0; i < ui->tabCuts->count() && i < count; ++i) {
        const SubLayer& set = working.subLayers.at(i);
        if (set.type >= CutType_Cut && set.type <= CutType_Offset)
            ui->tabCuts->setTabText(i, tabText(i, set));
    }
}

SubLayer CutSettingEdit::defaultSubLayer() const
{
    if (UserDevice* device = appStartupRecord().device) {
        const int colour = colourIndex();
        for (const auto& entry : std::as_const(*defaultList(device))) {
            if (entry && entry->layer && entry->layer->index == colour)
                return entry->ConstParams();
        }
    }
    return SubLayer();
}

void CutSettingEdit::on_btnAddSubLayer_clicked()
{
    if (working.subLayers.size() >= maxSubLayers)
        return;
    commitForm();
    working.subLayers.append(defaultSubLayer());
    rebuildTabs(int(working.subLayers.size()) - 1);
    subIndex = ui->tabCuts->currentIndex();
    fillForm();
}

void CutSettingEdit::on_btnCloneSubLayer_clicked()
{
    if (working.subLayers.size() >= maxSubLayers)
        return;
    commitForm();
    const int source = subIndex >= 0 && subIndex < working.subLayers.size() ? subIndex : 0;
    working.subLayers.append(SubLayer(working.subLayers.at(source)));
    rebuildTabs(int(working.subLayers.size()) - 1);
    subIndex = ui->tabCuts->currentIndex();
    fillForm();
    updateTabPreview();
    tabPreview.repaint();
}

void CutSettingEdit::on_btnRemoveSubLayer_clicked()
{
    if (subIndex < 0 || subIndex >= working.subLayers.size() || working.subLayers.size() < 2)
        return;
    working.subLayers.removeAt(subIndex);
    if (working.subLayers.size() == 1)
        working.subLayers.first().suboutput = true;
    subIndex = std::min(subIndex, int(working.subLayers.size()) - 1);
    rebuildTabs(subIndex);
    fillForm();
    updateTabPreview();
    applyEnableRule();
    tabPreview.repaint();
}

void CutSettingEdit::on_txtSubLayerName_textChanged(const QString& text)
{
    if (updating || subIndex < 0 || subIndex >= working.subLayers.size())
        return;
    working.subLayers[subIndex].subname = text;
    rebuildTabs(-1);
}

void CutSettingEdit::on_cbSubOutput_toggled(bool on)
{
    // While the form is filled the index may still name the sub-layer shown
    // before: committing then would write this one's values over that one.
    if (!updating)
        commitForm();
    colourTab(ui->tabCuts->currentIndex(), on);
    applyEnableRule();
}

void CutSettingEdit::applyEnableRule()
{
    int enabled = 0;
    for (const SubLayer& set : std::as_const(working.subLayers))
        enabled += set.suboutput ? 1 : 0;
    const bool currentOn = subIndex >= 0 && subIndex < working.subLayers.size()
                           && working.subLayers.at(subIndex).suboutput;
    if (currentOn && enabled == 1) {
        ui->cbSubOutput->setEnabled(false);
        ui->cbSubOutput->setToolTip(tr("You cannot disable the last or only enabled sub-layer"));
        ui->btnRemoveSubLayer->setEnabled(false);
        ui->btnRemoveSubLayer->setToolTip(tr("You cannot remove the last or only enabled sub-layer"));
    } else {
        ui->cbSubOutput->setEnabled(true);
        ui->cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
        // As the tab rebuild sets it: a visit to the only enabled sub-layer
        // must not leave the button off for the others.
        ui->btnRemoveSubLayer->setEnabled(working.subLayers.size() >= 2);
        ui->btnRemoveSubLayer->setToolTip(tr("Remove current sub-layer"));
    }
}

void CutSettingEdit::on_cbCutMode_currentIndexChanged(int type)
{
    if (updating || type < CutType_Cut || type > CutType_Offset || isImageLayer())
        return;
    if (subIndex < 0 || subIndex >= working.subLayers.size())
        subIndex = 0;
    working.subLayers[subIndex].type = type;
    selectTypePage(type);
    ui->sbAngle->setEnabled(type != CutType_Offset);
    redrawShownPattern(type);
    updateOverscanLabels();
    ui->tabCuts->setTabText(subIndex, tabText(subIndex, working.subLayers.at(subIndex)));
    ui->tabCuts->setTabIcon(subIndex, typeIcon(type));
    updateTabPreview();
}
