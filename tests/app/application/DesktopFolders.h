#pragma once

#include "ScopedVariable.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

// The user's desktop folders (XDG_DATA_HOME, XDG_CONFIG_HOME) in a temporary
// folder, and Debian's desktop tools run against them.
class DesktopFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(temp.path()));
    }

    QString dataHome() const { return temp.path() + "/data"; }
    QString configHome() const { return temp.path() + "/config"; }
    QString path(const QString& name) const { return temp.filePath(name); }

    struct Run {
        int exitCode = -1;
        QString output;
    };

    // Runs a Debian tool with the temporary folders; the GNOME setting makes
    // xdg-mime ask GIO, which reads the shared MIME database.
    Run run(const QString& tool, const QStringList& arguments) const
    {
        const QString program = QStandardPaths::findExecutable(tool);
        EXPECT_FALSE(program.isEmpty()) << tool.toStdString() << " is missing: run scripts/install-deps";
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome());
        environment.insert("XDG_CONFIG_HOME", configHome());
        environment.insert("XDG_DATA_DIRS", "/usr/share");
        environment.insert("XDG_CURRENT_DESKTOP", "GNOME");
        environment.insert("GIO_USE_VFS", "local");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        Run result;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAll()).trimmed();
        return result;
    }

    QTemporaryDir temp;
    const ScopedVariable data{"XDG_DATA_HOME", temp.path().toUtf8() + "/data"};
    const ScopedVariable config{"XDG_CONFIG_HOME", temp.path().toUtf8() + "/config"};
};
