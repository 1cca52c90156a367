#pragma once

#include "dialogs/EULAViewer.h"

#include "TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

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
