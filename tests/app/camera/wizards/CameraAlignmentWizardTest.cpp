// The four-mark camera alignment dialog over the window's job road to the fake
// GRBL controller, with a fake USB camera looking down on a rendered bed.
#include "app/camera/CameraMessageBoxes.h"
#include "app/job/JobWindowFixture.h"
#include "app/window/ScriptedWindowDriver.h"

#include "camera/wizards/AutoVexlarCapture.h"
#include "camera/wizards/CameraAlignmentWizard.h"
#include "files/ProjectFiles.h"
#include "job/JobFrame.h"
#include "move/Core_MachineControl.h"
#include "prefs/Preferences.h"
#include "widgets/BitmapInteractionWidget.h"

#include "Rs274Interpreter.h"
#include "Screenshots.h"
#include "SyntheticCameraScene.h"
#include "UsbCameraRig.h"

#include "cameras/VisionDevice.h"
#include "sources/VisionDeviceSource.h"

#include "device/LegacyCameraSettings.h"
#include "device/UserDeviceCameraAlignment.h"
#include "render/ShapeImageRenderer.h"
#include "shapes/GroupShape.h"

#include <opencv2/calib3d.hpp>

#include <QJsonArray>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

constexpr double bedPixelsPerMm = 10.0;
// The marks at 136 % on the 400 x 300 mm bed, in numbered order.
const cv::Point2d marks[] = {{77.6, 272.4}, {322.4, 272.4}, {322.4, 27.6}, {77.6, 27.6}};

CameraReproject trueLens(const SyntheticLens& lens)
{
    CameraReproject model;
    model.cameraMatrix = lens.cameraMatrix.clone();
    model.distCoeffs = lens.coefficients.clone();
    model.calibrationSize = lens.size;
    model.setImageSize(lens.size);
    model.isCalibrated = true;
    return model;
}

cv::Matx33d columnMatrix(const QJsonArray& numbers)
{
    cv::Matx33d m;
    for (int k = 0; k < 9; ++k)
        m(k % 3, k / 3) = numbers.at(k).toDouble();
    return m;
}

cv::Point2d through(const cv::Matx33d& m, cv::Point2d p)
{
    const cv::Vec3d q = m * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

// The shapes drawn dark where they lie on the bed (the picture is 10 px/mm),
// as the job burns them.
void burnOnto(SyntheticCameraScene& scene, const QList<Shape*>& shapes)
{
    ShapeImageRenderer renderer;
    renderer.dpi = int(bedPixelsPerMm * 25.4);
    renderer.renderMode = 2; // fills where a layer fills, lines where it cuts
    renderer.colour = Qt::black;
    const QImage drawn = renderShapesToImage(renderer, shapes).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull());
    const cv::Point2d centre(renderer.areaRect.x + renderer.areaRect.w / 2.0, renderer.areaRect.y + renderer.areaRect.h / 2.0);
    const int left = int(std::lround(centre.x * bedPixelsPerMm - drawn.width() / 2.0));
    const int top = int(std::lround(centre.y * bedPixelsPerMm - drawn.height() / 2.0));
    cv::Mat& bed = scene.bed();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 128 && qGray(drawn.pixel(x, y)) < 128 && top + y >= 0 && top + y < bed.rows && left + x >= 0 && left + x < bed.cols)
                bed.at<uchar>(top + y, left + x) = 25;
}

} // namespace

