#include "propertybrowser/PropertyItem.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

int PropertyItem::row() const
{
    if (!parentItem)
        return -1;
    const auto& siblings = parentItem->childItems;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

bool PropertyItem::isReadOnly() const
{
    return itemType == Type::Group || attributes.value(QStringLiteral("readOnly")).toBool();
}

QString PropertyItem::valueText() const
{
    switch (itemType) {
    case Type::Group:
        return QString();
    case Type::Bool:
        return itemValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QLocale().toString(itemValue.toInt());
    case Type::Double:
        return QLocale().toString(itemValue.toDouble(), 'f', attribute(QStringLiteral("decimals")).toInt());
    case Type::Enum:
        return enumNames().value(itemValue.toInt());
    case Type::String:
        return itemValue.toString();
    }
    return QString();
}

QVariant PropertyItem::acceptedValue(const QVariant& wanted) const
{
    const QVariant minimum = attribute(QStringLiteral("minimum"));
    const QVariant maximum = attribute(QStringLiteral("maximum"));
    switch (itemType) {
    case Type::Group:
        return QVariant();
    case Type::Bool:
        return QVariant(wanted.toBool());
    case Type::Int: {
        bool ok = false;
        const qlonglong number = wanted.toLongLong(&ok);
        if (!ok)
            return QVariant();
        const qlonglong low = minimum.isValid() ? minimum.toLongLong() : std::numeric_limits<int>::min();
        const qlonglong high = maximum.isValid() ? maximum.toLongLong() : std::numeric_limits<int>::max();
        return QVariant(int(std::clamp(number, low, std::max(low, high))));
    }
    case Type::Double: {
        bool ok = false;
        const double number = wanted.toDouble(&ok);
        if (!ok || std::isnan(number))
            return QVariant();
        const double low = minimum.isValid() ? minimum.toDouble() : -std::numeric_limits<double>::max();
        const double high = maximum.isValid() ? maximum.toDouble() : std::numeric_limits<double>::max();
        return QVariant(std::clamp(number, low, std::max(low, high)));
    }
    case Type::Enum: {
        bool ok = false;
        const int position = wanted.toInt(&ok);
        if (!ok)
            return QVariant();
        return QVariant(std::clamp(position, 0, std::max(0, int(enumNames().size()) - 1)));
    }
    case Type::String:
        return QVariant(wanted.toString());
    }
    return QVariant();
}
