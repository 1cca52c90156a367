// Settings that were stored and shown but read by nothing, each changed in
// Settings of the program as main starts it and followed to what reads it:
// the printed line width, the click tolerance of picking, the node handles'
// size, the camera preview rate of the running stream, and the design units
// "Inches" in the text, grid and size boxes, kept over a restart.
#include "app/messages/ModalDialogDriver.h"
#include "app/road/OneMachinePrefs.h"
#include "app/road/RoadSteps.h"

#include "app/MainWindowTestAccess.h"
#include "application/ProgramSession.h"
#include "canvas/EditWindow.h"
#include "canvas/PrintShapes.h"
#include "canvas/ToolId.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "dialogs/SettingsDialog.h"
#include "mainwindow/MainWindow.h"
#include "move/QXYControl.h"
#include "selection/SelectionBar.h"
#include "shapedialogs/GridArrayDialog.h"
#include "ui_MainWindow.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "cutsettings/LayerTables.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "document/ProjectDocument.h"
#include "shapes/OutlineShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoHistory.h"
#include "CoreGui/shapes/GroupFixtures.h"

#include "capture/RTVisionAPI.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "sources/RTVisionDeviceSource.h"
#include "FakeCaptureBackend.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int cameraWaitMs = 20000; // generous: sanitizer builds on a busy machine

class SettingReadersRoad;

struct ReaderRow {
    const char* key;
    std::function<void(SettingReadersRoad&)> run;
};

void PrintTo(const ReaderRow& row, std::ostream* os)
{
    *os << row.key;
}

class SettingReadersRoad : public ::testing::TestWithParam<ReaderRow>
{
public:
    void SetUp() override
    {
        road::freshProcessState();
        backend->addCamera(FakeCaptureBackend::camera(u"usb-top"_s, u"Top"_s, u"NV12"_s, QSize(640, 480), 30));
        cameraService().setUsbSourceFactory([shared = backend](UsbCapture) {
            return new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(shared));
        });
        writeOneMachinePrefs(home.filePath("settings"), machine());
        start();
    }
    void TearDown() override
    {
        session.reset();
        road::freshProcessState();
        cameraService().setUsbSourceFactory({});
    }

    // A 400 x 300 mm machine in millimetres whose one camera is the fake USB camera.
    static QJsonObject machine()
    {
        UserDeviceCamera camera;
        camera.setCameraType(CameraUsb);
        camera.setMountType(MountOverhead);
        camera.setDisplayName(u"Top Camera"_s);
        camera.setGUID(u"usbcam01"_s);
        camera.setLastCamera(u"usb-top"_s, u"Top"_s);
        QJsonObject cameraJson;
        writeCameraSettingsJson(camera, cameraJson);
        return {{"Name", "GRBL"},
                {"DisplayName", "Shop laser"},
                {"Type", "Serial"},
                {"GUID", "grbl-readers"},
                {"Width", 400},
                {"Height", 300},
                {"Settings", QJsonObject{{"Units", 1}, {"ControlUnits", 1}, {"Cameras", QJsonArray{cameraJson}}}}};
    }

    void start()
    {
        session = road::startShownProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    void restart()
    {
        session.reset(); // the preferences are saved as the window closes
        road::freshProcessState();
        start();
    }

    MainWindow& window() { return session->window(); }
    Ui::MainWindow& form() { return MainWindowTestAccess::form(window()); }
    EditWindow& canvas() { return *form().ewEdit; }

    // Edits Settings as a user does, then OK.
    void settings(const std::function<void(SettingsDialog&)>& edit)
    {
        using Driver = ModalDialogDriver;
        Driver driver({Driver::on<SettingsDialog>("edit the settings", [edit](SettingsDialog& dialog) {
            edit(dialog);
            road::clickDialogButton(dialog, QDialogButtonBox::Ok);
        })});
        form().actionSettingsMenu->trigger();
        road::walk(driver);
    }
    // The control's page in front, as the user brings it.
    static void showPageOf(SettingsDialog& dialog, QWidget* control)
    {
        auto* tabs = dialog.findChild<QTabWidget*>(u"tabWidget"_s);
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(control))
                tabs->setCurrentIndex(page);
    }
    static void typeNumber(SettingsDialog& dialog, const char* name, const QString& text)
    {
        auto* box = road::child<QAbstractSpinBox>(dialog, name);
        ASSERT_NE(box, nullptr);
        showPageOf(dialog, box);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // A shape of the open project, selected.
    Shape* addSelected(Shape* shape)
    {
        shape->cutSetting = layerSettingAt(0, false);
        currentDocument()->AddShape(shape, false);
        canvas().changeSelection({shape});
        return shape;
    }
    Shape* addRectangle()
    {
        auto* create = new UndoCreateRect(currentDocument(), Point2(150, 150), Point2(60, 40), *layerColorAt(0), 0.0f);
        undoHistory().push(create);
        canvas().changeSelection({create->shape()});
        return create->shape();
    }
    QPoint widgetPoint(float x, float y) { return canvas().mapToWidget(QPointF(x, y)).toPoint(); }
    void clickCanvas(QPoint at)
    {
        QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(20);
    }

    MultiCameraWidget& dock() { return *windowParts(window()).camerasDock(); }
    Vision::StreamPlayer* player()
    {
        const auto& panels = dock().cameraPanels();
        return panels.isEmpty() ? nullptr : panels.first()->streamPlayer().get();
    }
    bool waitConnected()
    {
        return QTest::qWaitFor(
            [&] { return player() && player()->state() == Vision::ConnectionState::Connected; }, cameraWaitMs);
    }

    road::FreshHome home;
    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    std::unique_ptr<ProgramSession> session;
};

