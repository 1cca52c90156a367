#include "devices/UserItem.h"

#include <QCoreApplication>

UserItem::UserItem(UserDevice* record) : QListWidgetItem(nullptr, QListWidgetItem::UserType), device(record) {}

UserItem::~UserItem() = default;

void UserItem::updateText()
{
    setText(QCoreApplication::translate("DevicesDialog", "%1\n%2").arg(nameLine, infoLine));
}
