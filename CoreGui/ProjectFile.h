#pragma once

#include <QString>

class ProjectDocument;

// Project files on disk. The document's SaveProject/LoadProject do the
// format; these add the file handling: a save replaces the file only once
// the new one is complete (QSaveFile), and a document that was read only in
// part is never saved back over its own file.

struct ProjectFileResult {
    bool ok = false;
    QString error; // for the user when not ok
};

// Format version 1 for the ".qvpj2" extension, 0 otherwise.
qint32 projectFormatVersionFor(const QString& path);

// Saves the document to path. Refused while the document was read in part
// (loadIncomplete) and path is the file it was read from: that must be a
// "Save As". A successful save clears the mark.
ProjectFileResult saveProjectFile(ProjectDocument& document, const QString& path, const QString& deviceName);
// Reads path into the document (new and empty as a rule).
ProjectFileResult loadProjectFile(ProjectDocument& document, const QString& path);
