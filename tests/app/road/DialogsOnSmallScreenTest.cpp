// Every dialog of the window's commands on a 1280 x 720 screen, as a new user
// meets them: the program as main builds it, with a GRBL machine connected
// and a drawing imported, or with a galvo marker (no board attached); each
// enabled command of the command table is triggered (the machine is a fake
// controller), and every dialog it opens (and each one that opens from
// there) must lie within the screen with every button it shows, and show its
// group boxes' titles clear of their contents, before it is closed as
// cancelled. The Device Settings dialogs, the new-device wizard and
// the laser panel are saved as pictures. For a machine with a camera, every
// page of the New Camera and Edit Camera wizards is walked, and each must
// show its frame, its buttons and every text and field whole; their summary
// and marker pages are saved as pictures. The screen needs a process of its
// own (the offscreen platform takes its screens from a file at start), so a
// copy of this test program runs each walk.
#include "app/road/CameraWizardPages.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "ChildTestEnvironment.h"
#include "FakeGcodeController.h"
#include "FakeMjpegCamera.h"
#include "GroupBoxTitles.h"
#include "Screenshots.h"
#include "TestFiles.h"
#include "TestPaths.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSeams.h"
#include "application/ProgramSession.h"
#include "camera/CameraDevicesDialog.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"
#include "camera/wizards/NewCameraWizard.h"
#include "commands/CommandTable.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/NewDeviceWizard.h"
#include "dialogs/SettingsDialog.h"
#include "mainwindow/MainWindow.h"
#include "prefs/Preferences.h"
#include "ui_MainWindow.h"

#include "base/LaserEvent.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/ConnectionKindNames.h"
#include "laser/transport/SerialPortExclusions.h"
#include "laser/transport/SerialPortList.h"
#include "widgets/AspectQLabel.h"
#include "widgets/QExpandingFrame.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QScreen>
#include <QStyle>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTimer>

#include <functional>

using namespace road;

namespace {

const char dialogWalkScreenVariable[] = "CORVANE_DIALOG_WALK_SCREEN";

// The offscreen platform's one screen of 1280 x 720, with window frames.
QByteArray smallScreenConfig()
{
    return QByteArrayLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
        "screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 720,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
}

// Commands the walk leaves out, by a word of their action's name: those that
// end or restart the program, those that reach beyond this machine (the
// network sweeps, downloads, uploads, the maker's web pages and firmware),
// and New, which would take away the drawing the preview shows.
bool leftOutOfTheWalk(const QString& actionName)
{
    if (actionName == QLatin1String("action_New"))
        return true;
    static const QStringList words{QStringLiteral("Exit"),     QStringLiteral("Quit"),    QStringLiteral("Restart"),
                                   QStringLiteral("Find"),     QStringLiteral("Discover"), QStringLiteral("Scan"),
                                   QStringLiteral("Wifi"),     QStringLiteral("WiFi"),    QStringLiteral("Wireless"),
                                   QStringLiteral("Update"),   QStringLiteral("Firmware"), QStringLiteral("Web"),
                                   QStringLiteral("Support"),  QStringLiteral("Upload"),  QStringLiteral("Download"),
                                   QStringLiteral("Bridge"),   QStringLiteral("Profile"), QStringLiteral("New_Window")};
    for (const QString& word : words)
        if (actionName.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

// A button the user reaches by scrolling or by the tab bar's arrows is reachable.
bool reachedByScrolling(const QWidget* button)
{
    for (const QWidget* parent = button->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QTabBar*>(parent))
            return true;
    return false;
}

// What of the window lies outside the screen's free area: its frame and each
// button it shows.
QStringList outsideTheScreen(QWidget& window, const QRect& area)
{
    QStringList faults;
    const QRect frame = window.frameGeometry();
    if (!area.contains(frame))
        faults << QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->window() != &window || reachedByScrolling(button))
            continue;
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!area.contains(shown))
            faults << QStringLiteral("button \"%1\" at %2,%3").arg(button->text()).arg(shown.x()).arg(shown.y());
    }
    return faults;
}

// What the user cannot see of the window: what lies off the screen, and each
// group box title painted under a widget of its box (the dialogs inherit the
// main window's style sheet, which places titles as their alignment says).
QStringList hiddenParts(QWidget& window, const QRect& area)
{
    return outsideTheScreen(window, area) + coveredGroupBoxTitles(window);
}

// Whether the user reads or works the widget: a text, a button, a field or a text view.
bool userFacing(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget)
           || qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
           || qobject_cast<const QTextBrowser*>(&widget);
}

// Whether the widget lies in a section folded away (a collapsed frame keeps
// its content at no height): the user opens it by its title.
bool foldedAway(const QWidget& widget, const QWidget& window)
{
    for (const QWidget* part = &widget; part && part != &window; part = part->parentWidget())
        if (part->maximumHeight() == 0 || part->maximumWidth() == 0)
            return true;
    return false;
}

