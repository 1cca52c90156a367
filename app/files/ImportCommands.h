#pragma once

#include "geometry/Point2.h"

#include <QString>

class AppContext;
class Preferences;
class QWidget;
class Shape;

// The import routine that the Import command, opening an art file, dropped
// files, downloads and the command port share: a file on disk becomes shapes
// of the context's current document, as one undo step named "Import <base
// name>"; what it reports goes to the context's status line. GUI thread only.

// Where a project file goes when the user, asked on its import, chooses to
// open it instead (the project files controller; a fake in tests).
class ProjectOpener
{
public:
    virtual ~ProjectOpener() = default;
    virtual void openProject(const QString& path) = 0;
};

// Largest art file read into memory for a translator.
inline constexpr qint64 maxImportFileBytes = qint64(1) << 30;

// The File menu's Import command: asks for files and imports each at the
// view centre, each its own undo step.
void runImportCommand(AppContext& context, ProjectOpener& opener);

// Imports one file at the position (centred on it unless keepPosition),
// recorded in the undo history when undoable. True when handled (imported,
// opened as a project instead, or cancelled); false when nothing could be read.
bool importFile(AppContext& context, ProjectOpener& opener, const QString& path, const Point2& position,
                bool undoable, bool keepPosition);

// The file's content as one new shape owned by the caller (a bitmap, or the
// translator's result), centred on the position when asked; null when
// nothing was read (the failure has been shown).
Shape* loadImportFile(AppContext& context, const QString& path, const Point2& position, bool center);

// The "Import an image" chooser: the chosen path or an empty text.
QString chooseImageFile(QWidget* parent, const Preferences* prefs);
