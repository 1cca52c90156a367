#pragma once

#include "base/Core_Docs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The documentation service for one test: an index of the given keys (key to
// page address) under https://docs.test/, installed in place of the
// program's; the pages it is asked to open are recorded, never opened. The
// previous service comes back when it goes.
class RecordingDocs
{
public:
    explicit RecordingDocs(const QJsonObject& index)
        : docs(QStringLiteral("https://docs.test/"), QString(), folder.filePath(QStringLiteral("docs.json")))
    {
        QFile file(folder.filePath(QStringLiteral("docs.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(index).toJson());
        file.close();
        docs.loadIndex();
        docs.setUrlOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        previous = Core_Docs::installed();
        Core_Docs::install(&docs);
    }
    ~RecordingDocs() { Core_Docs::install(previous); }
    RecordingDocs(const RecordingDocs&) = delete;
    RecordingDocs& operator=(const RecordingDocs&) = delete;

    QStringList opened;

private:
    QTemporaryDir folder;
    Core_Docs docs;
    Core_Docs* previous = nullptr;
};