// The texts, buttons and fields the window shows cut off: those that their
// parents (up to the window, or to a view the user scrolls) show only in part,
// a layout squeezing them to nothing included; a folded section's are not.
QStringList cutOffInTheWindow(QWidget& window)
{
    QStringList faults;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != &window || !userFacing(*widget) || foldedAway(*widget, window))
            continue;
        QRect shown = widget->rect();
        for (QWidget* inner = widget; inner != &window; inner = inner->parentWidget()) {
            QWidget* outer = inner->parentWidget();
            const auto* area = qobject_cast<const QAbstractScrollArea*>(outer->parentWidget());
            if (area && area->viewport() == outer)
                break; // scrolled into view
            shown = shown.translated(inner->pos()) & outer->rect();
        }
        if (shown.size() != widget->size())
            faults << QStringLiteral("%1 \"%2\" shows %3x%4 of %5x%6")
                          .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(widget->width())
                          .arg(widget->height());
    }
    return faults;
}

// The tabs of the window's side docks that their bar shows cut short (elided):
// narrower than their text and the style's padding.
QStringList elidedDockTabs(QMainWindow& window)
{
    QStringList cut;
    const int padding = window.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &window);
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QString text = bar->tabText(tab);
            const int needed = bar->fontMetrics().size(Qt::TextShowMnemonic, text).width() + padding;
            if (bar->tabRect(tab).width() < needed)
                cut << QStringLiteral("\"%1\" %2 of %3 px").arg(text).arg(bar->tabRect(tab).width()).arg(needed);
        }
    }
    return cut;
}

// The views of the window that hide a text, button or field below or above
// what they show with no vertical scroll bar to tell the user (a folded
// section's are not counted).
QStringList scrollingUnseen(QWidget& window)
{
    QStringList faults;
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
        QWidget* contents = area->widget();
        if (!area->isVisible() || !contents || area->window() != &window || area->verticalScrollBar()->isVisible())
            continue;
        const QRect view = area->viewport()->rect();
        for (QWidget* widget : contents->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !userFacing(*widget) || foldedAway(*widget, window))
                continue;
            const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            if (!view.contains(shown)) {
                faults << QStringLiteral("%1 \"%2\" out of the view of \"%3\", which shows no scroll bar "
                                         "(at %4 to %5 in a %6 px view of %7 px contents)")
                              .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                                   area->objectName())
                              .arg(shown.top())
                              .arg(shown.bottom())
                              .arg(view.height())
                              .arg(contents->height());
                break;
            }
        }
    }
    return faults;
}

// Lays out what waits to be laid out: a layout's request may post another.
void settleLayouts()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Each folded section the page shows, opened in turn by its title and
// checked open, then folded again.
void openEachFold(QWidget& page, const std::function<void(const QString& fold)>& check)
{
    const auto toggle = [](QExpandingFrame& fold) {
        click(fold.titleButton());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return fold.animationGroup()->state() == QAbstractAnimation::Stopped; }, 5000));
        settleLayouts();
    };
    QList<QExpandingFrame*> closed;
    for (QExpandingFrame* fold : page.findChildren<QExpandingFrame*>()) {
        if (!fold->isVisible() || fold->titleButton()->isChecked())
            continue;
        closed << fold;
        toggle(*fold);
        check(fold->titleButton()->text().trimmed());
        toggle(*fold);
    }
    // Together they may push the last of them out of a column's view.
    if (closed.size() < 2)
        return;
    for (QExpandingFrame* fold : closed)
        toggle(*fold);
    check(QStringLiteral("every fold"));
    for (QExpandingFrame* fold : closed)
        toggle(*fold);
}

QString dialogName(const QWidget& dialog)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(dialog.metaObject()->className()), dialog.windowTitle());
}

// Takes the pages the program would hand to the desktop.
class DesktopUrlSink : public QObject
{
    Q_OBJECT
public:
    DesktopUrlSink()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "take");
    }
    ~DesktopUrlSink() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    static QStringList schemes()
    {
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("mailto")};
    }

public slots:
    void take(const QUrl&) {}
};

// Checks each modal dialog once the program has placed it, then closes it
// as cancelled, from inside its own event loop.
class ModalDialogChecks
{
public:
    explicit ModalDialogChecks(const QRect& area) : area(area)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

    const QRect& screenArea() const { return area; }

