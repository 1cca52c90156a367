// The Corvane program itself on a fresh machine, seen from outside as `./run`
// starts it without a display (under Xvfb): with a temporary settings folder,
// home and runtime folder it opens its main window, shows its usage notes (no
// preferences could be loaded) and asks the first start's questions, the
// agreement first and, once that is accepted, for a machine; closed through
// its window (keys typed by xdotool) it ends well.
#include "dialogs/EULAViewer.h"
#include "TestPaths.h"

#include "SocketFolder.h"
#include "TestFiles.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int windowTimeoutMs = 60000;

class ProgramFirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        environment = xvfb.programEnvironment(home.path(), runtime.path());
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
    }

    void start(QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(channels);
        program.start(testpaths::program(), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    // The window titles on the display, as the window tree lists them.
    QString windowTree() const
    {
        QProcess tree;
        QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
        utf8.insert("LC_ALL", "C.UTF-8"); // the titles are UTF-8 text
        tree.setProcessEnvironment(utf8);
        tree.start("xwininfo", {"-root", "-tree", "-display", xvfb.name()});
        tree.waitForFinished();
        return QString::fromUtf8(tree.readAllStandardOutput());
    }

    // Waits until a window whose title starts with this text shows while the
    // program runs (the display adds the program's name after the title).
    bool windowShows(const QString& title)
    {
        const QString quoted = '"' + title;
        QDeadlineTimer deadline(windowTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (windowTree().contains(quoted))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The first window on the display whose title matches the pattern, as xdotool finds it.
    QString windowId(const QString& titlePattern) const
    {
        QProcess search;
        search.setProcessEnvironment(environment);
        search.start("xdotool", {"search", "--onlyvisible", "--name", titlePattern});
        search.waitForFinished();
        return QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    }

    // Gives the window the keyboard focus and types the keys into it, as a user does
    // (once the window is mapped).
    bool pressInWindow(const QString& titlePattern, const QStringList& keys) const
    {
        QString id;
        QDeadlineTimer deadline(windowTimeoutMs);
        while ((id = windowId(titlePattern)).isEmpty() && !deadline.hasExpired())
            QThread::msleep(100);
        if (id.isEmpty())
            return false;
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment);
        xdotool.start("xdotool", QStringList{"windowfocus", "--sync", id, "key", "--clearmodifiers"} + keys);
        return xdotool.waitForFinished() && xdotool.exitCode() == 0;
    }

    VirtualDisplay xvfb;
    SocketFolder runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};

} // namespace

TEST_F(ProgramFirstStart, AFreshStartShowsItsNotesThenAsksForTheAgreement)
{
    start();
    ASSERT_TRUE(windowShows(QStringLiteral("Help and Notes"))) << windowTree().toStdString();
    EXPECT_FALSE(windowTree().contains(QStringLiteral("End User License Agreement"))) << "the notes come first";
    ASSERT_TRUE(pressInWindow(QStringLiteral("^Help and Notes"), {"Escape"}));
    EXPECT_TRUE(windowShows(QStringLiteral("End User License Agreement"))) << windowTree().toStdString();
    EXPECT_TRUE(windowShows(QStringLiteral("<untitled>"))) << "the main window with an empty project\n"
                                                          << windowTree().toStdString();
}

TEST_F(ProgramFirstStart, WithTheAgreementAcceptedItAsksForAMachine)
{
    writeTestFile(home.filePath("settings/prefs.ini"),
                  "{\"LastAcceptedEULA\": \"" + EULAViewer(nullptr).fingerprint() + "\"}");
    start();
    EXPECT_TRUE(windowShows(QStringLiteral("Devices"))) << windowTree().toStdString();
    EXPECT_FALSE(windowTree().contains(QStringLiteral("End User License Agreement")));
}

// The icons come from the program's own icon plug-in, found in the plugins
// folder beside the binary: its first engine writes the version line.
TEST_F(ProgramFirstStart, ItsIconsComeFromItsIconPlugin)
{
    start(QProcess::MergedChannels);
    QByteArray output;
    QDeadlineTimer deadline(windowTimeoutMs);
    const QByteArray version = "--------------- Icon Engine Plugin Version: 0.5.3.0";
    while (!output.contains(version) && !deadline.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        output += program.readAll();
    }
    EXPECT_TRUE(output.contains(version)) << output.toStdString();
}

// The camera service starts with the window, with either capture choice of
// the preferences, on a machine without cameras; closed through its window
// the program ends at once and well, its capture threads joined. The first
// start makes the placeholder machine, so the second opens the window alone.
TEST_F(ProgramFirstStart, ClosedThroughItsWindowItEndsWellWithEitherCameraCapture)
{
    const QString prefsFile = home.filePath("settings/prefs.ini");
    writeTestFile(prefsFile, "{\"LastAcceptedEULA\": \"" + EULAViewer(nullptr).fingerprint() +
                                 "\", \"UseDefaultCameraCapture\": true}");
    for (const bool defaultCapture : {true, false}) {
        SCOPED_TRACE(defaultCapture);
        if (!defaultCapture) {
            QJsonObject prefs = QJsonDocument::fromJson(readTestFile(prefsFile)).object();
            ASSERT_TRUE(prefs.value("UseDefaultCameraCapture").toBool()) << "the first start kept the choice";
            prefs.insert("UseDefaultCameraCapture", false);
            writeTestFile(prefsFile, QJsonDocument(prefs).toJson());
        }
        start();
        if (defaultCapture) {
            ASSERT_TRUE(windowShows(QStringLiteral("Devices"))) << windowTree().toStdString();
            ASSERT_TRUE(pressInWindow(QStringLiteral("^Devices"), {"Escape"}));
            ASSERT_TRUE(windowShows(QStringLiteral("Device Setup Required"))) << windowTree().toStdString();
            // "I don't have a device yet": the second button.
            ASSERT_TRUE(pressInWindow(QStringLiteral("^Device Setup Required"), {"Tab", "space"}));
            QDeadlineTimer closed(windowTimeoutMs);
            while (!windowId(QStringLiteral("^Device Setup Required")).isEmpty() && !closed.hasExpired())
                QThread::msleep(100);
        }
        ASSERT_TRUE(windowShows(QStringLiteral("<untitled>"))) << windowTree().toStdString();
        ASSERT_TRUE(pressInWindow(QStringLiteral("^<untitled>"), {"ctrl+q"}));
        // A program that hangs never ends; one that ends slowly on a loaded machine is well.
        ASSERT_TRUE(program.waitForFinished(windowTimeoutMs)) << windowTree().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}