class CameraAlignmentWizardTest : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        CameraAlignmentWizard::resetTargetScale();
        // The bed as a device switch sets it.
        workspaceExtents().setWorkAreaSize(Point2(400.0f, 300.0f));
        workspaceExtents().setActiveAreaSize(Point2(400.0f, 300.0f));
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
        rig.backend->setFrameMaker(scene.frameMaker());
        ASSERT_TRUE(rig.listed);
    }
    void TearDown() override
    {
        wizard.reset();
        JobWindowFixture::TearDown();
    }

    CameraAlignmentRoad road()
    {
        auto parts = windowParts(*window);
        JobPanel* jobs = parts.jobPanel();
        return {&jobs->road(), &jobs->frame(), &window->projectFiles(), parts.machineControl(), form().sbSupportHeight,
                [parts](int mode) { parts.devices().setOriginMode(mode, false); }, [jobs] { jobs->stopJob(); }};
    }

    CameraAlignmentWizard& open(Protocol* driverGiven, bool calibrated = true, int deviceIndex = 0)
    {
        wizard = std::make_unique<CameraAlignmentWizard>(*window);
        wizard->setRoad(road());
        wizard->setDriver(driverGiven);
        wizard->setCamera(&rig.service);
        wizard->setDeviceIndex(deviceIndex);
        wizard->setModeValue(5.0f);
        if (calibrated)
            wizard->setLensModel(trueLens(scene.lens()));
        wizard->setCameraSettings(&settings);
        wizard->resize(1100, 700);
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return *wizard;
    }

    template <class W>
    W* child(const char* name) const
    {
        return wizard->findChild<W*>(QLatin1String(name));
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    bool waitForPage(int page) { return QTest::qWaitFor([&] { return wizard->currentPage() == page; }, 10000); }

    // The wizard's index of the camera: its place among every source's devices.
    int deviceIndexOf(const QString& id)
    {
        int index = 0;
        for (VisionDeviceSource* source : rig.service.sources().sources())
            for (const auto& device : source->devices()) {
                if (device->id() == id)
                    return index;
                ++index;
            }
        return -1;
    }
    // The marks' true places in the corrected still, as the view's world points.
    static QPointF worldOf(const SyntheticCameraScene& scene, cv::Point2d bedMm)
    {
        const cv::Point2d pixel = scene.bedToUndistortedPixel(bedMm);
        return {pixel.x, -pixel.y};
    }

    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300), bedPixelsPerMm};
    UsbCameraRig rig{{FakeCaptureBackend::camera(QStringLiteral("overhead"), QStringLiteral("Overhead"),
                                                 QStringLiteral("NV12"), QSize(1280, 960), 5)}};
    QJsonObject settings;
    std::unique_ptr<CameraAlignmentWizard> wizard;
};

TEST_F(CameraAlignmentWizardTest, ItIsMadeByTypeAndOpensOnTheFirstPageWithoutALensCalibration)
{
    QObject* made = CameraAlignmentWizard::staticMetaObject.newInstance(Q_ARG(AppContext&, *window),
                                                                        Q_ARG(QWidget*, nullptr));
    ASSERT_TRUE(qobject_cast<CameraAlignmentWizard*>(made));
    EXPECT_EQ(static_cast<QWidget*>(made)->windowTitle(), "Camera Alignment Wizard");
    delete made;

    open(nullptr, false);
    EXPECT_EQ(wizard->currentPage(), CameraAlignmentWizard::NoCalibration);
    EXPECT_FALSE(child<QPushButton>("pbNext")->isVisible());
    EXPECT_FALSE(child<QPushButton>("pbBack")->isVisible());
}

