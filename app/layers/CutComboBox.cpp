#include "layers/CutComboBox.h"

#include "context/ProjectSession.h"
#include "layers/CutSettingTreeItem.h"

#include "cutsettings/CutType.h"
#include "cutsettings/DifferingFields.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoHistory.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QWheelEvent>

CutComboBox::CutComboBox(ProjectSession& project, QTreeWidgetItem* item, QWidget* parent)
    : QComboBox(parent), project(project), item(item)
{
    for (int type : {CutType_Cut, CutType_Scan, CutType_Offset})
        addItem(layerModeIcon(type), cutTypeDisplayName(type));
    setToolTip(tr("Choose whether shapes on this layer are traced along the line, filled in, or both"));
    setMinimumWidth(56);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QComboBox::currentIndexChanged, this, &CutComboBox::changeItem);
}

QIcon layerModeIcon(int type)
{
    switch (type) {
    case CutType_Cut:
        return QIcon(QStringLiteral(":/res/icons/layer-line.png"));
    case CutType_Scan:
        return QIcon(QStringLiteral(":/res/icons/layer-fill.png"));
    case CutType_Offset:
        return QIcon(QStringLiteral(":/res/icons/layer-offset-fill.png"));
    case CutType_Image:
        return QIcon(QStringLiteral(":/res/icons/layer-image.png"));
    default:
        return QIcon();
    }
}

void CutComboBox::showType(int type)
{
    guard = true;
    setCurrentIndex(type);
    guard = false;
}

void CutComboBox::changeItem(int index)
{
    if (guard || index < 0)
        return;
    item->setText(column, currentText());
    CutSetting* setting = rowSetting(item);
    if (setting && column == CutColumn_Mode)
        project.undo().push(new UndoChangeCutSetting(setting, CutField_Type, index, 0));
}

void CutComboBox::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
}

CutComboBox* cutComboBox(QTreeWidget* tree, QTreeWidgetItem* item)
{
    return qobject_cast<CutComboBox*>(tree->itemWidget(item, CutColumn_Mode));
}

CutComboBox* createCutComboBox(ProjectSession& project, QTreeWidget* tree, QTreeWidgetItem* item)
{
    auto* box = new CutComboBox(project, item);
    tree->setItemWidget(item, CutColumn_Mode, box);
    return box;
}

void removeModeCell(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (tree->itemWidget(item, CutColumn_Mode))
        tree->removeItemWidget(item, CutColumn_Mode);
}
