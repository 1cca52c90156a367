#pragma once

#include <QCoreApplication>
#include <QString>

// Per-user file associations in the freedesktop way: our own MIME types for
// project files (*.qvpj, *.qvpj2) and templates (*.qvt) in
// $XDG_DATA_HOME/mime/packages/corvane.xml, and a desktop entry
// $XDG_DATA_HOME/applications/corvane.desktop that opens them with the
// running program. Only files whose content differs are written; after a
// change the desktop's caches are rebuilt (update-mime-database,
// update-desktop-database) when those tools are installed. The user's own
// choice of handler (mimeapps.list) is never touched. Run by main at every
// start. GUI thread only.

inline const QString projectMimeType = QStringLiteral("application/x-corvane-project");
inline const QString templateMimeType = QStringLiteral("application/x-corvane-template");

struct FileAssociationChanges {
    bool mimeTypes = false;
    bool desktopEntry = false;
};

FileAssociationChanges registerFileAssociations(const QString& programPath = QCoreApplication::applicationFilePath());

// The file contents registerFileAssociations writes.
QByteArray mimePackageXml();
QByteArray desktopEntry(const QString& programPath);

// One argument of a desktop entry's Exec key, as the Desktop Entry
// format wants it: in double quotes with ", `, $ and \ escaped, "%"
// doubled, then the key file's string escapes (backslash, line breaks, tabs).
QString desktopExecArgument(const QString& argument);
