#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the saves that ended runs left between linking a finished new file
// and renaming it into place, as their records say (SaveInFlightRecord):
// only copies this program recorded count, so a file of the user's that
// merely looks alike ("logo.qvpj2.backup") is never taken for one.
struct UnfinishedSave {
    QString recordPath; // goes once the copy was dealt with
    QString file;       // the file the save was replacing
    QString copy;       // its new content, whole, to offer; empty: nothing to offer
};

// The records ended runs left in recordFolder. Copies beside files of the
// program's own folders are removed at once (nothing else is named so
// there); beside any other file, the copy the record names is offered when
// it is no older than that file (a record of an earlier version names no
// copy by its stamp: its newest is offered and the rest are left where they
// are).
QList<UnfinishedSave> collectUnfinishedSaves(const QString& recordFolder, const QStringList& ownFolders);
