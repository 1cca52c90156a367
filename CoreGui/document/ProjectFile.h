#pragma once

#include "base/FileStamp.h"

#include <QString>

#include <optional>

class ProjectDocument;
class QXmlStreamAttributes;
class QXmlStreamWriter;

// Project files on disk. The document's SaveProject/LoadProject do the
// format; these add the file handling: a save replaces the file only once
// the new one is complete (QSaveFile), and a document that was read only in
// part is never saved back over its own file.

struct ProjectFileResult {
    bool ok = false;
    QString error; // for the user when not ok
    std::optional<FileStamp> stamp; // the file as written or read, when ok
};

// The "AppVersion" projects are written with: this program's version, but
// never below the newest version that the readers' compatibility rules test
// for ("2.0.00"), so that a file written here reads back exactly as written.
QString projectFileAppVersion();

// The root attributes "MirrorX" and "MirrorY" of projects and shapes blocks:
// a file states the device mirroring its shapes were laid out for ("True"
// in any case is true), and a writer states the current device's.
void readFileMirrorAttributes(ProjectDocument& document, const QXmlStreamAttributes& attributes);
void writeDeviceMirrorAttributes(QXmlStreamWriter& writer);

// Format version 1 for the ".qvpj2" and ".qvt" (template) extensions, 0 otherwise.
qint32 projectFormatVersionFor(const QString& path);

// Saves the document to path. Refused while the document was read in part
// (loadIncomplete) and path is the file it was read from: that must be a
// "Save As". A successful save clears the mark.
ProjectFileResult saveProjectFile(ProjectDocument& document, const QString& path, const QString& deviceName);
// Reads path into the document (new and empty as a rule), which then names
// the file and keeps its stamp.
ProjectFileResult loadProjectFile(ProjectDocument& document, const QString& path);
// Whether the document's own file was written or replaced since the document
// last read or wrote it (its fileStamp); false while that is not known or
// the file is gone.
bool projectFileChangedOnDisk(const ProjectDocument& document);
