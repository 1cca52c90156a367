#pragma once

#include <QListWidgetItem>
#include <QString>

#include <memory>

class UserDeviceCamera;

// One row of the camera devices list: a camera record, shown as its name over
// its kind ("Door Camera" / "HTTP Camera") beside the record's icon.
class UserCameraItem : public QListWidgetItem
{
public:
    // The row's item type, so that a list's rows can be told from plain items.
    static constexpr int ItemType = QListWidgetItem::UserType + 31;

    explicit UserCameraItem(std::shared_ptr<UserDeviceCamera> record);

    const std::shared_ptr<UserDeviceCamera>& record() const { return camera; }
    // Points the row at the record and shows its icon, name and kind.
    void setRecord(std::shared_ptr<UserDeviceCamera> record);
    void setShownName(const QString& name);
    void setShownType(const QString& type);
    const QString& shownName() const { return name; }
    const QString& shownType() const { return type; }

    // The row of a list item, null for an item of another kind.
    static UserCameraItem* from(QListWidgetItem* item);
    // The camera's stored picture ("DeviceIcon") when it holds text, an empty
    // icon when that text is no image, otherwise the kind's picture.
    static QIcon recordIcon(const UserDeviceCamera& record);

private:
    void refreshText();

    std::shared_ptr<UserDeviceCamera> camera;
    QString name;
    QString type;
};
