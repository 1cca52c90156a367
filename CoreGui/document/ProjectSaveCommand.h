#pragma once

#include "document/ProjectFile.h"

#include <functional>

// The document side of the Save and Save As commands. The file dialog is the
// caller's: askPath gets the path proposed and returns the chosen one, or an
// empty text when the user cancels.
using SaveAsPathChooser = std::function<QString(const QString& proposed)>;

// Saves to path (the document's own file for Save). A document that was read
// only in part is never written over its own file: Save turns into Save As,
// and a cancelled Save As saves nothing. A template path (".qvt") writes
// every layer setting. The thumbnail is drawn anew first. On success the document takes the path as its file
// name and counts as unmodified.
ProjectFileResult saveProjectCommand(ProjectDocument& document, const QString& path, const QString& deviceName,
                                     const SaveAsPathChooser& askPath);
