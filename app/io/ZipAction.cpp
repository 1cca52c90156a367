#include "io/ZipAction.h"

#include <algorithm>

int ZipAction::row() const
{
    if (!parent)
        return 0;
    const auto& siblings = parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& child) { return child.get() == this; });
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

namespace {

// Visits the items below item in pre-order until visit returns true.
bool visitBelow(const ZipAction& item, const std::function<bool(ZipAction&)>& visit)
{
    for (const auto& child : item.children)
        if (visit(*child) || visitBelow(*child, visit))
            return true;
    return false;
}

} // namespace

ZipAction* findBundleItem(const ZipAction& item, const QString& key, const QVariant& value)
{
    ZipAction* found = nullptr;
    visitBelow(item, [&](ZipAction& candidate) {
        if (candidate.values.value(key) != value)
            return false;
        found = &candidate;
        return true;
    });
    return found;
}

void findBundleItems(const ZipAction& item, const QString& key, const QVariant& value, std::vector<ZipAction*>& found)
{
    visitBelow(item, [&](ZipAction& candidate) {
        if (candidate.values.value(key) == value)
            found.push_back(&candidate);
        return false;
    });
}

void forEachBundleItem(const ZipAction& item, const std::function<void(ZipAction&)>& visit)
{
    visitBelow(item, [&](ZipAction& candidate) {
        visit(candidate);
        return false;
    });
}
