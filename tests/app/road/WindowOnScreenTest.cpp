// The program's window on small screens, as a new user meets it: on a
// 1280 x 720 and a 1600 x 900 screen its frame fits the screen, and with a
// machine connected the laser panel's Start, Frame and Save GCode buttons and
// the Preview button are shown, enabled and not scrolled or clipped away.
// Each screen needs a process of its own (the offscreen platform takes its
// screens from a file at start), so a copy of this test program runs the
// check on each and saves a screenshot of the window there.
#include "app/road/RoadSteps.h"

#include "ChildTestEnvironment.h"
#include "FakeGcodeController.h"
#include "Screenshots.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "WaitUntil.h"

#include "mainwindow/MainWindow.h"
#include "app/MainWindowTestAccess.h"
#include "prefs/Preferences.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/NewDeviceWizard.h"
#include "ui_MainWindow.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace road;

namespace {

const char screenVariable[] = "CORVANE_TEST_SCREEN";
// Layer rows the list has room for on the smallest screen.
constexpr int shownLayerRows = 5;

// The offscreen platform's screen, with window frames, as its config file gives it.
QByteArray screenConfig(int width, int height)
{
    return QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
        "screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Which part of the widget the user can see: not clipped by its parents
// (a scroll area's viewport, the window's edge) nor covered.
bool fullyShown(QWidget* widget)
{
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

} // namespace

TEST(WindowOnScreen, FitsTheSmallScreensAndShowsTheLaserButtons)
{
    for (const QSize screen : {QSize(1280, 720), QSize(1600, 900)}) {
        const QString name = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("screen.json"));
        writeTestFile(config, screenConfig(screen.width(), screen.height()));
        QProcessEnvironment environment = childTestEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        environment.insert(QLatin1String(screenVariable), name);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowOnScreenChild.*")});
        ASSERT_TRUE(child.waitForFinished(180000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

// The check on one screen, in the copy the test above starts.
TEST(WindowOnScreenChild, FrameFitsAndTheLaserButtonsAreThere)
{
    const QString screenName = qEnvironmentVariable(screenVariable);
    if (screenName.isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    freshProcessState();
    FakeGcodeController fake;
    ASSERT_TRUE(fake.start());
    std::unique_ptr<ProgramSession> session = startShownProgram();
    MainWindow& window = session->window();
    ModalDialogDriver steps(firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200));
    walk(steps);
    ASSERT_EQ(session->preferences().DeviceList.size(), 1);
    session->preferences().DeviceList.first()->Settings.insert(QStringLiteral("CommPort"), fake.devicePath());
    // Fire shown, as a user who turned it on in the device settings has it.
    session->preferences().DeviceList.first()->Settings.insert(QStringLiteral("LaserFire_Enable"), true);
    sendLaserEvent(LE_DeviceProfilesChanged);
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); }, 20000));
    importThroughTheFileDialog(*MainWindowTestAccess::form(window).actionImport, testpaths::testData(QStringLiteral("road/grbl-firmware.svg")));
    QTest::qWait(200); // the laser panel follows the connected driver and the drawing

    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "frame at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on " << available.width()
        << "x" << available.height();
    // The smallest window the layout allows, with its frame, fits too: the user
    // can never be made to drag it past the screen's edges.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize()) + frame;
    EXPECT_LE(smallest.width(), available.width()) << "smallest width " << smallest.width();
    EXPECT_LE(smallest.height(), available.height()) << "smallest height " << smallest.height();
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    QWidget* preview = nullptr;
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(form.actionPreview); button && button->isVisible())
            preview = button;
    const struct {
        const char* name;
        QWidget* widget;
    } buttons[] = {{"Start", form.pbStart}, {"Frame", form.pbFrame}, {"Save GCode", form.pbSaveToUFile},
                   {"Preview", preview}};
    for (const auto& button : buttons) {
        ASSERT_NE(button.widget, nullptr) << button.name;
        const QRect shown = button.widget->visibleRegion().boundingRect();
        EXPECT_TRUE(fullyShown(button.widget))
            << button.name << " is hidden, clipped or scrolled away: shown " << shown.width() << "x" << shown.height()
            << " of " << button.widget->width() << "x" << button.widget->height()
            << (button.widget->isVisible() ? "" : " (not visible)");
        EXPECT_TRUE(button.widget->isEnabled()) << button.name;
    }
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("main-window-") + screenName));

    // The layer list has room for several layers, not one or two.
    QTreeWidget* layerList = form.tvCutSettings;
    const int rowHeight = layerList->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(layerList->viewport()->height() / rowHeight, shownLayerRows)
        << "the layer list shows " << layerList->viewport()->height() / rowHeight << " rows";
    // The layer panel's fields below the list are reached by scrolling the panel.
    EXPECT_EQ(cutOffLayerFields(window).join('\n').toStdString(), "");
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("main-window-layer-fields-") + screenName));
    // Fire on the Move tab is in reach without scrolling the panel.
    QDockWidget* moveDock = MainWindowTestAccess(window).moveDock();
    ASSERT_NE(moveDock, nullptr);
    moveDock->raise();
    QTest::qWait(100);
    auto* fire = moveDock->findChild<QPushButton*>(QStringLiteral("pbFire"));
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fullyShown(fire)) << "Fire is clipped or scrolled away: shown "
                                  << fire->visibleRegion().boundingRect().height() << " of " << fire->height();
    // The laser panel's rows are not squeezed to make room for it.
    QWidget* laserRows = form.dockWidgetContents_2;
    EXPECT_GE(laserRows->height(), laserRows->sizeHint().height()) << "the laser panel scrolls";
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("main-window-move-") + screenName));
    session.reset();
    freshProcessState();
}
