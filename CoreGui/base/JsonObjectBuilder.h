#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vector>

// Collects an object's members in any order and builds the object in one
// pass. QJsonObject keeps its keys sorted, so members inserted out of order
// move those already there on every insert; here they are sorted once and
// appended in order. A later member of a key replaces an earlier one, as a
// second insert would. Keys are views: their text must outlive the builder.
class JsonObjectBuilder
{
public:
    JsonObjectBuilder() { members.reserve(32); }

    void insert(QLatin1StringView key, const QJsonValue& value) { members.push_back({key, value, members.size()}); }
    bool isEmpty() const { return members.empty(); }

    // The object of the members; the builder is left empty.
    QJsonObject take();
    // Adds the members to `object` (each replaces a member of its key there).
    void addTo(QJsonObject& object);

private:
    struct Member {
        QLatin1StringView key;
        QJsonValue value;
        size_t order; // of insertion
    };
    // Sorted by key, a later member of a key before an earlier one.
    void sortMembers();

    std::vector<Member> members;
};

// The writers of JsonValueHelpers.h for a builder: the same JSON values.
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, int value)
{
    object.insert(key, double(value));
}
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, bool value)
{
    object.insert(key, value);
}
// Widened to double, as writeJsonFloat does.
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, float value)
{
    object.insert(key, double(value));
}
inline void writeJsonValue(JsonObjectBuilder& object, QLatin1StringView key, const QString& value)
{
    object.insert(key, value);
}
