#include "document/ProjectFile.h"

#include "base/FileContents.h"
#include "CorvaneVersion.h"
#include "document/ProjectDocument.h"
#include "document/ProjectRecordUtils.h"
#include "device/UserDevice.h"
#include "shapes/text/VariableText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

ProjectFileResult failed(const QString& error)
{
    return {false, error, std::nullopt};
}

} // namespace

void readFileMirrorAttributes(ProjectDocument& doc, const QXmlStreamAttributes& a)
{
    for (const auto& [name, field] : {std::pair{"MirrorX", &ProjectDocument::MirrorX},
                                      std::pair{"MirrorY", &ProjectDocument::MirrorY}}) {
        if (a.hasAttribute(QLatin1String(name))) {
            doc.hasFileMirror = true;
            doc.*field = attributeIsTrue(a.value(QLatin1String(name)));
        }
    }
}

void writeDeviceMirrorAttributes(QXmlStreamWriter& xml)
{
    const UserDevice* device = currentDevice();
    xml.writeAttribute(QStringLiteral("MirrorX"), boolText(device && device->MirrorX));
    xml.writeAttribute(QStringLiteral("MirrorY"), boolText(device && device->MirrorY));
}

QString projectFileAppVersion()
{
    // Both versions are constants: compared once, not for every new document.
    static const QString version = [] {
        const QString own = QStringLiteral(CORVANE_VERSION_STRING);
        const QString newestRule = QStringLiteral("2.0.00");
        return isVersionAtLeast(own, newestRule) ? own : newestRule;
    }();
    return version;
}

qint32 projectFormatVersionFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(u"qvpj2", Qt::CaseInsensitive) == 0 || suffix.compare(u"qvt", Qt::CaseInsensitive) == 0 ? 1
                                                                                                                : 0;
}

ProjectFileResult saveProjectFile(ProjectDocument& doc, const QString& path, const QString& deviceName)
{
    if (doc.loadIncomplete && QFileInfo(path) == QFileInfo(doc.fileName))
        return failed(QCoreApplication::translate("ProjectDocument",
                                                  "This project was read only in part; save it under a new name."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (!doc.SaveProject(file, projectFormatVersionFor(path), deviceName)) {
        // The user is told the system's reason ("No space left on device"),
        // in whichever write the disk stopped the stream. The file goes anyway.
        const QString reason = writeFailureReason(file);
        file.cancelWriting();
        return failed(reason.isEmpty()
                          ? QCoreApplication::translate("ProjectDocument", "Could not write the project file.")
                          : reason);
    }
    if (!commitSaveFile(file))
        return failed(file.errorString());
    doc.loadIncomplete = false;
    return {true, {}, FileStamp::ofPath(path)};
}

ProjectFileResult loadProjectFile(ProjectDocument& doc, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    const std::optional<FileStamp> stamp = FileStamp::ofOpenFile(file);
    if (!doc.LoadProject(file))
        return failed(QCoreApplication::translate("ProjectDocument", "This is not a project file."));
    doc.fileName = path;
    doc.fileStamp = stamp;
    return {true, {}, stamp};
}

bool projectFileChangedOnDisk(const ProjectDocument& doc)
{
    if (!doc.fileStamp)
        return false;
    const std::optional<FileStamp> now = FileStamp::ofPath(doc.fileName);
    return now && *now != *doc.fileStamp;
}