TEST_F(CameraAlignmentWizardTest, TheWalkBurnsCapturesAndStoresTheOlderSettings)
{
    if (!rs274::available())
        GTEST_SKIP() << "rs274 is not unpacked (scripts/fetch-rs274)";
    connectGrbl();
    addSquare(10, 10, 20); // a modified project, closed without saving
    currentDocument()->modified = true;
    CameraMessageBoxes boxes({QStringLiteral("Discard")});
    open(driver.get());
    EXPECT_EQ(wizard->currentPage(), CameraAlignmentWizard::Engrave);
    click("pbScaleFill");
    EXPECT_EQ(child<QSpinBox>("sbScale")->value(), 136);
    EXPECT_FLOAT_EQ(CameraAlignmentWizard::targetScale(), 1.36f);

    // Framing loads the targets; the settings a burn switches get values of their own.
    click("pbFrame");
    ASSERT_EQ(boxes.shown.value(0).section(" | ", 0, 0), "Save Project?");
    // The frame runs to its end first: a start while it runs is refused, the machine busy.
    ASSERT_FALSE(streamedJob().isEmpty());
    ProjectDocument* targets = currentDocument();
    ASSERT_TRUE(targets && targets->FirstShape() && targets->FirstShape()->GetType() == ShapeKind::Group);
    Preferences& p = *prefs;
    p.Optimize_OptimizeCuts = false;
    p.Optimize_CutPriority = true;
    p.ShowLaserPosition = true;
    UIPrefs& o = targets->uiPrefs;
    o.Optimize_InnerToOuter = false;
    o.Optimize_ReduceTravel = false;
    o.Optimize_ReduceDirChanges = true;
    o.Optimize_AllowReverse = false;
    o.Optimize_OptimalEntryPoint = false;
    o.Optimize_ByLayer = 1;
    o.Optimize_ByGroup = 0;
    o.Optimize_ByPriority = 2;
    form().sbSupportHeight->setValue(3.0);
    targets->MaterialHeight = 2.5f;
    form().cbCutSelected->setChecked(true);
    fake.clearRecord();

    click("pbStart");
    QString failure;
    const QStringList canon = rs274::interpret(streamedJob().join('\n') + '\n', failure);
    ASSERT_FALSE(canon.isEmpty()) << failure.toStdString();
    const QList<rs274::BurningMove> burns = rs274::burningMoves(canon);
    ASSERT_FALSE(burns.isEmpty());
    int perMark[4] = {};
    for (const rs274::BurningMove& m : burns) {
        const cv::Point2d mid((m.from.x + m.to.x) / 2.0, (m.from.y + m.to.y) / 2.0);
        bool placed = cv::norm(mid - cv::Point2d(200, 150)) < 15.0; // the centre rings
        for (int k = 0; k < 4; ++k)
            if (cv::norm(mid - marks[k]) < 35.0) // the circle (14.3 mm), cross and number (32 mm out)
                placed = true, ++perMark[k];
        EXPECT_TRUE(placed) << "a burn at " << mid.x << ", " << mid.y;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(perMark[k], 10) << "mark " << k + 1;
    EXPECT_FALSE(p.Optimize_OptimizeCuts);
    EXPECT_TRUE(p.Optimize_CutPriority);
    EXPECT_TRUE(p.ShowLaserPosition);
    EXPECT_FALSE(p.SimpleMode);
    EXPECT_FALSE(o.Optimize_InnerToOuter);
    EXPECT_FALSE(o.Optimize_ReduceTravel);
    EXPECT_TRUE(o.Optimize_ReduceDirChanges);
    EXPECT_FALSE(o.Optimize_AllowReverse);
    EXPECT_FALSE(o.Optimize_OptimalEntryPoint);
    EXPECT_EQ(o.Optimize_ByLayer, 1);
    EXPECT_EQ(o.Optimize_ByGroup, 0);
    EXPECT_EQ(o.Optimize_ByPriority, 2);
    EXPECT_DOUBLE_EQ(form().sbSupportHeight->value(), 3.0);
    EXPECT_FLOAT_EQ(targets->MaterialHeight, 2.5f);
    EXPECT_TRUE(form().cbCutSelected->isChecked());

    // The camera sees what was burned.
    burnOnto(scene, {targets->FirstShape()});
    rig.backend->setFrameMaker(scene.frameMaker());
    QTest::qWait(1000);
    click("pbNext");
    ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::Capture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbCapture")->isEnabled(); }, 10000));
    click("pbCapture");
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbNext")->isEnabled(); }, 10000));
    EXPECT_EQ(wizard->capturedStill().size(), QSize(1280, 960));
    // Each mark shows in the still where the truth puts it: two opposite
    // quarters dark, the other two the material's light.
    const QImage still = wizard->capturedStill().convertToFormat(QImage::Format_Grayscale8);
    for (const cv::Point2d& mark : marks) {
        auto grey = [&](double dx, double dy) {
            const cv::Point2d p = scene.bedToUndistortedPixel(mark + cv::Point2d(dx, dy));
            return qGray(still.pixel(int(std::lround(p.x)), int(std::lround(p.y))));
        };
        const int diagonal = grey(4.0, 4.0) + grey(-4.0, -4.0);
        const int other = grey(4.0, -4.0) + grey(-4.0, 4.0);
        EXPECT_GT(std::abs(diagonal - other), 150) << mark.x << ", " << mark.y;
    }
    EXPECT_EQ(wizard->capturedStill().dotsPerMeterX(), int(1280 / 2592.0 * 5800));
    click("pbNext");
    ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::ClickMarks);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(child<QPushButton>("pbNext")->isEnabled()) << k;
        wizard->on_image_doubleClicked(worldOf(scene, marks[k]));
    }
    EXPECT_TRUE(child<QPushButton>("pbNext")->isEnabled());
    EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("CameraAlignmentWizardMarks")));
    click("pbNext");
    ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::Done);
    click("pbNext"); // Finish

    const double dpm = settings.value("cameraDPM").toDouble();
    const cv::Matx33d warp = columnMatrix(settings.value("inversePerspective").toArray());
    const cv::Point2d a = through(warp, scene.bedToUndistortedPixel({100, 100}));
    const cv::Point2d b = through(warp, scene.bedToUndistortedPixel({300, 200}));
    const double trueDpm = cv::norm(a - b) / std::hypot(200.0, 100.0) * 1000.0;
    EXPECT_NEAR(dpm, trueDpm, trueDpm * 0.01);
    EXPECT_DOUBLE_EQ(settings.value("mapScale").toDouble(), dpm / (1280 / 2592.0 * 5800.0));
    EXPECT_EQ(settings.value("isHeadCamera"), QJsonValue(false));
    EXPECT_EQ(settings.value("cameraSizeX").toInt(), 1280);
    const auto alignment = alignmentFromLegacyJson(settings, QSize(1280, 960));
    ASSERT_TRUE(alignment);
    const QList<double> m = alignment->imageProjection();
    ASSERT_EQ(m.size(), 9);
    cv::Matx33d projection;
    for (int k = 0; k < 9; ++k)
        projection(k % 3, k / 3) = m[k];
    for (int k = 0; k < 4; ++k) {
        const cv::Point2d p = through(projection, scene.bedToUndistortedPixel(marks[k]));
        const cv::Point2d q = through(projection, scene.bedToUndistortedPixel(marks[(k + 1) % 4]));
        EXPECT_NEAR(cv::norm(p - q), 244.8, 1.0) << "marks " << k + 1 << " and " << (k + 1) % 4 + 1;
    }
}

