#pragma once

#include "propertybrowser/PropertyItem.h"

#include <QWidget>

class PropertyDelegate;
class PropertyModel;
class QTreeView;

// A tree of typed, editable properties: groups, bools, whole and decimal
// numbers, enumerations and text, shown in two columns (name, value) of a
// QTreeView over a PropertyModel, edited through one PropertyDelegate.
// Create items with createProperty, give them attributes and values, then
// place them with addProperty / addSubProperty. valueChanged comes only when
// a value really changes (by the user or by setValue); expanded when the user
// opens a row (not for setExpanded).
class PropertyTree : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyTree(QWidget* parent = nullptr);
    ~PropertyTree() override;

    PropertyItem* createProperty(PropertyItem::Type type, const QString& name);
    void addProperty(PropertyItem* item);
    void addSubProperty(PropertyItem* parent, PropertyItem* child);
    void setValue(PropertyItem* item, const QVariant& value);
    void setAttribute(PropertyItem* item, const QString& name, const QVariant& value);
    // Sets a stored number as it is: a number row's range widens to take a
    // value beyond it, where setValue would cut it to the range.
    void setStoredValue(PropertyItem* item, double value);
    // Removes and deletes every property.
    void clear();

    void setExpanded(PropertyItem* item, bool expanded);
    bool isExpanded(PropertyItem* item) const;

    // The rows for tests and callers that need the view itself.
    QTreeView* view() const { return tree; }
    PropertyModel* model() const { return items; }

signals:
    void valueChanged(PropertyItem* item, const QVariant& value);
    void expanded(PropertyItem* item);

private:
    PropertyModel* items;
    PropertyDelegate* delegate;
    QTreeView* tree;
    bool expandingInCode = false; // expanded is the user's signal only
};