// Runs a poppler tool; a failure with what it said when it fails.
bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// The widest run of dark pixels across the middle row of the page's ink.
int strokePixels(const QImage& page)
{
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() < 128)
                ink |= QRect(x, y, 1, 1);
    int run = 0;
    const int y = ink.center().y();
    for (int x = ink.left(); x <= ink.right() && page.pixelColor(x, y).lightness() < 128; ++x)
        ++run;
    return run;
}

void printedLineWidth(SettingReadersRoad& road)
{
    road.settings([](SettingsDialog& d) { SettingReadersRoad::typeNumber(d, "sbPrintLineWidth", u"1"_s); });
    Shape* rect = road.addRectangle();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"design.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printShapesTo(printer, {rect}, rect->Bounds(), 10.0f, 10.0f, PrintColours::BlackOnly);
    const QString base = dir.filePath(u"page"_s);
    ASSERT_TRUE(runTool(u"/usr/bin/pdftocairo"_s, {u"-png"_s, u"-r"_s, u"254"_s, u"-singlefile"_s, pdf, base}));
    const QImage page(base + u".png"_s);
    ASSERT_FALSE(page.isNull());
    // 10 pixels a millimetre: the 1 mm line, not the 0.2 mm one.
    EXPECT_NEAR(strokePixels(page), 10, 2);
}

void clickTolerance(SettingReadersRoad& road)
{
    road.settings([](SettingsDialog& d) { SettingReadersRoad::typeNumber(d, "sbClickSelTolerance", u"12"_s); });
    Shape* rect = road.addRectangle();
    road.canvas().changeSelection({});
    const QPoint edge = road.widgetPoint(120.0f, 150.0f); // the left edge's middle
    road.clickCanvas(edge - QPoint(16, 0));
    EXPECT_TRUE(road.canvas().selection().isEmpty()) << "beyond the 12 pixels";
    road.clickCanvas(edge - QPoint(9, 0));
    EXPECT_EQ(road.canvas().selection(), QList<Shape*>{rect}) << "within the 12 pixels";
}

// The bounds of the node boxes' pen colour around a widget point.
QRect nodeBoxAround(const QImage& image, QPoint at, qreal ratio)
{
    QRect box;
    const QPoint centre = (QPointF(at) * ratio).toPoint();
    for (int y = centre.y() - 30; y <= centre.y() + 30; ++y)
        for (int x = centre.x() - 30; x <= centre.x() + 30; ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == QColor(0, 0, 160))
                box |= QRect(x, y, 1, 1);
    return QRect(box.topLeft() / ratio, box.size() / ratio);
}

