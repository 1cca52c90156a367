#pragma once

// The Corvane program started under Xvfb with a galvo marker as its one
// machine, read and driven through xdotool and its debug log.
#include "dialogs/EULAViewer.h"
#include "TestFiles.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

class GalvoProgramRun : public ::testing::Test
{
protected:
    static constexpr int kWindowTimeoutMs = 60000;

    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        environment = xvfb.programEnvironment(home.path(), runtime.path());
        // The exit code is the program's own: the sanitizer's leak report at
        // exit (of other parts of the program) would replace it.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:intercept_tls_get_addr=0");
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
    }

    // The settings of a user whose one machine is the marker of this kind.
    void writeMarkerSettings(const QString& kind, const QString& transport, const QString& guid)
    {
        const QJsonObject device{{"Name", kind},       {"DisplayName", "Marker"}, {"Type", transport},
                                 {"GUID", guid},       {"Width", 110.0},          {"Height", 110.0},
                                 {"Settings", QJsonObject{}}};
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer().fingerprint())},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    }

    QString xdo(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
        display.insert("DISPLAY", xvfb.name());
        tool.setProcessEnvironment(display);
        tool.start("xdotool", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The id of the main window once it shows, empty when it never does.
    QString mainWindow()
    {
        QDeadlineTimer deadline(kWindowTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            const QString ids = xdo({"search", "--onlyvisible", "--name", "^<untitled>"});
            if (!ids.isEmpty())
                return ids.split('\n').first();
            QThread::msleep(200);
        }
        return {};
    }

    QString log() const
    {
        QFile file(home.filePath("Documents/CorvaneLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    bool logShows(const QString& text)
    {
        QDeadlineTimer deadline(kWindowTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (log().contains(text))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    VirtualDisplay xvfb;
    QTemporaryDir runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};
