#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// The desktop's list of recently used files, $XDG_DATA_HOME/recently-used.xbel
// (XBEL with the freedesktop bookmark metadata), which file choosers and
// launchers read. Adding a file replaces its earlier entry and keeps every
// other entry as it was; a list that does not parse is left alone. GUI thread
// only.

QString recentDocumentsFilePath();

// Adds the file as used by this program now; false, with the list unchanged,
// when it cannot be read or written.
bool addToRecentDocuments(const QString& path, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                          const QString& programPath = QCoreApplication::applicationFilePath());
