#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "shell/ApplicationRestart.h"
#include "prefs/PrefsBackupHandler.h"

#include <QTimer>

// A restart saves, ends the event loop and leaves the start of the new copy
// to the end of main, with "--forcenew".

namespace {

struct StartedCopy {
    QString program;
    QStringList arguments;
};

class ApplicationRestart : public SettingsFolderFixture
{
protected:
    void SetUp() override
    {
        SettingsFolderFixture::SetUp();
        setRestartProcessStarter([this](const QString& program, const QStringList& arguments) {
            started.append({program, arguments});
            return true;
        });
        writeTestFile(prefsPath(), fontDocument("Before restart"));
        prefs->DefaultFontName = "Changed";
    }
    void TearDown() override
    {
        setRestartProcessStarter({});
        setRestartProjectCloser({});
        SettingsFolderFixture::TearDown();
    }

    // Runs the restart from inside the application's event loop, as the
    // settings dialog does; the loop's exit code, or -1 when the restart left
    // it running (a safety timer then ends it).
    int restartInsideEventLoop(bool ask, bool force, const QStringList& arguments)
    {
        bool restarted = false;
        QTimer::singleShot(0, [&] { restarted = restartApplication(prefs.get(), ask, force, arguments); });
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        safety.start(60000);
        const int code = QCoreApplication::exec();
        EXPECT_EQ(restarted, code == 0);
        return code;
    }

    QList<StartedCopy> started;
};

const QStringList commandLine = {"/opt/corvane/Corvane", "--prefsdir", "/work/prefs", "job.qvpj2"};

} // namespace

TEST_F(ApplicationRestart, SavesEndsTheLoopAndStartsTheCopyLast)
{
    ASSERT_EQ(restartInsideEventLoop(false, true, commandLine), 0);

    EXPECT_TRUE(started.isEmpty()) << "the copy starts only after this one shut down";
    EXPECT_TRUE(readTestFile(prefsPath()).contains("Changed"));
    ASSERT_EQ(PrefsBackupHandler().backups().size(), 1);
    EXPECT_EQ(readTestFile(PrefsBackupHandler().backups().first().absoluteFilePath()), fontDocument("Before restart"));

    startPendingRestart();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(started[0].arguments, QStringList({"--forcenew", "--prefsdir", "/work/prefs", "job.qvpj2"}));
    startPendingRestart();
    EXPECT_EQ(started.size(), 1) << "one restart starts one copy";
}

TEST_F(ApplicationRestart, AskedFirstAndTheProjectClosedUnlessForced)
{
    {
        const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_N)});
        EXPECT_FALSE(restartApplication(prefs.get(), true, false, commandLine));
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title, "Restart required");
        EXPECT_EQ(driver.seen()[0].text, "Corvane needs to restart to apply changes.\nWould you like to restart now?");
    }
    int closeRequests = 0;
    setRestartProjectCloser([&] {
        ++closeRequests;
        return false;
    });
    EXPECT_FALSE(restartApplication(prefs.get(), false, false, commandLine)) << "the user kept the project open";
    EXPECT_EQ(closeRequests, 1);
    startPendingRestart();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(readTestFile(prefsPath()), fontDocument("Before restart")) << "nothing was saved";

    const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Return)});
    ASSERT_EQ(restartInsideEventLoop(true, true, commandLine), 0);
    EXPECT_EQ(closeRequests, 1) << "a forced restart does not ask to close the project";
    startPendingRestart();
    EXPECT_EQ(started.size(), 1);
}

TEST(RestartArguments, KeepTheCommandLineAndForceANewCopy)
{
    EXPECT_EQ(restartArguments({"prog"}), QStringList{"--forcenew"});
    EXPECT_EQ(restartArguments({"prog", "-d", "--forcenew", "a.qvpj2"}), QStringList({"-d", "--forcenew", "a.qvpj2"}));
    EXPECT_EQ(restartArguments({"prog", "--devname", "Laser 1", "a.qvpj2"}),
              QStringList({"--forcenew", "--devname", "Laser 1", "a.qvpj2"}));
}