    QString command;
    QStringList faults;
    QStringList checked;
    std::function<void(QWidget&)> onDialog;

private:
    void poll()
    {
        // A command's pop-up menu runs a loop of its own: it is closed, chosen from by nobody.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The second sighting: the placement after the show has run.
        if (modal != seen) {
            seen = modal;
            return;
        }
        seen = nullptr;
        checked << dialogName(*modal);
        for (const QString& fault : hiddenParts(*modal, area))
            faults << QStringLiteral("%1, %2: %3").arg(command, dialogName(*modal), fault);
        if (onDialog)
            onDialog(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QRect area;
    QPointer<QWidget> seen;
    QTimer timer;
};

// Triggers each enabled, built command of the window's table that the walk
// does not leave out, checking the dialogs it opens; the names walked.
QStringList walkTheCommands(MainWindow& window, ModalDialogChecks& checks, const QRect& area)
{
    CommandTable& table = MainWindowTestAccess(window).commandTable();
    QStringList walked;
    for (const CommandRow& row : table.allRows()) {
        const QString name = QLatin1String(row.actionName);
        QAction* action = table.action(name);
        if (!row.built || leftOutOfTheWalk(name) || !action || !action->isEnabled())
            continue;
        walked << name;
        checks.command = name;
        const QWidgetList topBefore = QApplication::topLevelWidgets();
        const QSet<QWidget*> before(topBefore.cbegin(), topBefore.cend());
        action->trigger();
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000))
            << name.toStdString() << " leaves a dialog open";
        // A window the command left open beside the main one (a tool window).
        QTest::qWait(50);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible() || before.contains(top))
                continue;
            checks.checked << dialogName(*dialog);
            for (const QString& fault : hiddenParts(*dialog, area))
                checks.faults << QStringLiteral("%1, %2: %3").arg(name, dialogName(*dialog), fault);
            dialog->reject();
        }
        QTest::qWait(20);
    }
    return walked;
}

// A marker of the kind over USB with its 110 mm field, no galvo keys and no board.
QJsonObject galvoMarkerRecord(const QString& kind)
{
    return QJsonObject{{"Name", kind},
                       {"DisplayName", QStringLiteral("Marker ") + kind},
                       {"Type", "LibUSB"},
                       {"GUID", QStringLiteral("walk-marker-") + QString(kind).remove(QLatin1Char(' '))},
                       {"Width", 110.0},
                       {"Height", 110.0},
                       {"Settings", QJsonObject{}}};
}

// The same marker as a record for the device list, which owns it.
UserDevice* galvoMarkerDevice(const QString& kind)
{
    auto* device = new UserDevice;
    device->ReadJson(galvoMarkerRecord(kind), connectionKindNames());
    return device;
}

// Saves a picture of each Device Settings dialog the walk meets.
void pictureOfDeviceSettings(QWidget& dialog)
{
    const QLatin1StringView name(dialog.metaObject()->className());
    if (name == QLatin1StringView("DeviceSettingsDialog"))
        saveScreenshot(dialog, QStringLiteral("device-settings-1280x720"));
    else if (name == QLatin1StringView("DeviceSettingsDialog_Galvo") && currentProtocol())
        saveScreenshot(dialog, QStringLiteral("device-settings-%1-1280x720").arg(currentProtocol()->GetDeviceName().remove(' ')));
}

