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
    const QString own = QStringLiteral(CORVANE_VERSION_STRING);
    const QString newestRule = QStringLiteral("2.0.00");
    return isVersionAtLeast(own, newestRule) ? own : newestRule;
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
        return {false, QCoreApplication::translate("ProjectDocument",
                                                   "This project was read only in part; save it under a new name.")};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (!doc.SaveProject(file, projectFormatVersionFor(path), deviceName)) {
        file.cancelWriting();
        return {false, QCoreApplication::translate("ProjectDocument", "Could not write the project file.")};
    }
    if (!commitSaveFile(file))
        return {false, file.errorString()};
    doc.loadIncomplete = false;
    return {true, {}};
}

ProjectFileResult loadProjectFile(ProjectDocument& doc, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, file.errorString()};
    if (!doc.LoadProject(file))
        return {false, QCoreApplication::translate("ProjectDocument", "This is not a project file.")};
    doc.fileName = path;
    return {true, {}};
}
