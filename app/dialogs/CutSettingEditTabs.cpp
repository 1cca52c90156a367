// The tab (bridge) controls of both layer editors: they drive the live tab
// preview, which holds what they change outside the form.
#include "dialogs/CutSettingEditorBase.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

void CutSettingEditorBase::updateTabPreview()
{
    const SubLayer& shown = shownSubLayer();
    tabPreview.update(working.tabs, shown.type == CutType_Cut && shown.tabsEnabled);
}

void CutSettingEditorBase::fillTabValues()
{
    const TabControls& c = tabPreview.tabControls();
    TabParams& tabs = working.tabs;
    if (tabs.tabsUseSpacing && tabs.tabSpacing <= 0) {
        tabs.tabSpacing = 50;
        working.appliedTabs.tabSpacing = 50;
    }
    if (!tabs.tabsUseSpacing && tabs.tabCount < 1) {
        tabs.tabCount = 1;
        working.appliedTabs.tabCount = 1;
    }
    const double distance = distanceFactor();
    showValue(c.size, tabs.tabSize * distance);
    showValue(c.spacing, tabs.tabSpacing * distance);
    showValue(c.count, tabs.tabCount);
    showValue(c.countMax, tabs.tabCountMax);
    showValue(c.cutPower, int(std::lround(tabs.tabCutPower)));
    c.limitMax->setChecked(tabs.limitMaxTabs);
    c.skipInner->setChecked(tabs.skipInnerTabs);
    {
        const QSignalBlocker autoBlocker(c.automatic);
        const QSignalBlocker manualBlocker(c.manual);
        c.automatic->setChecked(!tabs.manualTabs);
        c.manual->setChecked(tabs.manualTabs);
    }
    c.useSpacing->setChecked(tabs.tabsUseSpacing);
    c.useCount->setChecked(!tabs.tabsUseSpacing);
}

void CutSettingEditorBase::commitTabValues()
{
    const TabControls& c = tabPreview.tabControls();
    const double distance = distanceFactor();
    TabParams& tabs = working.tabs;
    tabs.manualTabs = c.manual->isChecked();
    take(c.size, tabs.tabSize, distance);
    take(c.cutPower, tabs.tabCutPower);
    tabs.skipInnerTabs = c.skipInner->isChecked();
    tabs.tabsUseSpacing = c.useSpacing->isChecked();
    take(c.count, tabs.tabCount);
    take(c.countMax, tabs.tabCountMax);
    tabs.limitMaxTabs = c.limitMax->isChecked();
    take(c.spacing, tabs.tabSpacing, distance);
}

void CutSettingEditorBase::UpdateTabsUI()
{
    tabPreview.updateUi();
}

void CutSettingEditorBase::TabsTypeChanged()
{
    tabPreview.typeChanged();
}

void CutSettingEditorBase::TabGenChanged(bool enabled, bool manual, bool reset)
{
    tabPreview.generationChanged(enabled, manual, reset);
}

void CutSettingEditorBase::TabGenChanged(bool enabled, bool manual)
{
    TabGenChanged(enabled, manual, false);
}

void CutSettingEditorBase::TabsUpdateLimits()
{
    tabPreview.updateLimits();
}

bool CutSettingEditorBase::ClearTabs()
{
    return tabPreview.clearTabs();
}

void CutSettingEditorBase::on_grp_Tabs_clicked(bool)
{
    if (updating)
        return;
    commitForm();
    tabPreview.groupClicked(shownSubLayer().tabsEnabled);
    updateTabPreview();
    tabPreview.repaint();
}

void CutSettingEditorBase::on_rbTabsAuto_clicked(bool checked)
{
    TabGenChanged(true, !checked, false);
}

void CutSettingEditorBase::on_rbTabsManual_clicked(bool checked)
{
    TabGenChanged(true, checked, false);
}

void CutSettingEditorBase::on_rbTabUseSpacing_clicked()
{
    TabsTypeChanged();
}

void CutSettingEditorBase::on_rbTabUseCount_clicked()
{
    TabsTypeChanged();
}

void CutSettingEditorBase::on_cbSkipInner_clicked()
{
    TabsTypeChanged();
}

void CutSettingEditorBase::on_sbTabSize_valueChanged(double value)
{
    tabPreview.sizeChanged(value);
}

void CutSettingEditorBase::on_sbTabSpacing_valueChanged(double value)
{
    tabPreview.spacingChanged(value);
}

void CutSettingEditorBase::on_sbTabCount_valueChanged(int value)
{
    tabPreview.countChanged(value);
}

void CutSettingEditorBase::on_sbTabCountMax_valueChanged(int value)
{
    tabPreview.countMaxChanged(value);
}

void CutSettingEditorBase::on_cbTabsLimitMax_clicked(bool on)
{
    tabPreview.limitMaxClicked(on);
}

void CutSettingEditorBase::on_pbClearAllTabs_clicked()
{
    ClearTabs();
}