// Imports the drawing, pictures the laser panel, opens the preview of the
// drawing (before a command takes the drawing away), then walks the commands.
QStringList importAndWalk(MainWindow& window, ModalDialogChecks& checks, const QString& panelPicture)
{
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    importThroughTheFileDialog(*form.actionImport, testpaths::testData(QStringLiteral("road/grbl-firmware.svg")));
    QTest::qWait(200);
    EXPECT_TRUE(saveScreenshot(*form.dwLaser, panelPicture));
    checks.onDialog = pictureOfDeviceSettings;
    checks.command = QStringLiteral("Preview");
    form.actionPreview->trigger();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    // The layer editor, as a double click on the drawing's layer opens it.
    checks.command = QStringLiteral("Layer row double click");
    QTreeWidget* layers = form.tvCutSettings;
    form.dwCuts->raise();
    QTest::qWait(50);
    if (layers->topLevelItemCount() > 0) {
        // On the row's number (its other cells hold widgets of their own); a
        // first click selects the row, which refreshes the list.
        const QRect number = layers->visualRect(layers->model()->index(0, 0));
        QTest::mouseClick(layers->viewport(), Qt::LeftButton, Qt::NoModifier, number.center());
        QTest::qWait(50);
        QTest::mouseDClick(layers->viewport(), Qt::LeftButton, Qt::NoModifier, number.center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    }
    EXPECT_TRUE(checks.checked.join('\n').contains(QLatin1String("CutSettingEdit")))
        << "the layer editor opened; rows " << layers->topLevelItemCount() << ", shown " << layers->isVisible()
        << "; met " << checks.checked.join(QStringLiteral(", ")).toStdString();
    return walkTheCommands(window, checks, checks.screenArea());
}

// What the side docks show wrongly: tabs cut short, and laser panel controls
// scrolled out of its view.
QStringList sideDockFaults(MainWindow& window)
{
    settleLayouts();
    QStringList faults = elidedDockTabs(window);
    auto* laser = qobject_cast<QScrollArea*>(MainWindowTestAccess::form(window).dwLaser->widget());
    if (laser && laser->verticalScrollBar()->maximum() > 0)
        faults << QStringLiteral("the laser panel scrolls %1 px of its controls away")
                      .arg(laser->verticalScrollBar()->maximum());
    return faults;
}

// A window manager's title bar above a window's client area (the offscreen
// platform's frame is 2 px on each side).
constexpr int titleBarHeight = 20;

// What of the main window the user cannot reach on the screen: its frame,
// title bar included, past the screen's free area, the status line (where
// every job message appears) hidden or below it, and a least size of the
// window's layout (the docks' least heights among it) that the free area
// does not hold under a title bar: the window would grow past its bottom.
QStringList windowOffTheScreen(QMainWindow& window, const QRect& area)
{
    settleLayouts();
    QStringList faults;
    const QRect frame = window.frameGeometry();
    if (!area.contains(frame))
        faults << QStringLiteral("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    const QWidget* status = window.statusBar();
    const QRect line(status->mapToGlobal(QPoint(0, 0)), status->size());
    if (!status->isVisible() || !area.contains(line))
        faults << QStringLiteral("status line at %1,%2 %3x%4%5")
                      .arg(line.x())
                      .arg(line.y())
                      .arg(line.width())
                      .arg(line.height())
                      .arg(status->isVisible() ? "" : " (hidden)");
    const QRect client = window.geometry();
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    const int height = std::max(client.top() - frame.top(), titleBarHeight) + least.height() + frame.bottom() - client.bottom();
    const int width = least.width() + frame.width() - client.width();
    if (height > area.height() || width > area.width())
        faults << QStringLiteral("least frame %1x%2 with a %3 px title bar").arg(width).arg(height).arg(titleBarHeight);
    return faults;
}

// Clicks the tab of that text among the window's dock tabs; false when none shows it.
bool clickDockTab(MainWindow& window, const QString& text)
{
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        for (int tab = 0; bar->isVisible() && tab < bar->count(); ++tab)
            if (bar->tabText(tab) == text) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
                return true;
            }
    return false;
}

// Drags the separator between the canvas and the right docks by `dx`, as a
// user trying the room does (the window keeps a dragged width).
void dragRightDocksSeparator(MainWindow& window, int dx)
{
    const QRect canvas = window.centralWidget()->geometry();
    const QRect docks = MainWindowTestAccess::form(window).dwLaser->geometry();
    const QPoint from((canvas.right() + docks.left()) / 2 + 1, docks.center().y());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from);
    // The window moves its separator on a zero timer after each mouse move.
    for (const int step : {dx / 2, dx}) {
        QTest::mouseMove(&window, from + QPoint(step, 0));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
}

// The open camera panel's picture: what the dock's view shows of it, whole or cut.
QString pictureFault(const DeviceCameraControls& panel, const QWidget& dock)
{
    const AspectQLabel* picture = panel.previewLabel();
    if (!picture || !picture->isVisible())
        return QStringLiteral("no picture shown");
    const QRect shown = picture->visibleRegion().boundingRect();
    if (shown.size() != picture->size())
        return QStringLiteral("the view shows %1 of the picture's %2 px").arg(shown.height()).arg(picture->height());
    if (picture->height() * 3 < dock.height())
        return QStringLiteral("a %1 px picture in a %2 px dock").arg(picture->height()).arg(dock.height());
    return {};
}

// The fake network camera's 640 x 480 stream at 10 frames a second; its address.
QString startDoorCamera(FakeMjpegCamera& camera)
{
    FakeMjpegCamera::Stream stream;
    stream.size = QSize(640, 480);
    stream.frameIntervalMs = 100;
    camera.setStream("/stream", stream);
    return camera.url("/stream");
}

// A device's record of that network camera, mounted over the bed.
QJsonObject doorCameraRecord(const QString& url)
{
    return QJsonObject{{"DisplayName", "Door Camera"}, {"GUID", "door0001"}, {"CameraType", "http"},
                       {"MountType", "over"},          {"CameraURL", url},    {"CameraURLRate", 10}};
}

// Runs the child walk of that name on a screen of its own.
// The program as main starts it, in a fresh process state, on the walk's
// screen; a failure when the screen is not the small one.
std::unique_ptr<ProgramSession> startOnTheSmallScreen()
{
    freshProcessState();
    std::unique_ptr<ProgramSession> session = startShownProgram();
    EXPECT_EQ(session->window().screen()->availableGeometry().size(), QSize(1280, 720));
    return session;
}

void walkInAChild(const char* walk)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    writeTestFile(config, smallScreenConfig());
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QLatin1String(dialogWalkScreenVariable), QStringLiteral("1280x720"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DialogsOnSmallScreenChild.") + QLatin1String(walk)});
    ASSERT_TRUE(child.waitForFinished(600000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace

TEST(DialogsOnSmallScreen, EveryDialogOfTheCommandsFitsA1280x720Screen)
{
    walkInAChild("WalkTheCommandTable");
}

TEST(DialogsOnSmallScreen, EveryDialogOfAGalvoMarkersCommandsFitsA1280x720Screen)
{
    walkInAChild("WalkTheCommandTableOfAGalvoMarker");
}

TEST(DialogsOnSmallScreen, EveryPageOfTheCameraWizardsFitsA1280x720Screen)
{
    walkInAChild("WalkTheCameraWizards");
}

TEST(DialogsOnSmallScreen, TheDocksAfterAGalvoStartAndTheDefaultLayoutFitA1280x720Screen)
{
    walkInAChild("WalkTheDocksAfterAGalvoStart");
}

TEST(DialogsOnSmallScreen, EachDockOpenedAndClosedKeepsTheWindowAndItsStatusLineOnA1280x720Screen)
{
    walkInAChild("WalkEachDockOfAGrblMachine");
}

// The walk on the small screen, in the copy the test above starts.
TEST(DialogsOnSmallScreenChild, WalkTheCommandTable)
{
    if (qEnvironmentVariable(dialogWalkScreenVariable).isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    freshProcessState();
    FakeGcodeController fake;
    ASSERT_TRUE(fake.start());
    const DesktopUrlSink pages;
    std::unique_ptr<ProgramSession> session = startShownProgram();
    MainWindow& window = session->window();
    const QRect area = window.screen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1280, 720));
    {
        bool labelWhole = false;
        QList<ModalDialogDriver::Step> steps = firstStartWithGrblMachine(QStringLiteral("Laser"), 300, 200);
        // The first start's "Device Setup Required": its text is not cut off.
        for (ModalDialogDriver::Step& step : steps) {
            const auto act = step.act;
            step.act = [act, &labelWhole](QWidget& dialog) {
                if (auto* setup = qobject_cast<InitialDeviceDialog*>(&dialog)) {
                    auto* text = setup->findChild<QLabel*>(QStringLiteral("lblMsg"));
                    labelWhole = text && text->height() >= text->heightForWidth(text->width());
                    saveScreenshot(dialog, QStringLiteral("device-setup-required-1280x720"));
                }
                act(dialog);
            };
        }
        ModalDialogDriver walkStart(steps);
        walk(walkStart);
        EXPECT_TRUE(labelWhole) << "the Device Setup Required text is whole";
    }
    ASSERT_EQ(session->preferences().DeviceList.size(), 1);
    session->preferences().DeviceList.first()->Settings.insert(QStringLiteral("CommPort"), fake.devicePath());
    sendLaserEvent(LE_DeviceProfilesChanged);
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); }, 20000));
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    ModalDialogChecks checks(area);
    const QStringList walked = importAndWalk(window, checks, QStringLiteral("laser-panel-1280x720"));
    // The device list, from the laser panel's Devices button.
    checks.command = QStringLiteral("Devices button");
    QTest::mouseClick(form.pbDevices, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    // The dialogs the new user met too long or too high are among those walked.
    const QString met = checks.checked.join('\n');
    for (const char* dialog : {"DeviceSettingsDialog", "PreviewDialog", "DevicesDialog"})
        EXPECT_TRUE(met.contains(QLatin1String(dialog))) << dialog << " not opened; walked: " << walked.join(", ").toStdString();
    EXPECT_TRUE(checks.faults.isEmpty()) << checks.faults.join('\n').toStdString();
    EXPECT_EQ(elidedDockTabs(window).join('\n').toStdString(), "");

    {
        // The new-device wizard, as the device list opens it.
        NewDeviceWizard wizard(&window);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        QTest::qWait(50);
        EXPECT_EQ(outsideTheScreen(wizard, area).join('\n').toStdString(), "");
        EXPECT_TRUE(saveScreenshot(wizard, QStringLiteral("new-device-wizard-1280x720")));
        wizard.reject();
    }
    session.reset();
    freshProcessState();
}

