// The Corvane program under a window manager (openbox) on a 1280 x 720
// screen, as a user with a small screen meets it: the main window's frame,
// title bar included, lies on the screen, and so does the job preview's
// (its Start, Send, Save and Close row is the bottom of its client area).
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
        writeTestFile(home.filePath(QStringLiteral("settings/hotkeys.json")), R"({"actionPreview": "Ctrl+Alt+7"})");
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
        process.waitForFinished(10000);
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

    // The window's frame: its client area grown by the frame extents; an
    // empty rectangle until the window manager has framed it.
    QRect frameOf(const QString& id) const
    {
        const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const QString extents = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const auto number = [&info](const char* label) {
            const QRegularExpressionMatch match =
                QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
            return match.hasMatch() ? match.captured(1).toInt() : 0;
        };
        const QRegularExpressionMatch sides =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
        if (!sides.hasMatch())
            return {};
        const int left = sides.captured(1).toInt(), right = sides.captured(2).toInt();
        const int top = sides.captured(3).toInt(), bottom = sides.captured(4).toInt();
        return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                     number("Width") + left + right, number("Height") + top + bottom);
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

    ASSERT_TRUE(press(main, QStringLiteral("ctrl+alt+7"))) << "Preview, by its key from hotkeys.json";
    const QString preview = windowNamed(QStringLiteral("^Job Preview"));
    ASSERT_FALSE(preview.isEmpty()) << windowTree().toStdString();
    const QRect previewFrame = frameOnTheScreen(preview);
    ASSERT_FALSE(previewFrame.isEmpty());
    EXPECT_TRUE(windowManagerRoadScreen.contains(previewFrame)) << "the job preview's frame " << shown(previewFrame);
    ASSERT_TRUE(press(preview, QStringLiteral("Escape")));
    EXPECT_TRUE(gone(QStringLiteral("^Job Preview")));
}
