#pragma once

#include "dialogs/EULAViewer.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A GRBL machine on a serial port with a 400 x 300 mm bed, of that name and
// identifier, its settings those given.
inline QJsonObject grblMachineRecord(const QString& name, const QString& guid, const QJsonObject& settings = {})
{
    return QJsonObject{{"Name", "GRBL"}, {"DisplayName", name}, {"Type", "Serial"}, {"GUID", guid},
                       {"Width", 400.0},  {"Height", 300.0},   {"Settings", settings}};
}

// The preferences of a program that has one machine, `device`, as its current
// one, the agreement accepted, and its web services at a closed loopback port
// with no update check, so it looks up no outside name, and the extra
// preferences given. Written into settingsFolder/prefs.ini.
inline void writeOneMachinePrefs(const QString& settingsFolder, const QJsonObject& device,
                                 const QJsonObject& extra = QJsonObject())
{
    QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                      {"DocsResourcesServer", "http://127.0.0.1:9/"},
                      {"ReleaseFilesServer", "http://127.0.0.1:9"},
                      {"AutoCheckForUpdates", false},
                      {"DeviceList", QJsonArray{device}},
                      {"DefaultDevice", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        prefs.insert(it.key(), it.value());
    writeTestFile(settingsFolder + "/prefs.ini", QJsonDocument(prefs).toJson());
}
