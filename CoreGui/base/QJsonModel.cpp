#include "base/QJsonModel.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

enum Column { KeyColumn = 0, ValueColumn = 1, ColumnCount = 2 };

} // namespace

QJsonModel::QJsonModel(QObject* parent)
    : QAbstractItemModel(parent), root(std::make_unique<JsonTreeItem>()),
      headers{QStringLiteral("key"), QStringLiteral("value")}
{
}

QJsonModel::~QJsonModel() = default;

bool QJsonModel::loadJson(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isNull()) {
        qDebug() << Q_FUNC_INFO << "cannot load json";
        return false;
    }
    beginResetModel();
    if (document.isArray()) {
        root = JsonTreeItem::load(QJsonValue(document.array()));
        root->type = QJsonValue::Array;
    } else {
        root = JsonTreeItem::load(QJsonValue(document.object()));
        root->type = QJsonValue::Object;
    }
    endResetModel();
    return true;
}

JsonTreeItem* QJsonModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<JsonTreeItem*>(index.internalPointer()) : root.get();
}

QModelIndex QJsonModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    JsonTreeItem* child = itemAt(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex QJsonModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    JsonTreeItem* parentItem = itemAt(index)->parent();
    if (!parentItem || parentItem == root.get())
        return {};
    return createIndex(parentItem->row(), KeyColumn, parentItem);
}

int QJsonModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > KeyColumn)
        return 0;
    return itemAt(parent)->childCount();
}

int QJsonModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant QJsonModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const JsonTreeItem* item = itemAt(index);
    if (role == Qt::DisplayRole)
        return index.column() == KeyColumn ? item->key : item->value;
    if (role == Qt::EditRole && index.column() == ValueColumn)
        return item->value;
    return {};
}

bool QJsonModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != ValueColumn)
        return false;
    itemAt(index)->value = value.toString();
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant QJsonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return headers.value(section);
}

Qt::ItemFlags QJsonModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (index.isValid() && index.column() == ValueColumn) {
        const QJsonValue::Type type = itemAt(index)->type;
        if (type != QJsonValue::Array && type != QJsonValue::Object)
            f |= Qt::ItemIsEditable;
    }
    return f;
}
