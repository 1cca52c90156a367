#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <span>
#include <variant>

class Preferences;

// The plain stored fields of the preferences: each is kept in the document
// under its key with the JSON type of its member (bool a boolean, int and
// float a number, QString a string). One table drives the document's writer
// and reader, the record's assignment and the lookup by key.
struct PreferenceField {
    enum Rule {
        Plain,
        DragHandle,   // stored, read and copied only while SaveDragHandleStates is set
        DeviceLinked, // also kept under the same key in the current device's settings
    };
    using Member = std::variant<bool Preferences::*, int Preferences::*, float Preferences::*, QString Preferences::*>;

    QLatin1StringView key;
    Member member;
    Rule rule = Plain;
};

// In the order the document lists its keys.
std::span<const PreferenceField> preferenceFields();
// The field stored under the key, or null.
const PreferenceField* findPreferenceField(QStringView key);
