#pragma once

#include <QString>
#include <QStringList>

// A write-and-rename killed between linking its finished new file under a
// temporary name and renaming it over the old one leaves the new content as
// "<name>.XXXXXX" (six letters and digits) beside "<name>", which is still
// whole. These find such copies.

// The copies left beside the file that are no older than it, newest first.
QStringList unfinishedSaveCopies(const QString& file);

// Removes every such copy left beside a file of the folder (one of the
// program's own folders, where nothing else is named so); the names removed.
QStringList removeUnfinishedSaveCopies(const QString& folder);
