// The Corvane program under Xvfb with a 600 x 400 mm GRBL machine current:
// Help > Camera Selection Help opens the camera chooser over that machine's
// work area (its command run by a shortcut from "hotkeys.json"), Escape
// closes it, and the program still answers its keys.
#include "dialogs/EULAViewer.h"
#include "TestPaths.h"

#include "AccessibilityBus.h"
#include "TestFiles.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kChooserRoadTimeoutMs = 60000;

class CameraChooserRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        environment = xvfb.programEnvironment(home.path(), runtime.path());
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:intercept_tls_get_addr=0");
        writeSettings();
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
    }

    // One machine, the current one; the web services point at a closed
    // loopback port, so the program looks up no outside name.
    void writeSettings()
    {
        const QJsonObject device{{"Name", "GRBL"},       {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                                 {"GUID", "grbl-chooser"}, {"Width", 600.0},         {"Height", 400.0},
                                 {"Settings", QJsonObject{}}};
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                {"DocsResourcesServer", "http://127.0.0.1:9/"},
                                {"ReleaseFilesServer", "http://127.0.0.1:9"},
                                {"AutoCheckForUpdates", false},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
        // The Help menu's command, reached by a shortcut of the user's own: its
        // menu item has no mnemonic for keys to reach, and the menu's popup is
        // not on the accessibility bus.
        writeTestFile(home.filePath("settings/hotkeys.json"), R"({"actionCamera_Chooser": "Ctrl+Alt+8"})");
    }

    QString xdo(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start("xdotool", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The window titles on the display, as the window tree lists them.
    QString windowTree() const
    {
        QProcess tree;
        QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
        utf8.insert("LC_ALL", "C.UTF-8");
        tree.setProcessEnvironment(utf8);
        tree.start("xwininfo", {"-root", "-tree", "-display", xvfb.name()});
        tree.waitForFinished(10000);
        return QString::fromUtf8(tree.readAllStandardOutput());
    }

    // The first visible window whose title matches, once it shows; empty when it never does.
    QString windowNamed(const QString& pattern)
    {
        QDeadlineTimer deadline(kChooserRoadTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            const QString ids = xdo({"search", "--onlyvisible", "--name", pattern});
            if (!ids.isEmpty())
                return ids.split('\n').first();
            QThread::msleep(200);
        }
        return {};
    }

    bool gone(const QString& pattern)
    {
        QDeadlineTimer deadline(kChooserRoadTimeoutMs);
        while (!deadline.hasExpired()) {
            if (xdo({"search", "--onlyvisible", "--name", pattern}).isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The screen rectangle of a showing object, once it shows; empty when it never does.
    QRect showing(const QString& window, const QString& role, const QString& name)
    {
        QDeadlineTimer deadline(kChooserRoadTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (const std::optional<AccessibilityBus::Node> node = widgets.find(window, role, name))
                return widgets.extents(*node);
            QThread::msleep(200);
        }
        return {};
    }

    bool press(const QString& window, const QString& keys)
    {
        return !window.isEmpty() && (xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", keys}), true);
    }

    void start()
    {
        program.setProcessEnvironment(widgets.environmentFor(environment));
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(testpaths::program(), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    VirtualDisplay xvfb;
    QTemporaryDir runtime;
    QTemporaryDir home;
    QProcessEnvironment environment;
    AccessibilityBus widgets{xvfb.programEnvironment(home.path(), runtime.path())};
    QProcess program;
};

} // namespace

TEST_F(CameraChooserRoad, HelpOpensTheChooserForTheCurrentMachineAndEscapeClosesIt)
{
    for (const char* tool : {"xdotool", "xwininfo", "dbus-daemon"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed: run scripts/install-deps";
    ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
    start();
    const QString main = windowNamed("^<untitled>");
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();

    ASSERT_TRUE(press(main, "ctrl+alt+8")) << "the command's shortcut from hotkeys.json";
    const QString chooser = windowNamed("^Camera Selection Help");
    ASSERT_FALSE(chooser.isEmpty()) << windowTree().toStdString();
    EXPECT_TRUE(windowTree().contains("\"Camera Selection Help")) << "xwininfo lists the chooser";
    EXPECT_FALSE(showing("Camera Selection Help", "tree item", "600 mm x 450 mm").isEmpty())
        << "the rows are those of the 600 x 400 mm machine";

    ASSERT_TRUE(press(chooser, "Escape"));
    EXPECT_TRUE(gone("^Camera Selection Help")) << "Escape closed the chooser";
    EXPECT_EQ(program.state(), QProcess::Running);
    ASSERT_TRUE(press(windowNamed("^<untitled>"), "ctrl+q"));
    EXPECT_TRUE(program.waitForFinished(15000)) << "the program still answers its keys";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
