#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// One item of a bundle's item tree (what an export writes or an import
// reads): a map of text keys to values, with the items below it, which it
// owns. Keys the item model reads: "name", "size", "link-name",
// "link-icon", "link-checked", "icon-pixmap", "icon", "desc", "status",
// "note", "checkable", "checked" (the only one it writes), "class", "group"
// and "id".
class ZipAction
{
public:
    ZipAction() = default;
    explicit ZipAction(QVariantMap itemValues) : values(std::move(itemValues)) {}
    ZipAction(const ZipAction&) = delete;
    ZipAction& operator=(const ZipAction&) = delete;
    // The export's items derive from it (bundles/ZipWriterAction) and are
    // owned, and deleted, as ZipActions.
    virtual ~ZipAction() = default;

    // The position among the parent's children; 0 without a parent, -1 when
    // the parent does not list it.
    int row() const;
    void deleteChildren() { children.clear(); }

    QVariantMap values;
    ZipAction* parent = nullptr;
    std::vector<std::unique_ptr<ZipAction>> children; // in display order
};

// The first item below item, depth first, each item before its own children,
// whose value for key equals value; null when none does.
ZipAction* findBundleItem(const ZipAction& item, const QString& key, const QVariant& value);
// Appends every such item, in the same order.
void findBundleItems(const ZipAction& item, const QString& key, const QVariant& value, std::vector<ZipAction*>& found);
// Calls visit on every item below item, in the same order.
void forEachBundleItem(const ZipAction& item, const std::function<void(ZipAction&)>& visit);
