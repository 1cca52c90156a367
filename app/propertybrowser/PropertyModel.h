#pragma once

#include "propertybrowser/PropertyItem.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

// The rows of a property tree as a two-column item model (name, value).
// Values are set through setValue (also by the editors, via setData), which
// converts and clamps them and emits valueChanged only when the stored value
// really changes. Bool rows show the switch icons in their value cell.
class PropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, ValueColumn = 1 };

    explicit PropertyModel(QObject* parent = nullptr);
    ~PropertyModel() override;

    // A new item owned by the model until it is added somewhere; items
    // created but never added are deleted with clear().
    PropertyItem* createItem(PropertyItem::Type type, const QString& name);
    // Moves a created item into the tree, at the top level or under a parent.
    void addItem(PropertyItem* item, PropertyItem* parent = nullptr);
    // Removes and deletes every item.
    void clear();

    void setValue(PropertyItem* item, const QVariant& value);
    // Also clamps the held value into a changed range.
    void setAttribute(PropertyItem* item, const QString& name, const QVariant& value);

    QModelIndex indexOf(const PropertyItem* item, int column = NameColumn) const;
    PropertyItem* itemAt(const QModelIndex& index) const;

    // The 16 x 16 switch picture of a bool value.
    const QIcon& switchIcon(bool on) const { return on ? onIcon : offIcon; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void valueChanged(PropertyItem* item, const QVariant& value);

private:
    std::unique_ptr<PropertyItem> takeLoose(PropertyItem* item);

    std::vector<std::unique_ptr<PropertyItem>> topItems;
    std::vector<std::unique_ptr<PropertyItem>> looseItems; // created, not yet added
    QIcon onIcon;
    QIcon offIcon;
};

// The switch picture for a value, squeezed into 16 x 16 pixels; fully
// transparent when the picture cannot be read.
QIcon makeSwitchIcon(bool on);
