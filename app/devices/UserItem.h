#pragma once

#include <QListWidgetItem>
#include <QString>

struct UserDevice;

// One entry of the device list: two text lines ("*" and the name for the
// default device; kind and category) for a record of the dialog's working
// list, which it refers to without owning.
class UserItem : public QListWidgetItem
{
public:
    explicit UserItem(UserDevice* record);
    ~UserItem() override;

    // Sets the entry's text from the two lines.
    void updateText();

    UserDevice* device;
    QString nameLine;
    QString infoLine;
};
