// The Corvane program under a window manager (openbox) on a 1280 x 720
// screen, as a user with a small screen meets it: the main window's frame,
// title bar included, lies on the screen, and so does the job preview's
// (its Start, Send, Save and Close row is the bottom of its client area),
// a galvo marker's Device Settings', which the user can resize, and the New
// Camera wizard's; Undo History reopens where it was closed.
// The frame is the client's place and size read with xwininfo, grown by the
// frame extents openbox publishes (_NET_FRAME_EXTENTS).
#include "OneMachinePrefs.h"

#include "ProgramRun.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int windowManagerRoadTimeoutMs = 60000;
const QRect windowManagerRoadScreen(0, 0, 1280, 720);

class WindowManagerPlacementRoad : public ::testing::Test, protected ProgramRun
{
protected:
    WindowManagerPlacementRoad() : ProgramRun(windowManagerRoadTimeoutMs, QStringLiteral("1280x720x24")) {}

    void SetUp() override
    {
        for (const char* tool : {"openbox", "xdotool", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed: run scripts/install-deps";
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        windowManager.setProcessEnvironment(environment);
        windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted());
        ASSERT_TRUE(windowManagerRuns()) << "openbox did not take the display";
        const QJsonObject device{{"Name", "GRBL"},      {"DisplayName", "Shop laser"}, {"Type", "Serial"},
                                 {"GUID", "grbl-wm-road"}, {"Width", 300.0},         {"Height", 200.0},
                                 {"Settings", QJsonObject{}}};
        writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), device);
        writeTestFile(home.filePath(QStringLiteral("settings/hotkeys.json")),
                      R"({"actionPreview": "Ctrl+Alt+7", "actionDevice_Settings": "Ctrl+Alt+8",
                          "actionCameraDevice_Management": "Ctrl+Alt+9", "actionUndo_History": "Ctrl+Alt+6"})");
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        windowManager.kill();
        windowManager.waitForFinished();
    }

    QString tool(const QString& name, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(name, arguments);
        process.waitForFinished(windowManagerRoadTimeoutMs);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // openbox names itself on the root window once it manages the display.
    bool windowManagerRuns() const
    {
        QDeadlineTimer deadline(windowManagerRoadTimeoutMs);
        while (!deadline.hasExpired()) {
            if (tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The window's client area as xwininfo reads it: its place on the screen and its size.
    QRect clientOf(const QString& id) const
    {
        const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const auto number = [&info](const char* label) {
            const QRegularExpressionMatch match =
                QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
            return match.hasMatch() ? match.captured(1).toInt() : 0;
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    }

    // The window's frame: its client area grown by the frame extents; an
    // empty rectangle until the window manager has framed it.
    QRect frameOf(const QString& id) const
    {
        const QRect client = clientOf(id);
        const QString extents = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const QRegularExpressionMatch sides =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
        if (!sides.hasMatch())
            return {};
        const int left = sides.captured(1).toInt(), right = sides.captured(2).toInt();
        const int top = sides.captured(3).toInt(), bottom = sides.captured(4).toInt();
        return client.adjusted(-left, -top, right, bottom);
    }

    // The window's frame once it lies on the screen, or the last one read
    // when the time runs out (the program places it once it is framed).
    QRect frameOnTheScreen(const QString& id) const
    {
        QRect last;
        QDeadlineTimer deadline(windowManagerRoadTimeoutMs);
        while (!deadline.hasExpired()) {
            last = frameOf(id);
            if (!last.isEmpty() && windowManagerRoadScreen.contains(last))
                return last;
            QThread::msleep(100);
        }
        return last;
    }

    // The window of that title the key opens from `from`, once its frame is
    // on the screen (a failure says where it is); empty when none opens.
    QString openedOnTheScreen(const QString& from, const QString& key, const QString& title)
    {
        if (!press(from, key))
            return {};
        const QString opened = windowNamed(title);
        EXPECT_FALSE(opened.isEmpty()) << title.toStdString() << " did not open: " << windowTree().toStdString();
        if (opened.isEmpty())
            return {};
        const QRect frame = frameOnTheScreen(opened);
        EXPECT_TRUE(!frame.isEmpty() && windowManagerRoadScreen.contains(frame))
            << "the frame of " << title.toStdString() << ": " << shown(frame);
        return opened;
    }

    static std::string shown(const QRect& frame)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).toStdString();
    }

    QProcess windowManager;
};

} // namespace

TEST_F(WindowManagerPlacementRoad, TheWindowAndTheJobPreviewLieOnTheScreenWithTheirTitleBars)
{
    ASSERT_TRUE(startProgram({testpaths::testData(QStringLiteral("road/grbl-firmware.svg"))}));
    const QString main = windowNamed(QStringLiteral("^<untitled>|grbl-firmware"));
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    const QRect mainFrame = frameOnTheScreen(main);
    ASSERT_FALSE(mainFrame.isEmpty()) << "openbox framed the window";
    EXPECT_TRUE(windowManagerRoadScreen.contains(mainFrame)) << "the main window's frame " << shown(mainFrame);

    // Preview, by its key from hotkeys.json.
    const QString preview = openedOnTheScreen(main, QStringLiteral("ctrl+alt+7"), QStringLiteral("^Job Preview"));
    ASSERT_FALSE(preview.isEmpty());
    ASSERT_TRUE(press(preview, QStringLiteral("Escape")));
    EXPECT_TRUE(gone(QStringLiteral("^Job Preview")));
}

// The galvo Device Settings, taller than the screen in their pages, open with
// their frame on the screen and take the size the user drags them to (a
// dialog of fixed size would keep its own, and maximise would do nothing).
TEST_F(WindowManagerPlacementRoad, AGalvoMarkersDeviceSettingsLieOnTheScreenAndTakeTheSizeTheUserGives)
{
    const QJsonObject marker{{"Name", "JCZFiber"},           {"DisplayName", "Fiber marker"}, {"Type", "LibUSB"},
                             {"GUID", "jcz-wm-road"},        {"Width", 110.0},               {"Height", 110.0},
                             {"Settings", QJsonObject{}}};
    writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), marker);
    ASSERT_TRUE(startProgram());
    const QString main = windowNamed(QStringLiteral("^<untitled>"));
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    ASSERT_FALSE(frameOnTheScreen(main).isEmpty());
    // Device Settings, by its key from hotkeys.json.
    const QString settings =
        openedOnTheScreen(main, QStringLiteral("ctrl+alt+8"), QStringLiteral("^Device settings for Fiber marker"));
    ASSERT_FALSE(settings.isEmpty());

    // Wider and less tall: the pages are as wide as their widest row, and scroll in height.
    const QSize wanted(1200, 500);
    xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), settings, QString::number(wanted.width()),
         QString::number(wanted.height())});
    QDeadlineTimer deadline(windowManagerRoadTimeoutMs);
    while (clientOf(settings).size() != wanted && !deadline.hasExpired())
        QThread::msleep(100);
    const QSize taken = clientOf(settings).size();
    EXPECT_TRUE(taken == wanted) << "the dialog stays " << taken.width() << " x " << taken.height();
    ASSERT_TRUE(press(settings, QStringLiteral("Escape")));
    EXPECT_TRUE(gone(QStringLiteral("^Device settings for")));
}

