#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One macro button of a machine: its label and the text it sends.
struct DeviceMacro {
    QString label;
    QString content;
    bool operator==(const DeviceMacro&) const = default;
};

using DeviceMacroList = QList<DeviceMacro>;

// Clears the list and reads the device object's "Macros" array. False when the
// key is missing or not an array (then the caller migrates the legacy keys).
bool readMacrosJson(const QJsonObject& device, DeviceMacroList& macros);
// Clears the list and takes the older "Macro<n>_Label"/"Macro<n>_Content"
// settings keys (n = 0 to 5), removing them from the settings. True when at
// least one macro was found.
bool migrateLegacyMacros(QJsonObject& settings, DeviceMacroList& macros);
// Sets "Macros", also when the list is empty.
void writeMacrosJson(const DeviceMacroList& macros, QJsonObject& device);