// The walk of a JCZ marker's commands with no board attached, then the
// Device Settings of an EZCad 3 and a Kqw marker (their dialogs differ), in
// the copy the test above starts.
TEST(DialogsOnSmallScreenChild, WalkTheCommandTableOfAGalvoMarker)
{
    if (qEnvironmentVariable(dialogWalkScreenVariable).isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    const QStringList kinds{QStringLiteral("JCZFiber"), QStringLiteral("EZCad 3"), QStringLiteral("KQWFiber")};
    writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), galvoMarkerRecord(kinds.first()));
    const DesktopUrlSink pages;
    std::unique_ptr<ProgramSession> session = startOnTheSmallScreen();
    MainWindow& window = session->window();
    const QRect area = window.screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsGalvo(); }, 20000));
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    // No layer is chosen yet: the layer fields show no number, the interval
    // none either, also once Edit > Settings > OK has set its units again.
    EXPECT_EQ(form.sbInterval->text().trimmed().toStdString(), "") << "the interval of no layer";
    {
        ModalDialogDriver settings({ModalDialogDriver::on<SettingsDialog>(
            "Settings: OK", [](SettingsDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); })});
        clickMenus(*window.menuBar(), {form.menuEdit}, *form.actionSettingsMenu);
        walk(settings);
    }
    EXPECT_EQ(form.sbInterval->text().trimmed().toStdString(), "") << "the interval of no layer, after the settings";
    ModalDialogChecks checks(area);
    const QStringList walked = importAndWalk(window, checks, QStringLiteral("laser-panel-galvo-1280x720"));
    // The galvo layer fields below the list (frequency, pulse width) are reached too.
    EXPECT_EQ(cutOffLayerFields(window).join('\n').toStdString(), "");
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("main-window-galvo-layer-fields-1280x720")));
    // The other kinds' Device Settings, each marker chosen in the device box.
    for (const QString& kind : kinds.mid(1))
        session->preferences().DeviceList.append(galvoMarkerDevice(kind));
    sendLaserEvent(LE_DeviceProfilesChanged);
    for (const QString& kind : kinds.mid(1)) {
        const int entry = form.cbDeviceList->findText(QStringLiteral("Marker ") + kind);
        ASSERT_GE(entry, 0) << kind.toStdString();
        form.cbDeviceList->setCurrentIndex(entry);
        ASSERT_TRUE(QTest::qWaitFor([&] { return currentProtocol() && currentProtocol()->GetDeviceName() == kind; }, 20000))
            << kind.toStdString();
        checks.command = QStringLiteral("Device Settings of ") + kind;
        form.actionDevice_Settings->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    }
    const QString met = checks.checked.join('\n');
    EXPECT_EQ(met.count(QLatin1String("DeviceSettingsDialog_Galvo")), 3) << met.toStdString();
    for (const char* dialog : {"PreviewDialog", "RotarySetupDialog_Galvo"})
        EXPECT_TRUE(met.contains(QLatin1String(dialog))) << dialog << " not opened; walked: " << walked.join(", ").toStdString();
    EXPECT_TRUE(checks.faults.isEmpty()) << checks.faults.join('\n').toStdString();
    EXPECT_EQ(elidedDockTabs(window).join('\n').toStdString(), "");
    session.reset();
    freshProcessState();
}

