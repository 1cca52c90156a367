#pragma once

#include <QList>
#include <QString>

class AppContext;
class BitmapShape;
class Preferences;
class QImage;
class QWidget;
class Shape;

// Writing the context's current document: Save, Save As and Save As
// Template, the Export command and the saving of single bitmaps. Files are
// replaced by write-and-rename, so a failed save leaves the old file as it
// was; the document takes a new name only once its file is written. A Save
// over the project's own file that was written or replaced since this program
// read or wrote it asks first (Overwrite, Save As, Cancel). The autosave timer
// rests while the file is written; a saved project's autosave copies go. GUI
// thread only.

// Save (false, false), Save As (true, false), Save As Template (true, true).
// True when the file was written; the preferences' recent lists then hold
// it (the caller refreshes their menus).
bool saveProject(AppContext& context, bool saveAs, bool asTemplate);

// The Export command: the selection (or every shape) through an exporting
// translator, or one bitmap shape as an image file.
void exportShapes(AppContext& context);

// Writes the image to path (asks for one when empty, in the preferences' last
// export folder, which then holds the file's); a failed write is shown. True
// when written.
bool saveBitmapFile(QWidget* parent, Preferences* prefs, const QImage& image, const QString& path);

// Saves the canvas's camera background capture (none: nothing happens),
// laid out as the device's output, asking for the file.
bool saveBackgroundCapture(QWidget* parent, Preferences* prefs, BitmapShape* capture);
