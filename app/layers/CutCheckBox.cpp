#include "layers/CutCheckBox.h"

#include "context/ProjectSession.h"
#include "layers/CutSettingTreeItem.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoHistory.h"

#include <QHBoxLayout>
#include <QTreeWidget>

CutCheckBox::CutCheckBox(ProjectSession& project, QTreeWidgetItem* item, int column, QWidget* parent)
    : QCheckBox(parent), project(project), item(item), column(column)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QCheckBox::stateChanged, this, &CutCheckBox::checkChanged);
}

void CutCheckBox::showChecked(bool checked)
{
    guard = true;
    setChecked(checked);
    guard = false;
}

void CutCheckBox::checkChanged(int state)
{
    CutSetting* setting = rowSetting(item);
    if (guard || !setting)
        return;
    const bool on = state != Qt::Unchecked;
    int field = -1;
    bool value = on;
    switch (column) {
    case CutColumn_SpeedPower:
        field = CutField_Frame;
        break;
    case CutColumn_Output:
        field = CutField_DoOutput;
        break;
    case CutColumn_Show:
        field = CutField_Hide;
        value = !on;
        break;
    case CutColumn_Air:
        field = CutField_RunBlower;
        break;
    default:
        return;
    }
    project.undo().push(new UndoChangeCutSetting(setting, field, value, 0));
}

CutCheckBox* createCutCheckBox(ProjectSession& project, QTreeWidget* tree, QTreeWidgetItem* item, int column,
                               const QString& text, const QString& toolTip, bool checked, bool hidden)
{
    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setContentsMargins(6, 0, 6, 0);
    auto* box = new CutCheckBox(project, item, column, container);
    box->guard = true;
    box->setChecked(checked);
    box->setText(text);
    box->setToolTip(toolTip);
    box->guard = false;
    layout->addWidget(box);
    tree->setItemWidget(item, column, container);
    if (hidden)
        box->hide();
    return box;
}

CutCheckBox* cutCheckBox(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    QWidget* container = tree->itemWidget(item, column);
    return container ? container->findChild<CutCheckBox*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void setCutCheckBoxChecked(QTreeWidget* tree, QTreeWidgetItem* item, int column, bool checked)
{
    if (CutCheckBox* box = cutCheckBox(tree, item, column))
        box->showChecked(checked);
}