// The New Camera wizard, which opens as large as a common laptop screen,
// lies on the small screen with its title bar and its button row.
TEST_F(WindowManagerPlacementRoad, TheNewCameraWizardLiesOnTheScreen)
{
    ASSERT_TRUE(startProgram());
    const QString main = windowNamed(QStringLiteral("^<untitled>"));
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    ASSERT_FALSE(frameOnTheScreen(main).isEmpty());
    // Manage Cameras, by its key from hotkeys.json.
    const QString cameras = openedOnTheScreen(main, QStringLiteral("ctrl+alt+9"), QStringLiteral("^Device Cameras"));
    ASSERT_FALSE(cameras.isEmpty());
    // The camera list has the focus; Add New is next.
    ASSERT_TRUE(press(cameras, QStringLiteral("Tab")));
    const QString wizard = openedOnTheScreen(cameras, QStringLiteral("space"), QStringLiteral("^New Camera"));
    ASSERT_FALSE(wizard.isEmpty());
    ASSERT_TRUE(press(wizard, QStringLiteral("Escape")));
    EXPECT_TRUE(gone(QStringLiteral("^New Camera")));
}

// Undo History keeps the place it was closed at: opened and closed three
// times, it comes back where it first opened (each reopening under a title
// bar once moved it up by the bar's height).
TEST_F(WindowManagerPlacementRoad, UndoHistoryReopensWhereItWasClosed)
{
    ASSERT_TRUE(startProgram());
    const QString main = windowNamed(QStringLiteral("^<untitled>"));
    ASSERT_FALSE(main.isEmpty()) << windowTree().toStdString();
    ASSERT_FALSE(frameOnTheScreen(main).isEmpty());
    const QString title = QStringLiteral("^Undo History");
    QRect first;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        // Undo History, by its key from hotkeys.json.
        const QString history = openedOnTheScreen(main, QStringLiteral("ctrl+alt+6"), title);
        ASSERT_FALSE(history.isEmpty());
        const QRect client = clientOf(history);
        if (opening == 1)
            first = client;
        EXPECT_EQ(client.topLeft(), first.topLeft()) << "opened at " << shown(client) << ", first at " << shown(first);
        ASSERT_TRUE(press(history, QStringLiteral("Escape")));
        ASSERT_TRUE(gone(title));
    }
}