// The still is undistorted with the lens calibration, so it is taken at a
// mode the calibration is known to hold for: not at a larger mode the camera
// does not say how it makes (a cut of the sensor as likely as a scale), but at
// the calibration's own; at the larger one once the camera places both.
TEST_F(CameraAlignmentWizardTest, TheStillIsTakenAtAModeTheLensCalibrationHoldsFor)
{
    const QRect sensor(0, 0, 2560, 1920);
    int run = 0;
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "the camera places its modes" : "the camera says nothing of its modes");
        const QString id = QStringLiteral("overhead-modes-%1").arg(++run);
        FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera(id, QStringLiteral("Modes"));
        const auto window = placed ? std::optional(SensorWindow{sensor}) : std::nullopt;
        camera.formats = {{QStringLiteral("NV12"), {{QSize(2560, 1920), {{1, 5}}, window},
                                                    {QSize(1280, 960), {{1, 5}}, window}}}};
        rig.backend->plug(camera);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.device(id) != nullptr; }, UsbCameraRig::waitMs));
        open(nullptr, true, deviceIndexOf(id));
        click("pbNext");
        ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::Capture);
        ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbCapture")->isEnabled(); }, 10000));
        click("pbCapture");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->capturedStill().isNull(); }, 10000));
        EXPECT_EQ(wizard->capturedStill().size(), placed ? QSize(2560, 1920) : QSize(1280, 960));
        wizard.reset();
    }
}

TEST_F(CameraAlignmentWizardTest, MarksMoveWhenNearAndACrossingOrderIsDiscarded)
{
    open(nullptr);
    // A still of the camera's size, as a capture leaves it.
    rig.backend->setFrameMaker(scene.frameMaker());
    click("pbNext");
    ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::Capture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbCapture")->isEnabled(); }, 10000));
    click("pbCapture");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->capturedStill().isNull(); }, 10000));
    click("pbNext");
    ASSERT_EQ(wizard->currentPage(), CameraAlignmentWizard::ClickMarks);
    CameraMessageBoxes boxes;
    // 1280 wide: a mark within 40 px moves.
    wizard->on_image_doubleClicked({100, -100});
    wizard->on_image_doubleClicked({139, -100});
    EXPECT_EQ(wizard->markers(), (QList<QPointF>{{139, -100}}));
    wizard->on_image_doubleClicked({179, -100});
    EXPECT_EQ(wizard->markers().size(), 2) << "40 px away is a new mark";
    wizard->on_pbUndoLast_clicked();
    // A bow tie: 1 and 3 swapped.
    for (const QPointF& p : {QPointF(500, -500), QPointF(900, -100)})
        wizard->on_image_doubleClicked(p);
    wizard->on_image_doubleClicked({139, -500});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
    EXPECT_TRUE(boxes.shown[0].startsWith("Marker order incorrect? | It appears you have clicked the markers"));
    EXPECT_TRUE(wizard->markers().isEmpty());
    EXPECT_FALSE(child<QPushButton>("pbNext")->isEnabled());
}