// A machine with a network camera (a fake one on loopback): Manage Cameras'
// Add New and Edit, each wizard walked page by page by its own buttons and
// checked on every page, in the copy the test above starts.
TEST(DialogsOnSmallScreenChild, WalkTheCameraWizards)
{
    if (qEnvironmentVariable(dialogWalkScreenVariable).isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    FakeMjpegCamera camera;
    const QString cameraUrl = startDoorCamera(camera);
    const QJsonObject record = doorCameraRecord(cameraUrl);
    writeOneMachinePrefs(home.filePath(QStringLiteral("settings")),
                         grblMachineRecord(QStringLiteral("Bench"), QStringLiteral("camera-bench"),
                                           QJsonObject{{"Cameras", QJsonArray{record}}}));
    const DesktopUrlSink pages;
    std::unique_ptr<ProgramSession> session = startOnTheSmallScreen();
    MainWindow& window = session->window();
    const QRect area = window.screen()->availableGeometry();
    QStringList visited;
    QStringList faults;
    const PageVisit check = [&](NewCameraWizard& wizard, const QString& page) {
        QTest::qWait(50); // the page's own timers
        settleLayouts();
        const auto checkAs = [&](const QString& where) {
            visited << where;
            for (const QString& fault : hiddenParts(wizard, area) + cutOffInTheWindow(wizard) + scrollingUnseen(wizard))
                faults << QStringLiteral("%1: %2").arg(where, fault);
        };
        const QString where = QStringLiteral("%1, %2").arg(wizard.windowTitle(), page);
        checkAs(where);
        openEachFold(*wizard.currentPage(), [&](const QString& fold) { checkAs(where + ", " + fold + " open"); });
        if (page == QLatin1String("summary") || page.endsWith(QLatin1String("markers"))) {
            EXPECT_TRUE(saveScreenshot(wizard, QStringLiteral("%1-%2-1280x720").arg(wizard.windowTitle(), page)
                                                   .toLower()
                                                   .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), "-")));
        }
    };
    const auto walkAndCancel = [](const std::function<void(NewCameraWizard&)>& pages) {
        return [pages](NewCameraWizard& wizard) {
            pages(wizard);
            click(wizard.button(QWizard::CancelButton));
        };
    };
    using Driver = ModalDialogDriver;
    ModalDialogDriver steps({
        Driver::on<CameraDevicesDialog>("Device Cameras: Add New",
                                        [](CameraDevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); }),
        Driver::on<NewCameraWizard>(
            "New Camera", walkAndCancel([&](NewCameraWizard& w) { walkNewCameraPages(w, cameraUrl, check); }),
            [](NewCameraWizard& w) { return !w.isEditing(); }),
        Driver::on<CameraDevicesDialog>("Device Cameras: Edit",
                                        [](CameraDevicesDialog& d) {
                                            clickListItem(child<QListWidget>(d, "lvDevices"),
                                                          [](QListWidgetItem*) { return true; });
                                            click(child<QPushButton>(d, "pbEdit"));
                                        }),
        Driver::on<NewCameraWizard>(
            "Edit Camera", walkAndCancel([&](NewCameraWizard& w) { walkEditCameraPages(w, check); }),
            [](NewCameraWizard& w) { return w.isEditing(); }),
        Driver::on<CameraDevicesDialog>("Device Cameras: Cancel", [](CameraDevicesDialog& d) { d.reject(); }),
    });
    QAction* manageCameras =
        MainWindowTestAccess(window).commandTable().action(QStringLiteral("actionCameraDevice_Management"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manageCameras->isEnabled(); }, 20000)) << "Manage Cameras stays disabled";
    manageCameras->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps.finished(); }, 600000))
        << "waiting for the step: " << steps.pending().toStdString();
    const QString met = visited.join('\n');
    for (const char* page : {"New Camera, summary", "New Camera, alignment, manual: markers", "Edit Camera, summary",
                             "Edit Camera, summary, Advanced Settings open", "Edit Camera, alignment, manual: markers",
                             "Edit Camera, lens calibration: captures"})
        EXPECT_TRUE(met.contains(QLatin1String(page))) << page << " not reached; visited:\n" << met.toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    session.reset();
    freshProcessState();
}

