#include "base/JsonObjectBuilder.h"

#include <algorithm>

void JsonObjectBuilder::sortMembers()
{
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.key != b.key ? a.key < b.key : a.order > b.order;
    });
}

void JsonObjectBuilder::addTo(QJsonObject& object)
{
    sortMembers();
    for (auto member = members.cbegin(); member != members.cend(); ++member) {
        if (member != members.cbegin() && member->key == std::prev(member)->key)
            continue; // an earlier member of the key: the later one is in
        object.insert(member->key, member->value);
    }
    members.clear();
}

QJsonObject JsonObjectBuilder::take()
{
    QJsonObject object;
    addTo(object);
    return object;
}
