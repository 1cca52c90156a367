#include "document/ProjectSaveCommand.h"

#include "document/ProjectDocument.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

bool isOwnFile(const ProjectDocument& doc, const QString& path)
{
    return path.isEmpty() || (!doc.fileName.isEmpty() && QFileInfo(path) == QFileInfo(doc.fileName));
}

} // namespace

ProjectFileResult saveProjectCommand(ProjectDocument& doc, const QString& path, const QString& deviceName,
                                     const SaveAsPathChooser& askPath)
{
    QString target = path.isEmpty() ? doc.fileName : path;
    if (target.isEmpty() || (doc.loadIncomplete && isOwnFile(doc, target))) {
        target = askPath ? askPath(target) : QString();
        if (target.isEmpty() || (doc.loadIncomplete && isOwnFile(doc, target)))
            return {false, QCoreApplication::translate("ProjectDocument", "The project was not saved.")};
    }
    const bool isTemplate = QFileInfo(target).suffix().compare(u"qvt", Qt::CaseInsensitive) == 0;
    const bool wasWritingAll = doc.writeAllLayers;
    doc.writeAllLayers = wasWritingAll || isTemplate;
    doc.UpdateThumbnail();
    const ProjectFileResult result = saveProjectFile(doc, target, deviceName);
    doc.writeAllLayers = wasWritingAll;
    if (result.ok) {
        doc.fileName = target;
        doc.modified = false;
    }
    return result;
}