// A JCZ marker with a network camera (a fake one on loopback) started on the
// small screen: the laser panel shows its few controls whole and leaves the
// cameras dock the rest, whose opened camera shows its picture whole; after
// the user drags the docks' separator and picks a GRBL machine in the device
// box, and after Window > Reset to Default Layout, no dock tab is cut short,
// the laser panel stands alone below the tabs and the cameras dock is among
// them; Window > Art Library and then Window > File List leave the drawing a
// third of the window, no tab cut short and the window and its status line on
// the screen, in the copy the test above starts.
TEST(DialogsOnSmallScreenChild, WalkTheDocksAfterAGalvoStart)
{
    if (qEnvironmentVariable(dialogWalkScreenVariable).isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    FakeMjpegCamera camera;
    QJsonObject marker = galvoMarkerRecord(QStringLiteral("JCZFiber"));
    marker.insert("Settings", QJsonObject{{"Cameras", QJsonArray{doorCameraRecord(startDoorCamera(camera))}}});
    writeOneMachinePrefs(home.filePath(QStringLiteral("settings")), marker);
    const DesktopUrlSink pages;
    std::unique_ptr<ProgramSession> session = startOnTheSmallScreen();
    MainWindow& window = session->window();
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsGalvo(); }, 20000));
    MultiCameraWidget* cameras = MainWindowTestAccess(window).camerasDock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cameras->cameraPanels().isEmpty(); }, 20000)) << "the camera's panel";
    EXPECT_EQ(sideDockFaults(window).join('\n').toStdString(), "") << "after the start";

    ASSERT_TRUE(clickDockTab(window, QStringLiteral("Cameras")));
    DeviceCameraControls& panel = *cameras->cameraPanels().first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.minimiseButton() && panel.minimiseButton()->isVisible(); }, 20000));
    click(panel.minimiseButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.previewLabel() && !panel.previewLabel()->pixmap().isNull(); }, 20000))
        << "the camera's picture";
    settleLayouts();
    EXPECT_EQ(pictureFault(panel, *cameras).toStdString(), "") << "dock " << cameras->width() << " x " << cameras->height();
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("cameras-dock-galvo-1280x720")));

    dragRightDocksSeparator(window, 10);
    session->preferences().DeviceList.append(new UserDevice);
    session->preferences().DeviceList.last()->ReadJson(
        grblMachineRecord(QStringLiteral("Bench"), QStringLiteral("walk-bench")), connectionKindNames());
    sendLaserEvent(LE_DeviceProfilesChanged);
    chooseByKeys(form.cbDeviceList, QStringLiteral("Bench"));
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && !currentProtocol()->IsGalvo(); }, 20000));
    EXPECT_EQ(sideDockFaults(window).join('\n').toStdString(), "") << "after the switch to a GRBL machine";
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("docks-grbl-after-galvo-1280x720")));

    clickMenus(*window.menuBar(), {form.menuWindow}, *form.actionReset_to_Default_Layout);
    EXPECT_EQ(sideDockFaults(window).join('\n').toStdString(), "") << "after Reset to Default Layout";
    EXPECT_TRUE(window.tabifiedDockWidgets(form.dwLaser).isEmpty()) << "the laser panel stands alone";
    EXPECT_TRUE(cameras->isVisibleTo(&window)) << "the cameras dock is kept";
    EXPECT_TRUE(window.tabifiedDockWidgets(form.dwCuts).contains(cameras));
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("docks-default-layout-1280x720")));

    // Docks opened in turn from the Window menu leave the drawing a third of
    // the window and every tab whole.
    for (QDockWidget* dock : {MainWindowTestAccess(window).artBrowserDock(), MainWindowTestAccess(window).laserFilesDock()}) {
        SCOPED_TRACE(dock->windowTitle().toStdString());
        ASSERT_FALSE(dock->isVisible());
        clickMenus(*window.menuBar(), {form.menuWindow}, *dock->toggleViewAction());
        ASSERT_TRUE(QTest::qWaitFor([dock] { return dock->isVisible(); }, 5000));
        EXPECT_EQ(sideDockFaults(window).join('\n').toStdString(), "");
        EXPECT_EQ(windowOffTheScreen(window, window.screen()->availableGeometry()).join('\n').toStdString(), "");
        EXPECT_GE(window.centralWidget()->width() * 3, window.width())
            << "the drawing is " << window.centralWidget()->width() << " px of " << window.width();
    }
    EXPECT_TRUE(saveScreenshot(window, QStringLiteral("docks-art-library-file-list-1280x720")));
    session.reset();
    freshProcessState();
}

