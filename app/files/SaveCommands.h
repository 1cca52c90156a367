#pragma once

#include <QList>
#include <QString>

#include <functional>

class BitmapShape;
class ProjectDocument;
class QImage;
class QWidget;
class Shape;

// Writing the open document: Save, Save As and Save As Template, the Export
// command and the saving of single bitmaps. Files are replaced by
// write-and-rename, so a failed save leaves the old file as it was; the
// document takes a new name only once its file is written. The main window
// connects these through its hooks. GUI thread only.
struct SaveHooks {
    ProjectDocument* document = nullptr;
    QWidget* parent = nullptr;
    std::function<void()> focusCanvas;
    std::function<void()> stopAutosaveTimer;
    std::function<void()> startAutosaveTimer;
    // Deletes the crash-restore record and the current autosave copy.
    std::function<void()> clearAutosaveFiles;
    std::function<void()> refreshRecentMenus;
    // The main window's message queue (level, text).
    std::function<void(int level, const QString& text)> message;
    // Seconds since the epoch of the last successful save.
    std::function<void(qint64 seconds)> setLastSaveTime;
    // The current selection, for Export.
    std::function<QList<Shape*>()> selection;
};

// Save (false, false), Save As (true, false), Save As Template (true, true).
// True when the file was written.
bool saveProject(const SaveHooks& hooks, bool saveAs, bool asTemplate);

// The Export command: the selection (or every shape) through an exporting
// translator, or one bitmap shape as an image file.
void exportShapes(const SaveHooks& hooks);

// Writes the image to path (asks for one when empty); a failed write is shown.
// True when written.
bool saveBitmapFile(QWidget* parent, const QImage& image, const QString& path);

// Saves the canvas's camera background capture (none: nothing happens),
// laid out as the device's output, asking for the file.
bool saveBackgroundCapture(QWidget* parent, BitmapShape* capture);
