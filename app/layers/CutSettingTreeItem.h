#pragma once

#include <QTreeWidgetItem>

class CutSetting;

// The columns of the layer list.
enum CutListColumn : int {
    CutColumn_Name = 0,
    CutColumn_Swatch = 1,
    CutColumn_Mode = 2,
    CutColumn_SpeedPower = 3,
    CutColumn_Output = 4,
    CutColumn_Show = 5,
    CutColumn_Air = 6,
    CutColumnCount = 7,
};

// One row of the layer list. The layer (not owned) is also kept in column 0's
// user-role data, where the cell widgets read it.
class CutSettingTreeItem : public QTreeWidgetItem
{
public:
    explicit CutSettingTreeItem(CutSetting* setting);
    ~CutSettingTreeItem() override;

    CutSetting* setting = nullptr;
};

// The layer of a row (from its user-role data), or null.
CutSetting* rowSetting(const QTreeWidgetItem* item);