namespace {

// Rotary on, and a switch-off the controller refuses.
class RotaryDriver : public ScriptedWindowDriver
{
public:
    RotaryDriver()
    {
        rotaryOn = true;
        rotaryAccepted = false;
    }
    bool SupportsRotary() override { return true; }
};

// The Vexlar 2 / Core as the automatic capture sees it: scripted positions.
class CoreDriver : public ScriptedWindowDriver
{
public:
    QList<std::pair<float, float>> positions;
    int reads = 0;
    QString GetDeviceName() override { return QStringLiteral("Vexlar 2 / Core"); }
    bool GetPositionXY(float* x, float* y) override
    {
        if (positions.isEmpty())
            return false;
        const auto at = positions.size() > 1 ? positions.takeFirst() : positions.first();
        ++reads;
        *x = at.first;
        *y = at.second;
        return true;
    }
};

} // namespace

TEST_F(CameraAlignmentWizardTest, ARotaryThatStaysOnAbandonsTheBurn)
{
    RotaryDriver rotary;
    setCurrentProtocol(&rotary);
    open(&rotary);
    click("pbFrame"); // the targets, loaded
    prefs->Optimize_OptimizeCuts = false;
    rotary.commands.clear();
    CameraMessageBoxes boxes({QStringLiteral("Yes")});
    click("pbStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, 5000));
    EXPECT_EQ(boxes.shown[0], "Rotary mode enabled | You have rotary mode enabled. Would you like me to disable it?");
    EXPECT_EQ(boxes.shown[1], "Rotary mode enabled | Disabling of rotary mode did not work");
    EXPECT_FALSE(prefs->Optimize_OptimizeCuts) << "no setting changed";
    EXPECT_TRUE(rotary.commands.isEmpty());
    setCurrentProtocol(nullptr);
}

TEST_F(CameraAlignmentWizardTest, TheCoreMovesTheHeadAwayAndCapturesByItself)
{
    struct Case {
        const char* what;
        QList<std::pair<float, float>> positions;
        int attempts;
        bool arrived;
    };
    const Case cases[] = {
        {"arrives", {{0, 0}, {200, 50}, {450, 90}, {500, 100}}, 0, true},
        {"stands still", {{0, 0}, {120, 40}}, 5, false},
    };
    for (const Case& c : cases) {
        CoreDriver core;
        core.positions = c.positions;
        qint64 now = 0;
        AutoVexlarCapture wait(core, [&now](int ms) { now += ms; }, [&now] { return now; });
        const AutoVexlarCapture::Outcome outcome = wait.run();
        EXPECT_EQ(core.commands, (QList<QByteArray>{"G21\nG0 X500 Y100 Z50 F3000"})) << c.what;
        EXPECT_EQ(outcome.arrived, c.arrived) << c.what;
        EXPECT_EQ(outcome.attempts, c.attempts) << c.what;
        EXPECT_LT(now, 15000 + 500) << c.what;
    }

    // The dialog on a Core: Next on the engrave page skips the manual capture.
    CoreDriver core;
    core.positions = {{0, 0}, {500, 100}};
    open(&core);
    wizard->setAutoCaptureTiming([](int) {}, [] { return qint64(0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbCapture")->isEnabled(); }, 10000));
    click("pbNext");
    EXPECT_EQ(wizard->currentPage(), CameraAlignmentWizard::Waiting);
    ASSERT_TRUE(waitForPage(CameraAlignmentWizard::ClickMarks));
    EXPECT_EQ(core.commands.value(0), "G21\nG0 X500 Y100 Z50 F3000");
    EXPECT_FALSE(wizard->capturedStill().isNull());
}

TEST_F(CameraAlignmentWizardTest, ClosingPutsAnEmptyProjectInPlaceOfTheTargets)
{
    open(nullptr);
    CameraMessageBoxes boxes; // framing without a machine says so
    click("pbFrame");
    ProjectDocument* targets = currentDocument();
    ASSERT_TRUE(targets);
    ASSERT_TRUE(targets->FirstShape() && targets->FirstShape()->GetType() == ShapeKind::Group) << targets->ShapeCount();
    EXPECT_FALSE(targets->FirstShape()->next) << "one group";
    wizard.reset();
    ASSERT_TRUE(currentDocument());
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
    EXPECT_FALSE(currentDocument()->modified);
}
