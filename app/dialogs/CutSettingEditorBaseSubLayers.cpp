// The sub-layer tabs of the layer editors: their texts and icons, switching,
// moving, adding, cloning and removing sub-layers, and the rules of the last
// enabled one.
#include "dialogs/CutSettingEditorBase.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QToolButton>

namespace {
constexpr int maxSubLayers = 11;
} // namespace

bool CutSettingEditorBase::removeAllowed(int) const
{
    return working.subLayers.size() >= 2;
}

QIcon CutSettingEditorBase::typeIcon(int type) const
{
    return type >= 0 && size_t(type) < typeIcons.size() ? typeIcons[size_t(type)] : QIcon();
}

QString CutSettingEditorBase::tabText(int position, const SubLayer& set) const
{
    const QString name = set.subname.isEmpty() ? cutTypeDisplayName(set.type) : set.subname;
    return QStringLiteral("%1 %2").arg(position + 1).arg(name);
}

void CutSettingEditorBase::colourTab(int index, bool enabled)
{
    const QColor colour = enabled ? QApplication::palette().color(QPalette::Text) : disabledTabColour();
    form.tabCuts->setTabTextColor(index, colour);
}

void CutSettingEditorBase::rebuildTabs(int requestedIndex)
{
    if (updating || rebuildingTabs)
        return;
    QTabBar* bar = form.tabCuts;
    const QSignalBlocker blocker(bar);
    int current = bar->currentIndex();
    while (bar->count() > 0)
        bar->removeTab(bar->count() - 1);
    if (requestedIndex >= 0)
        current = requestedIndex;
    for (int i = 0; i < working.subLayers.size(); ++i) {
        const SubLayer& set = working.subLayers.at(i);
        const int tab = bar->addTab(typeIcon(set.type), labelsTab(set.type) ? tabText(i, set) : QString());
        if (!set.suboutput)
            colourTab(tab, false);
    }
    const int count = int(working.subLayers.size());
    form.btnRemoveSubLayer->setEnabled(removeAllowed(std::clamp(current, 0, count - 1)));
    form.btnAddSubLayer->setEnabled(count < maxSubLayers);
    form.btnCloneSubLayer->setEnabled(count < maxSubLayers);
    bar->setShape(QTabBar::RoundedNorth);
    bar->setMovable(tabsMovable());
    bar->setExpanding(false);
    bar->setCurrentIndex(std::clamp(current, 0, count - 1));
}

void CutSettingEditorBase::on_tabCuts_currentChanged(int index)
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

void CutSettingEditorBase::on_tabMoved(int from, int to)
{
    if (updating)
        return;
    tabMovedFlag = true;
    const int count = int(working.subLayers.size());
    if (from >= 0 && from < count && to >= 0 && to < count) {
        working.subLayers.move(from, to);
        // The shown sub-layer moved with its tab: commits must follow it.
        subIndex = form.tabCuts->currentIndex();
    }
    for (int i = 0; i < form.tabCuts->count() && i < count; ++i) {
        const SubLayer& set = working.subLayers.at(i);
        if (labelsTab(set.type))
            form.tabCuts->setTabText(i, tabText(i, set));
    }
}

SubLayer CutSettingEditorBase::defaultSubLayer() const
{
    if (device) {
        const int colour = colourIndex();
        for (const auto& entry : std::as_const(*defaultList(device))) {
            if (entry && entry->layer && entry->layer->index == colour)
                return entry->ConstParams();
        }
    }
    return SubLayer();
}

void CutSettingEditorBase::on_btnAddSubLayer_clicked()
{
    if (working.subLayers.size() >= maxSubLayers)
        return;
    commitForm();
    working.subLayers.append(defaultSubLayer());
    rebuildTabs(int(working.subLayers.size()) - 1);
    subIndex = form.tabCuts->currentIndex();
    fillForm();
}

void CutSettingEditorBase::on_btnCloneSubLayer_clicked()
{
    if (working.subLayers.size() >= maxSubLayers)
        return;
    commitForm();
    const int source = subIndex >= 0 && subIndex < working.subLayers.size() ? subIndex : 0;
    working.subLayers.append(SubLayer(working.subLayers.at(source)));
    rebuildTabs(int(working.subLayers.size()) - 1);
    subIndex = form.tabCuts->currentIndex();
    fillForm();
    updateTabPreview();
    tabPreview.repaint();
}

void CutSettingEditorBase::on_btnRemoveSubLayer_clicked()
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

void CutSettingEditorBase::on_txtSubLayerName_textChanged(const QString& text)
{
    if (updating || subIndex < 0 || subIndex >= working.subLayers.size())
        return;
    working.subLayers[subIndex].subname = text;
    rebuildTabs(-1);
}

void CutSettingEditorBase::on_cbSubOutput_toggled(bool on)
{
    // While the form is filled the index may still name the sub-layer shown
    // before: committing then would write this one's values over that one.
    if (!updating)
        commitForm();
    colourTab(form.tabCuts->currentIndex(), on);
    applyEnableRule();
}

void CutSettingEditorBase::applyEnableRule()
{
    int enabled = 0;
    for (const SubLayer& set : std::as_const(working.subLayers))
        enabled += set.suboutput ? 1 : 0;
    const bool currentOn = subIndex >= 0 && subIndex < working.subLayers.size()
                           && working.subLayers.at(subIndex).suboutput;
    if (currentOn && enabled == 1) {
        form.cbSubOutput->setEnabled(false);
        form.cbSubOutput->setToolTip(tr("You cannot disable the last or only enabled sub-layer"));
        form.btnRemoveSubLayer->setEnabled(false);
        form.btnRemoveSubLayer->setToolTip(tr("You cannot remove the last or only enabled sub-layer"));
    } else {
        form.cbSubOutput->setEnabled(true);
        form.cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
        // As the tab rebuild sets it: a visit to the only enabled sub-layer
        // must not leave the button off for the others.
        form.btnRemoveSubLayer->setEnabled(working.subLayers.size() >= 2);
        form.btnRemoveSubLayer->setToolTip(tr("Remove current sub-layer"));
    }
}