// A GRBL machine connected (the fake controller): each dock of the Window
// menu opened and closed again from the menu (one shown at the start closed
// and opened again); after each click the window's frame, title bar
// included, and its status line lie on the screen, and so would its smallest
// frame; an opened dock is in front of the tabs it joins, in the copy the
// test above starts.
TEST(DialogsOnSmallScreenChild, WalkEachDockOfAGrblMachine)
{
    if (qEnvironmentVariable(dialogWalkScreenVariable).isEmpty())
        GTEST_SKIP() << "runs in a copy of the test program on a screen of its own";
    FreshHome home;
    FakeGcodeController fake;
    ASSERT_TRUE(fake.start());
    writeOneMachinePrefs(home.filePath(QStringLiteral("settings")),
                         grblMachineRecord(QStringLiteral("Bench"), QStringLiteral("dock-walk-bench"),
                                           QJsonObject{{"CommPort", fake.devicePath()}}));
    const DesktopUrlSink pages;
    std::unique_ptr<ProgramSession> session = startOnTheSmallScreen();
    MainWindow& window = session->window();
    Ui::MainWindow& form = MainWindowTestAccess::form(window);
    const QRect area = window.screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([] { return currentProtocol() && currentProtocol()->IsIdle(); }, 20000));
    EXPECT_EQ(windowOffTheScreen(window, area).join('\n').toStdString(), "") << "after the start";
    QStringList walked;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        QAction* toggle = dock->toggleViewAction();
        if (!form.menuWindow->actions().contains(toggle) || !toggle->isVisible() || !toggle->isEnabled())
            continue;
        walked << dock->windowTitle();
        const bool shown = dock->isVisible();
        for (const bool open : {!shown, shown}) {
            clickMenus(*window.menuBar(), {form.menuWindow}, *toggle);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible() == open; }, 5000)) << dock->windowTitle().toStdString();
            EXPECT_EQ(windowOffTheScreen(window, area).join('\n').toStdString(), "")
                << "after " << (open ? "opening " : "closing ") << dock->windowTitle().toStdString();
            // A tab behind another is laid out off the window, its region empty.
            if (open)
                EXPECT_FALSE(dock->visibleRegion().isEmpty()) << dock->windowTitle().toStdString() << " opened behind other tabs";
        }
    }
    for (const char* dock : {"Art Library", "File List", "Laser"})
        EXPECT_TRUE(walked.contains(QLatin1String(dock))) << dock << " not walked; walked: " << walked.join(", ").toStdString();
    session.reset();
    freshProcessState();
}

#include "DialogsOnSmallScreenTest.moc"

