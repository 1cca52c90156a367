#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// One row of a property tree: a typed value under a name, or a group that
// only holds other rows. Items are owned by their PropertyModel (top level)
// or by their parent item; values and attributes change only through the
// model, which clamps and announces them.
class PropertyItem
{
public:
    enum class Type { Group, Bool, Int, Double, Enum, String };

    PropertyItem(Type type, const QString& name) : itemType(type), itemName(name) {}

    Type type() const { return itemType; }
    const QString& name() const { return itemName; }
    const QVariant& value() const { return itemValue; }
    PropertyItem* parent() const { return parentItem; }
    const std::vector<std::unique_ptr<PropertyItem>>& children() const { return childItems; }
    int row() const;

    // Attributes: "minimum", "maximum", "singleStep" (Int, Double),
    // "decimals" (Double), "enumNames" (Enum), "readOnly" (String).
    QVariant attribute(const QString& name) const { return attributes.value(name); }
    bool isReadOnly() const;
    QStringList enumNames() const { return attribute(QStringLiteral("enumNames")).toStringList(); }
    // The value as the tree shows it ("True"/"False", the choice's name).
    QString valueText() const;

private:
    friend class PropertyModel;

    // The value this item would hold for the wanted one: converted to the
    // item's type and clamped into its range; an invalid variant when the
    // item cannot take it.
    QVariant acceptedValue(const QVariant& wanted) const;

    Type itemType;
    QString itemName;
    QVariant itemValue;
    QVariantMap attributes;
    PropertyItem* parentItem = nullptr;
    std::vector<std::unique_ptr<PropertyItem>> childItems;
};
