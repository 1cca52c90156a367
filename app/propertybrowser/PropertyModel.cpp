#include "propertybrowser/PropertyModel.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int switchIconSide = 16;

// Doubles compare as changed when either is NaN.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return !std::isnan(x) && !std::isnan(y) && x == y;
    }
    return a.isValid() == b.isValid() && a == b;
}

} // namespace

QIcon makeSwitchIcon(bool on)
{
    const QImage picture(on ? QStringLiteral(":/res/icons/switch-on-128-g.png")
                            : QStringLiteral(":/res/icons/switch-off-128-r.png"));
    QImage icon(switchIconSide, switchIconSide, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&icon);
        painter.drawImage(0, 0, picture.scaled(switchIconSide, switchIconSide, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation));
    }
    return QIcon(QPixmap::fromImage(icon));
}

PropertyModel::PropertyModel(QObject* parent)
    : QAbstractItemModel(parent), onIcon(makeSwitchIcon(true)), offIcon(makeSwitchIcon(false))
{
}

PropertyModel::~PropertyModel() = default;

PropertyItem* PropertyModel::createItem(PropertyItem::Type type, const QString& name)
{
    looseItems.push_back(std::make_unique<PropertyItem>(type, name));
    PropertyItem* item = looseItems.back().get();
    if (type == PropertyItem::Type::Bool)
        item->itemValue = false;
    else if (type == PropertyItem::Type::Int || type == PropertyItem::Type::Enum)
        item->itemValue = 0;
    else if (type == PropertyItem::Type::Double)
        item->itemValue = 0.0;
    else if (type == PropertyItem::Type::String)
        item->itemValue = QString();
    return item;
}

std::unique_ptr<PropertyItem> PropertyModel::takeLoose(PropertyItem* item)
{
    const auto it = std::find_if(looseItems.begin(), looseItems.end(),
                                 [item](const std::unique_ptr<PropertyItem>& p) { return p.get() == item; });
    if (it == looseItems.end())
        return nullptr;
    std::unique_ptr<PropertyItem> owned = std::move(*it);
    looseItems.erase(it);
    return owned;
}

void PropertyModel::addItem(PropertyItem* item, PropertyItem* parent)
{
    std::unique_ptr<PropertyItem> owned = takeLoose(item);
    if (!owned)
        return; // already placed, or not made by this model
    auto& siblings = parent ? parent->childItems : topItems;
    const int row = int(siblings.size());
    beginInsertRows(parent ? indexOf(parent) : QModelIndex(), row, row);
    owned->parentItem = parent;
    siblings.push_back(std::move(owned));
    endInsertRows();
}

void PropertyModel::clear()
{
    beginResetModel();
    topItems.clear();
    looseItems.clear();
    endResetModel();
}

void PropertyModel::setValue(PropertyItem* item, const QVariant& value)
{
    if (!item)
        return;
    const QVariant accepted = item->acceptedValue(value);
    if (!accepted.isValid() || sameValue(accepted, item->itemValue))
        return;
    item->itemValue = accepted;
    const QModelIndex cell = indexOf(item, ValueColumn);
    if (cell.isValid())
        emit dataChanged(cell, cell);
    emit valueChanged(item, accepted);
}

void PropertyModel::setAttribute(PropertyItem* item, const QString& name, const QVariant& value)
{
    if (!item)
        return;
    item->attributes.insert(name, value);
    setValue(item, item->itemValue); // a narrower range clamps the held value
    const QModelIndex cell = indexOf(item, ValueColumn);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

QModelIndex PropertyModel::indexOf(const PropertyItem* item, int column) const
{
    if (!item)
        return QModelIndex();
    const auto& siblings = item->parentItem ? item->parentItem->childItems : topItems;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == item)
            return createIndex(int(i), column, const_cast<PropertyItem*>(item));
    }
    return QModelIndex();
}

PropertyItem* PropertyModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<PropertyItem*>(index.internalPointer()) : nullptr;
}

QModelIndex PropertyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column > ValueColumn || row < 0)
        return QModelIndex();
    const PropertyItem* parentItem = itemAt(parent);
    const auto& siblings = parentItem ? parentItem->childItems : topItems;
    if (row >= int(siblings.size()))
        return QModelIndex();
    return createIndex(row, column, siblings[size_t(row)].get());
}

QModelIndex PropertyModel::parent(const QModelIndex& child) const
{
    const PropertyItem* item = itemAt(child);
    return item ? indexOf(item->parentItem) : QModelIndex();
}

int PropertyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const PropertyItem* item = itemAt(parent);
    return int(item ? item->childItems.size() : topItems.size());
}

int PropertyModel::columnCount(const QModelIndex&) const { return 2; }

QVariant PropertyModel::data(const QModelIndex& index, int role) const
{
    const PropertyItem* item = itemAt(index);
    if (!item)
        return QVariant();
    const bool group = item->type() == PropertyItem::Type::Group;
    if (index.column() == NameColumn) {
        if (role == Qt::DisplayRole)
            return item->name();
        if (role == Qt::FontRole && group) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return item->valueText();
    case Qt::EditRole:
        return item->value();
    case Qt::DecorationRole:
        if (item->type() == PropertyItem::Type::Bool)
            return switchIcon(item->value().toBool());
        return QVariant();
    default:
        return QVariant();
    }
}

bool PropertyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    PropertyItem* item = itemAt(index);
    if (!item || role != Qt::EditRole || index.column() != ValueColumn || item->isReadOnly())
        return false;
    setValue(item, value);
    return true;
}

Qt::ItemFlags PropertyModel::flags(const QModelIndex& index) const
{
    const PropertyItem* item = itemAt(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Read-only text still opens its (read-only) editor, so it can be copied.
    if (index.column() == ValueColumn && item->type() != PropertyItem::Type::Group)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant PropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == NameColumn ? tr("Property") : tr("Value");
}
