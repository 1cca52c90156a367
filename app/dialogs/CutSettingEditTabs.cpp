// The editor's tab (bridge) controls: they drive the live tab preview, which
// holds what they change outside the form.
#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "base/LaserEvent.h"

void CutSettingEdit::updateTabPreview()
{
    const SubLayer& shown = working.subLayers.at(std::clamp(subIndex, 0, int(working.subLayers.size()) - 1));
    tabPreview.update(working.tabs, shown.type == CutType_Cut && shown.tabsEnabled);
}

void CutSettingEdit::UpdateTabsUI()
{
    tabPreview.updateUi();
}

void CutSettingEdit::TabsTypeChanged()
{
    tabPreview.typeChanged();
}

void CutSettingEdit::TabGenChanged(bool enabled, bool manual, bool reset)
{
    tabPreview.generationChanged(enabled, manual, reset);
}

void CutSettingEdit::TabGenChanged(bool enabled, bool manual)
{
    TabGenChanged(enabled, manual, false);
}

void CutSettingEdit::TabsUpdateLimits()
{
    tabPreview.updateLimits();
}

bool CutSettingEdit::ClearTabs()
{
    return tabPreview.clearTabs();
}

void CutSettingEdit::on_grp_Tabs_clicked(bool)
{
    if (updating)
        return;
    commitForm();
    tabPreview.groupClicked(working.subLayers.at(subIndex).tabsEnabled, ui->rbTabsManual->isChecked());
    updateTabPreview();
    tabPreview.repaint();
}

void CutSettingEdit::on_rbTabsAuto_clicked(bool checked)
{
    TabGenChanged(true, !checked, false);
}

void CutSettingEdit::on_rbTabsManual_clicked(bool checked)
{
    TabGenChanged(true, checked, false);
}

void CutSettingEdit::on_rbTabUseSpacing_clicked()
{
    TabsTypeChanged();
}

void CutSettingEdit::on_rbTabUseCount_clicked()
{
    TabsTypeChanged();
}

void CutSettingEdit::on_cbSkipInner_clicked()
{
    TabsTypeChanged();
}

void CutSettingEdit::on_sbTabSize_valueChanged(double value)
{
    tabPreview.sizeChanged(value);
}

void CutSettingEdit::on_sbTabSpacing_valueChanged(double value)
{
    tabPreview.spacingChanged(value);
}

void CutSettingEdit::on_sbTabCount_valueChanged(int value)
{
    tabPreview.countChanged(value);
}

void CutSettingEdit::on_sbTabCountMax_valueChanged(int value)
{
    tabPreview.countMaxChanged(value);
}

void CutSettingEdit::on_cbTabsLimitMax_clicked(bool on)
{
    tabPreview.limitMaxClicked(on);
}

void CutSettingEdit::on_pbClearAllTabs_clicked()
{
    ClearTabs();
}
