#pragma once

#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

// A home folder of the test's own: HOME and the XDG folders in a temporary
// folder, so the documents folder is "Documents" in it (no "user-dirs.dirs"
// names another). Bundle imports write only below it (and the settings
// folder), so a listing before and after shows every file they made.
class HomeFolders
{
public:
    HomeFolders() { QDir().mkpath(documents()); }

    QString home() const { return root.path() + QStringLiteral("/home"); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    // Every file, folder and link below the home folder (links not
    // followed), relative to it and sorted; a link shows as "name -> target".
    QStringList listing() const
    {
        QStringList names;
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            const QString name = QDir(home()).relativeFilePath(info.filePath());
            names.append(info.isSymLink() ? name + QStringLiteral(" -> ") + info.symLinkTarget() : name);
        }
        names.sort();
        return names;
    }
    // The names listing() gained since before.
    QStringList addedSince(const QStringList& before) const
    {
        QStringList added;
        for (const QString& name : listing())
            if (!before.contains(name))
                added.append(name);
        return added;
    }

private:
    QTemporaryDir root;
    const ScopedVariable homeVariable{"HOME", root.path().toUtf8() + "/home"};
    const ScopedVariable configVariable{"XDG_CONFIG_HOME", root.path().toUtf8() + "/home/.config"};
    const ScopedVariable dataVariable{"XDG_DATA_HOME", root.path().toUtf8() + "/home/.local/share"};
};
