#pragma once

// The Corvane program with a galvo marker as its current machine and no board
// attached: the driver's worker waits for the board, and closing the window
// still ends the program at once (the worker is stopped and joined).
#include "dialogs/EULAViewer.h"
#include "TestPaths.h"

#include "DebugLogTimes.h"
#include "SocketFolder.h"
#include "TestFiles.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

class GalvoProgramRun : public ::testing::Test
{
protected:
    static constexpr int kWindowTimeoutMs = 60000;
    static constexpr int kExitLimitMs = 3000;

    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        // The test run's sanitizer options, leak detection included: exit code 0
        // also says the program ended without a leak.
        environment = xvfb.programEnvironment(home.path(), runtime.path());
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
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    }
    // ... a galvo marker of the kind over USB.
    void writeGalvoSettings(const QString& kind) { writeMarkerSettings(kind, "LibUSB", "galvo-test-marker"); }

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

    // The id of the first shown window whose title matches, once it shows
    // (empty when it never does or the program ended).
    QString windowNamed(const QString& title, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            const QString ids = xdo({"search", "--onlyvisible", "--name", title});
            if (!ids.isEmpty())
                return ids.split('\n').first();
            QThread::msleep(200);
        }
        return {};
    }
    // Whether no shown window's title matches within the time.
    bool goneWithin(const QString& title, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (xdo({"search", "--onlyvisible", "--name", title}).isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // The key pressed over the main window until a window of the title shows.
    QString openWithKey(const QString& window, const QString& key, const QString& title)
    {
        QString dialog;
        QDeadlineTimer deadline(kWindowTimeoutMs);
        while (dialog.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) {
            xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", key});
            QThread::msleep(500);
            dialog = xdo({"search", "--onlyvisible", "--name", title}).split('\n').first();
        }
        return dialog;
    }
    // What xwininfo says of the window, its title read as UTF-8.
    QString windowInfo(const QString& id) const
    {
        QProcess info;
        QProcessEnvironment display = QProcessEnvironment::systemEnvironment();
        display.insert("DISPLAY", xvfb.name());
        display.insert("LC_ALL", "C.UTF-8");
        info.setProcessEnvironment(display);
        info.start("xwininfo", {"-id", id});
        info.waitForFinished(10000);
        return QString::fromUtf8(info.readAllStandardOutput());
    }
    // Starts the program in the test's home with its errors on ours.
    bool startProgram(const QStringList& arguments = {})
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(testpaths::program(), arguments);
        return program.waitForStarted();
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
    SocketFolder runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;

    // Starts the program with the kind's marker, no board attached, waits for
    // its worker, closes the window and checks the program ended at once.
    void closesPromptly(const QString& kind)
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        writeGalvoSettings(kind);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(testpaths::program(), {"-d"}); // the debug log shows the worker's attempts
        ASSERT_TRUE(program.waitForStarted());
        const QString window = mainWindow();
        ASSERT_FALSE(window.isEmpty()) << "the main window did not show";
        ASSERT_TRUE(logShows(QStringLiteral("Attempting connection..."))) << "the worker never ran\n"
                                                                       << log().toStdString();

        quitAndExpectCleanExit(window, kExitLimitMs);
    }

    // Ctrl+Q over the window: the program ends with code 0, its own way out (Quit to its last line,
    // as its debug log times them: "-d") within the limit. Only a hang reaches the run's limit: the
    // key's way to the program and the address checker's leak scan after the last line take
    // seconds on a busy machine.
    void quitAndExpectCleanExit(const QString& window, int limitMs)
    {
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
        ASSERT_TRUE(program.waitForFinished(kWindowTimeoutMs)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QString debug = log();
        const std::optional<QTime> quit = timeOfLine(debug, QStringLiteral("Quit: the window closes"));
        const std::optional<QTime> end = timeOfLine(debug, QStringLiteral("The program ends"));
        ASSERT_TRUE(quit && end) << debug.right(4000).toStdString();
        EXPECT_LT(millisecondsBetween(*quit, *end), limitMs) << debug.right(4000).toStdString();
    }
};