void nodeSize(SettingReadersRoad& road)
{
    road.settings([](SettingsDialog& d) {
        auto* slider = road::child<QSlider>(d, "hsNodeSize");
        SettingReadersRoad::showPageOf(d, slider);
        slider->setFocus();
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(slider, Qt::Key_Right); // "Largest"
    });
    auto* path = static_cast<PathShape*>(road.addSelected(groupfix::square(100.0f, 100.0f, 40.0f)));
    road.window().selectTool(Tool_EditNodes);
    QTest::qWait(50);
    const Point2 corner = path->GetWorldTransform().map(path->verts.items().first().pos());
    const QPoint node = road.widgetPoint(corner.x, corner.y);
    const QImage shown = road.canvas().grab().toImage();
    const QRect box = nodeBoxAround(shown, node, road.canvas().devicePixelRatioF());
    EXPECT_GE(box.width(), 16) << "the largest boxes are 2.5 times the normal 7 pixels";
    // Picked 10 pixels off the node (the normal reach is 5): dragging moves it.
    const QPoint press = node + QPoint(7, 7);
    QTest::mousePress(&road.canvas(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(&road.canvas(), press + QPoint(15, 0));
    QTest::mouseMove(&road.canvas(), press + QPoint(30, 0));
    QTest::mouseRelease(&road.canvas(), Qt::LeftButton, Qt::NoModifier, press + QPoint(30, 0));
    const Point2 moved = path->GetWorldTransform().map(path->verts.items().first().pos());
    EXPECT_GT(road.canvas().mapToWidget(QPointF(moved.x, moved.y)).x() - node.x(), 20) << "the node followed";
}

void cameraPreviewRate(SettingReadersRoad& road)
{
    road.dock().show();
    road.dock().raise();
    ASSERT_TRUE(road.waitConnected()) << "the camera streams before the change";
    road.settings([](SettingsDialog& d) { SettingReadersRoad::typeNumber(d, "sbCameraPreviewFps", u"7"_s); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.player() && road.player()->previewFps() == 7.0f; }, cameraWaitMs))
        << "the camera's stream was set again with the new rate";
    EXPECT_TRUE(road.waitConnected()) << "and streams on";
}

void inches(SettingReadersRoad& road)
{
    road.settings([](SettingsDialog& d) {
        auto* button = road::child<QRadioButton>(d, "rbUnitIN");
        SettingReadersRoad::showPageOf(d, button);
        road::click(button);
    });
    const auto shownInInches = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GE(road.session->project().designUnits().mode, 2);
        auto* height = road.window().findChild<QNumEntry*>(u"sbHeight"_s);
        ASSERT_NE(height, nullptr);
        EXPECT_EQ(height->units(), QNumEntry::Inches) << "the text height box";
        QXYControl* size = windowParts(road.window()).selectionBar()->sizeControl();
        EXPECT_EQ(size->xEntry()->units(), QNumEntry::Inches) << "the size boxes";
        road.addRectangle();
        GridArrayDialog grid(road.window(), nullptr, true, nullptr);
        grid.show();
        auto* total = grid.findChild<QLabel*>(u"lblTotalSize"_s);
        ASSERT_NE(total, nullptr);
        QTest::qWaitFor([&] { return total->text().contains(u"Count"_s); }, 5000);
        EXPECT_TRUE(total->text().contains(u" in x "_s)) << "the grid's total: " << total->text().toStdString();
    };
    shownInInches("at once");
    road.restart();
    shownInInches("after a restart");
    road.settings([](SettingsDialog& d) {
        EXPECT_TRUE(road::child<QRadioButton>(d, "rbUnitIN")->isChecked()) << "Settings shows the choice";
    });
}

const ReaderRow readerRows[] = {
    {"PrintLineWidth", printedLineWidth}, {"ClickSelTolerance", clickTolerance}, {"NodeCursorSize", nodeSize},
    {"CameraPreviewFps", cameraPreviewRate}, {"Units", inches},
};

} // namespace

TEST_P(SettingReadersRoad, TheSettingReachesItsReader)
{
    ASSERT_FALSE(HasFatalFailure());
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingReadersRoad, ::testing::ValuesIn(readerRows),
                         [](const auto& info) { return std::string(info.param.key); });
