#pragma once

#include <QByteArray>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One setting of a machine-settings document: its id, its description and
// its value as the file holds it.
struct MachineSettingsEntry {
    int id = 0;
    QString desc;
    QJsonValue value;

    bool operator==(const MachineSettingsEntry&) const = default;
};

// A machine-settings document (".qvset"), as the editor saves it and as it
// backs up a controller's settings before every write: a JSON object with
// the controller's "Name" and a "Settings" array of {"ID": "0x64", "Desc":
// text, "Value": value}.
struct MachineSettingsDocument {
    QJsonParseError error{}; // NoError unless the JSON is damaged
    std::optional<QString> name; // the controller it names, when it names one
    // The entries with an id in hexadecimal and a value, in file order; the
    // others are left out (an id that reads as no number must not become 0,
    // which names a real setting).
    QList<MachineSettingsEntry> entries;

    static MachineSettingsDocument read(const QByteArray& content);
    // The document of these entries (indented), naming the controller when given.
    static QByteArray write(const std::optional<QString>& name, const QList<MachineSettingsEntry>& entries);
};
