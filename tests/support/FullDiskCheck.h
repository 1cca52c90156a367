#pragma once

#include "ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <string>

// Every file under the folder, hidden ones included, by its path relative to
// the folder, with its bytes: what a failed write must leave as it was, stray
// temporary files included. Standard strings, so a difference prints readably.
inline std::map<std::string, std::string> folderFiles(const QString& folder)
{
    std::map<std::string, std::string> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        files[root.relativeFilePath(path).toStdString()] = bytes.toStdString();
    }
    return files;
}

// Runs a write that replaces the file `kept` (or makes it, when missing) on a
// disk that fills up one byte past that file's size, so the new content is
// cut short. The write must report the failure and leave every file under the
// folder as it was; with room again the same write must succeed, so the full
// disk and nothing else stopped it.
inline void expectFullDiskKeepsFolder(const QString& folder, const QString& kept, const std::function<bool()>& write)
{
    const auto before = folderFiles(folder);
    bool written = true;
    {
        ScopedFileSizeLimit disk(rlim_t(QFileInfo(kept).size()) + 1);
        ASSERT_TRUE(disk.isActive());
        written = write();
    }
    EXPECT_FALSE(written) << "a write the disk cut short was reported as done";
    EXPECT_EQ(folderFiles(folder), before);
    EXPECT_TRUE(write()) << "the write fails with room on the disk";
    EXPECT_NE(folderFiles(folder), before) << "the write with room wrote nothing";
}
