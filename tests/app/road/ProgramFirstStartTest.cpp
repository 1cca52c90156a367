// The Corvane program itself on a fresh machine, seen from outside as `./run`
// starts it without a display (under Xvfb): with a temporary settings folder,
// home and runtime folder it opens its main window and asks the first start's
// questions, the agreement first and, once that is accepted, for a machine.
#include "dialogs/EULAViewer.h"
#include "TestPaths.h"

#include "TestFiles.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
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
        environment = xvfb.environmentFor(QProcessEnvironment::systemEnvironment());
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        environment.insert("QV_SETTINGSFOLDER", home.filePath("settings"));
        environment.remove("SESSION_MANAGER");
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

    VirtualDisplay xvfb;
    QTemporaryDir runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess program;
};

} // namespace

TEST_F(ProgramFirstStart, AFreshStartShowsTheWindowAndAsksForTheAgreement)
{
    start();
    EXPECT_TRUE(windowShows(QStringLiteral("End User License Agreement"))) << windowTree().toStdString();
    EXPECT_TRUE(windowShows(QStringLiteral("<untitled>"))) << "the main window with an empty project\n"
                                                          << windowTree().toStdString();
}

TEST_F(ProgramFirstStart, WithTheAgreementAcceptedItAsksForAMachine)
{
    writeTestFile(home.filePath("settings/prefs.ini"),
                  "{\"LastAcceptedEULA\": \"" + EULAViewer().fingerprint() + "\"}");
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
