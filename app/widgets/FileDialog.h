#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The one file chooser of the program. Every open, import, save and export
// dialog goes through showFileDialog (or openFilesDialog for one filter),
// which shows the toolkit's file dialog (native through the platform theme
// unless BypassSystemDialogs is set) and, for a save, completes a typed name
// that lacks a suitable extension. A completed name that names an existing
// file is never replaced without asking. GUI thread only.

enum FileDialogMode : int {
    OpenOneFile = 0,
    OpenManyFiles = 1,
    SaveFile = 2,
};

struct FileDialogRequest {
    QWidget* parent = nullptr;
    QString caption;
    QStringList filters; // "Description (*.ext1 *.ext2)"
    int filterIndex = 0; // preselected
    QString startFolder;
    int mode = OpenOneFile;
    QString defaultName; // preselected name of a save dialog
};

struct FileDialogAnswer {
    QStringList files;
    int filterIndex = -1; // the filter the user chose
};

// Shows the dialog; none when the user cancelled. The default is the
// toolkit's dialog; tests install one that answers without a window.
using FileDialogRunner = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest& request)>;
// hook-default: the toolkit's dialog
void setFileDialogRunner(FileDialogRunner runner);
// Whether the toolkit's dialog draws itself in place of the platform's (the
// preferences' BypassSystemDialogs); the program session installs its record's.
using FileDialogBypass = std::function<bool()>;
// hook-default: the platform's dialog
void setFileDialogBypass(FileDialogBypass bypass);

// The chosen paths (absolute, "/" separators), empty when cancelled;
// filterIndex goes in as the preselected filter and comes back as the chosen one.
QStringList showFileDialog(QWidget* parent, QString caption, QStringList filters, int& filterIndex,
                           QString startFolder, int mode, QString defaultName, QString defaultSuffix);
// showFileDialog with one filter.
QStringList openFilesDialog(QWidget* parent, QString caption, QString filter, QString startFolder, int mode,
                            QString defaultName, QString defaultSuffix);

// The extensions of a filter, without "*." ("Bitmap files (*.png *.bmp)"
// gives "png", "bmp"); wildcard patterns ("*", "*.*") name none.
QStringList filterExtensions(const QString& filter);
// A saved name completed with the chosen filter's first extension, or with
// the default suffix when one is given; a name whose extension one of the
// filters lists stays as it is. A changed name is made absolute.
QString completeSavedFileName(const QString& name, const QStringList& filters, int filterIndex,
                              const QString& defaultSuffix);
