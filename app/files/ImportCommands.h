#pragma once

#include "geometry/Point2.h"

#include <QString>

#include <functional>

class ProjectDocument;
class QWidget;
class Shape;

// The import routine that the Import command, opening an art file, dropped
// files, downloads and the command port share: a file on disk becomes shapes
// of the open document, as one undo step named "Import <base name>". The main
// window connects it through its hooks. GUI thread only.
struct ImportHooks {
    ProjectDocument* document = nullptr;
    QWidget* parent = nullptr;
    // Centre of the canvas's current view (document millimetres).
    std::function<Point2()> viewCentre;
    // The main window's message queue (level, text).
    std::function<void(int level, const QString& text)> message;
    // Opens a project as the current document.
    std::function<void(const QString& path)> openFile;
};

// Largest art file read into memory for a translator.
inline constexpr qint64 maxImportFileBytes = qint64(1) << 30;

// The File menu's Import command: asks for files and imports each at the
// view centre, each its own undo step.
void runImportCommand(const ImportHooks& hooks);

// Imports one file at the position (centred on it unless keepPosition),
// recorded in the undo history when undoable. True when handled (imported,
// opened as a project instead, or cancelled); false when nothing could be read.
bool importFile(const ImportHooks& hooks, const QString& path, const Point2& position, bool undoable,
                bool keepPosition);

// The file's content as one new shape owned by the caller (a bitmap, or the
// translator's result), centred on the position when asked; null when
// nothing was read (the failure has been shown).
Shape* loadImportFile(const ImportHooks& hooks, const QString& path, const Point2& position, bool center);

// The "Import an image" chooser: the chosen path or an empty text.
QString chooseImageFile(QWidget* parent);
