#pragma once

#include <QJsonValue>
#include <QString>

#include <memory>
#include <vector>

// One node of a JSON document shown as a tree (QJsonModel): its key (the
// member name, the element's index in an array, "root" at the top), the text
// of a scalar value and its JSON type. Owns its children.
class JsonTreeItem
{
public:
    explicit JsonTreeItem(JsonTreeItem* parent = nullptr);

    // A node for value under parent: objects and arrays get one child per
    // member (in the object's sorted key order) or element; a scalar sets
    // the value text by the toolkit's variant rules (true, 1, "" for null).
    static std::unique_ptr<JsonTreeItem> load(const QJsonValue& value, JsonTreeItem* parent = nullptr);

    JsonTreeItem* parent() const { return parentItem; }
    JsonTreeItem* child(int row) const;
    int childCount() const { return int(children.size()); }
    // The position among the parent's children: 0 without a parent, -1 when
    // not found there.
    int row() const;

    QString key;
    QString value;
    QJsonValue::Type type = QJsonValue::Null;

private:
    JsonTreeItem* parentItem;
    std::vector<std::unique_ptr<JsonTreeItem>> children;
};
