#include "layers/CutSettingTreeItem.h"

#include "cutsettings/CutSetting.h"

CutSettingTreeItem::CutSettingTreeItem(CutSetting* setting) : setting(setting)
{
    setData(CutColumn_Name, Qt::UserRole, QVariant::fromValue(quint64(quintptr(setting))));
}

CutSettingTreeItem::~CutSettingTreeItem() = default;

CutSetting* rowSetting(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    return reinterpret_cast<CutSetting*>(quintptr(item->data(CutColumn_Name, Qt::UserRole).toULongLong()));
}
