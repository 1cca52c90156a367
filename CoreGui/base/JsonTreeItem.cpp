#include "base/JsonTreeItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

JsonTreeItem::JsonTreeItem(JsonTreeItem* parent) : key(QStringLiteral("root")), parentItem(parent) {}

std::unique_ptr<JsonTreeItem> JsonTreeItem::load(const QJsonValue& value, JsonTreeItem* parent)
{
    auto item = std::make_unique<JsonTreeItem>(parent);
    const auto addChild = [&](const QString& key, const QJsonValue& member) {
        std::unique_ptr<JsonTreeItem> child = load(member, item.get());
        child->key = key;
        child->type = member.type();
        item->children.push_back(std::move(child));
    };
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            addChild(it.key(), it.value());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            addChild(QString::number(i), array.at(i));
    } else {
        item->value = value.toVariant().toString();
        item->type = value.type();
    }
    return item;
}

JsonTreeItem* JsonTreeItem::child(int row) const
{
    return row >= 0 && row < childCount() ? children[size_t(row)].get() : nullptr;
}

int JsonTreeItem::row() const
{
    if (!parentItem)
        return 0;
    const auto& siblings = parentItem->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}
