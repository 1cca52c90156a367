// The alignment wizard end to end: the target burned through the window's
// job road on the fake GRBL controller, the burned moves drawn onto a
// synthetic bed, and the procedure aligning the camera from what it sees.
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "app/camera/AlignTargetScene.h"
#include "app/camera/BurnedMoves.h"
#include "app/camera/CameraMessageBoxes.h"
#include "app/job/HeldPauseGrbl.h"
#include "app/job/JobWindowFixture.h"
#include "app/job/ScriptedFileChoice.h"
#include "DebianTool.h"
#include "ScopedFileSizeLimit.h"
#include "SyntheticCameraScene.h"

#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"
#include "widgets/BitmapInteractionWidget.h"

#include "device/CameraZOffset.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "service/CameraCap.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>


namespace {

constexpr double burnWidthMm = 0.25; // the fill layer's line interval

cv::Rect2d boundsOf(const QList<Burn>& burns)
{
    cv::Point2d lo(1e9, 1e9), hi(-1e9, -1e9);
    for (const Burn& b : burns)
        for (const cv::Point2d& p : {b.from, b.to}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    return {lo, hi};
}

} // namespace

class AlignmentWizardBurn : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        camera->setMountType(1);
        camera->addCalibration(truthCalibration());
        player->setCamera(camera);
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    }
    void TearDown() override
    {
        wizard.reset();
        JobWindowFixture::TearDown();
    }

    void makeWizard()
    {
        TestPatternRoad lent{&windowParts(*window).jobPanel()->road(), &windowParts(*window).jobPanel()->frame()};
        wizard = std::make_unique<MultiCameraAlignmentWizard>(*window, lent);
        wizard->resize(1140, 817);
        wizard->calibrationName = QStringLiteral("Lens A");
        wizard->setStreamPlayer(player);
        wizard->show();
    }
    Ui::MultiCameraAlignmentWizard& form() const { return wizard->form(); }

    // Mode, the Center preset and on to the burn page.
    void walkToBurnPage(bool automatic)
    {
        wizard->next();
        (automatic ? form().rbAutomatic : form().rbManual)->setChecked(true);
        wizard->next();
        wizard->next();
        form().cbPatternPreset->setCurrentIndex(1);
        wizard->next();
        ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::PatternBurn);
    }

    // Start, then what the controller burned drawn on the bed (dark on the
    // light material): the program's millimetres as they stand, or (flipToBed)
    // taken as workspace millimetres, placed as the device burns them.
    void burnOntoBed(bool flipToBed = false)
    {
        QTest::mouseClick(form().pbStart, Qt::LeftButton);
        const QList<QByteArray> job = streamedJob();
        const QList<Burn> burns = burnedMoves(job);
        ASSERT_FALSE(burns.isEmpty()) << joinedLines(commands());
        const std::unique_ptr<AlignmentTargetSet> target = wizard->buildTargetSet();
        ASSERT_TRUE(target);
        const cv::Rect2d burned = boundsOf(burns);
        const Rect2 expected = target->bounds;
        EXPECT_NEAR(burned.x, expected.x, 0.5);
        EXPECT_NEAR(burned.y, expected.y, 0.5);
        EXPECT_NEAR(burned.width, expected.w, 0.5);
        EXPECT_NEAR(burned.height, expected.h, 0.5);
        const auto onBed = [&](cv::Point2d p) { return flipToBed ? workspaceToBed(scene, p) : p; };
        for (const Burn& b : burns)
            burnLine(onBed(b.from), onBed(b.to));
    }

    void burnLine(cv::Point2d from, cv::Point2d to) { burnBand(scene, from, to, burnWidthMm); }

    // The scene's own lens as the camera's calibration "Lens A", with the
    // zoom and focus it was made at.
    std::shared_ptr<UserDeviceCameraCalibration> truthCalibration() const
    {
        auto c = std::make_shared<UserDeviceCameraCalibration>();
        c->setCalibrationName(QStringLiteral("Lens A"));
        c->setCameraSize(QSize(1280, 960));
        const cv::Matx33d k(scene.lens().cameraMatrix);
        c->setCameraMatrix({k(0, 0), k(1, 0), k(2, 0), k(0, 1), k(1, 1), k(2, 1), k(0, 2), k(1, 2), k(2, 2)});
        QList<double> d;
        for (int i = 0; i < int(scene.lens().coefficients.total()); ++i)
            d.append(scene.lens().coefficients.at<double>(i));
        c->setDistortionMatrix(d);
        c->setIsFisheye(false);
        c->savedControls.insert(3, {150, true, false}); // zoom
        c->savedControls.insert(2, {40, true, true});   // focus
        c->updateValid();
        return c;
    }

    // The automatic walk up to the stored record.
    void alignFromBurnedTags()
    {
        makeWizard();
        walkToBurnPage(true);
        burnOntoBed();
        alignFromTheBed();
    }

    // From the burn page on through the instruction page, the target on the bed.
    void alignFromTheBed()
    {
        wizard->next();
        auto* procedure = qobject_cast<AutoOverheadAlignCamera*>(wizard->alignProcedure());
        ASSERT_TRUE(procedure);
        const cv::Mat seen = frame();
        procedure->processFrame(seen);
        procedure->processFrame(seen);
        QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
        QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
        ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::Complete);
    }

    cv::Mat frame() const
    {
        cv::Mat out;
        cv::undistort(scene.render(), out, scene.lens().cameraMatrix, scene.lens().coefficients);
        return out;
    }

    double worstError(const UserDeviceCameraAlignment& record, cv::Point2d fromMm, cv::Point2d toMm) const
    {
        const cv::Point2d a = scene.bedToUndistortedPixel(fromMm);
        const cv::Point2d b = scene.bedToUndistortedPixel(toMm);
        double worst = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const cv::Point2d p(a.x + (b.x - a.x) * i / 4.0, a.y + (b.y - a.y) * j / 4.0);
                worst = std::max(worst, cv::norm(throughRecord(record, p) - scene.undistortedPixelToBed(p)));
            }
        return worst;
    }

    CameraCap service;
    std::shared_ptr<Vision::StreamPlayer> player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    std::shared_ptr<UserDeviceCamera> camera = std::make_shared<UserDeviceCamera>();
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    std::unique_ptr<MultiCameraAlignmentWizard> wizard;
};

TEST_F(AlignmentWizardBurn, TheBurnedTagsAlignTheOverheadCamera)
{
    prefs->Optimize_OptimizeCuts = false;
    makeWizard();
    walkToBurnPage(true);
    burnOntoBed();
    EXPECT_FALSE(prefs->Optimize_OptimizeCuts) << "the job's own options are put back";

    wizard->next();
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::AutoInstructions);
    auto* procedure = qobject_cast<AutoOverheadAlignCamera*>(wizard->alignProcedure());
    ASSERT_TRUE(procedure);
    const FeatureMap target = procedure->targetShapes();
    EXPECT_GE(target.size(), 4);
    const cv::Mat seen = frame();
    procedure->processFrame(seen);
    procedure->processFrame(seen);
    EXPECT_GE(procedure->collectedTags(), 4);
    ASSERT_TRUE(form().pbInstructionsNext->isEnabled());
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton); // to the result
    QSignalSpy finished(wizard.get(), &MultiCameraAlignmentWizard::alignmentFinished);
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton); // evaluate
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::Complete);
    EXPECT_EQ(form().swPages->currentWidget(), form().pg_Complete);
    wizard->next();
    EXPECT_EQ(finished.size(), 1);

    ASSERT_EQ(camera->ImageAlignments.size(), 1);
    const UserDeviceCameraAlignment& record = *camera->ImageAlignments.first();
    EXPECT_DOUBLE_EQ(record.MaterialHeight, 0.0);
    EXPECT_TRUE(record.valid);
    EXPECT_LT(worstError(record, {110, 85}, {290, 215}), 0.5);
    EXPECT_EQ(record.AlignmentFeatures, target);
    EXPECT_EQ(record.CalibrationName, "Lens A");
    EXPECT_EQ(player->getCurrentAlignment(), camera->ImageAlignments.first()) << "the player shows the new alignment";
}

// One record per material height: a height within a thousandth of a stored
// one aligns that record again, in its place and at its own height.
TEST_F(AlignmentWizardBurn, EachMaterialHeightKeepsOneRecordAndANearHeightRealignsIt)
{
    const auto alignAgain = [&] {
        makeWizard();
        walkToBurnPage(true);
        alignFromTheBed(); // the target is on the bed already
    };
    // An absolute Z: the window shows its material height box.
    record.Settings.insert("EnableZ", true);
    record.Settings.insert("RelativeZOnly", false);
    windowParts(*window).deviceSwitchSteps().deviceSettingsChanged();
    currentDocument()->MaterialHeight = 0.0f;
    alignFromBurnedTags();
    currentDocument()->MaterialHeight = 3.0f;
    ASSERT_FLOAT_EQ(currentCameraZOffset(), 3.0f);
    ASSERT_NO_FATAL_FAILURE(alignAgain());
    ASSERT_EQ(camera->ImageAlignments.size(), 2);
    EXPECT_DOUBLE_EQ(camera->ImageAlignments[0]->MaterialHeight, 0.0);
    EXPECT_DOUBLE_EQ(camera->ImageAlignments[1]->MaterialHeight, 3.0);
    const QString secondName = camera->ImageAlignments[1]->AlignmentName;

    // Spoil the stored projection and mark the record: the third run must
    // write into this record, not into a new one put in its place.
    camera->ImageAlignments[1]->json.insert("ImageProjection", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1});
    camera->ImageAlignments[1]->json.insert("KeptBy", "the record at 3 mm");
    const QJsonObject first = camera->ImageAlignments[0]->json;
    currentDocument()->MaterialHeight = 3.0005f;
    ASSERT_NO_FATAL_FAILURE(alignAgain());
    ASSERT_EQ(camera->ImageAlignments.size(), 2) << "no third record";
    EXPECT_EQ(camera->ImageAlignments[0]->json, first) << "the record at 0 mm is untouched";
    const UserDeviceCameraAlignment& reused = *camera->ImageAlignments[1];
    EXPECT_DOUBLE_EQ(reused.MaterialHeight, 3.0) << "the record keeps its own height";
    EXPECT_EQ(reused.json.value("KeptBy").toString(), "the record at 3 mm");
    // The name ends in the minute of the alignment, which two runs may straddle.
    EXPECT_EQ(reused.AlignmentName.section(QLatin1Char('_'), 0, 1), secondName.section(QLatin1Char('_'), 0, 1));
    EXPECT_TRUE(reused.valid);
    EXPECT_LT(worstError(reused, {110, 85}, {290, 215}), 0.5) << "aligned again";
    EXPECT_EQ(player->getCurrentAlignment(), camera->ImageAlignments[1]);
}

TEST_F(AlignmentWizardBurn, ClickedBurnedMarkersAlignTheOverheadCamera)
{
    makeWizard();
    walkToBurnPage(false);
    burnOntoBed();
    wizard->next();
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::ManualInstructions);
    auto* procedure = qobject_cast<ManualOverheadAlignCamera*>(wizard->alignProcedure());
    ASSERT_TRUE(procedure);
    const cv::Mat seen = frame();
    procedure->processFrame(seen);
    BitmapInteractionWidget& view = *procedure->imageWidget();
    view.setZoom(1.0f);
    view.updateTransform();
    const FeatureMap expected = wizard->activeAlignment()->AlignmentFeatures;
    for (int k = 1; k <= 4; ++k) {
        const QPointF mm = expected.value(QStringLiteral("FIDUCIAL:%1").arg(k)).value(0);
        const cv::Point2d px = scene.bedToUndistortedPixel(cv::Point2d(mm.x(), mm.y()));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.viewTransform().map(QPointF(px.x, -px.y)).toPoint());
    }
    ASSERT_EQ(procedure->fiducialMap().size(), 4);
    procedure->processFrame(seen);
    ASSERT_TRUE(form().pbInstructionsNext->isEnabled());
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::Complete);
    ASSERT_EQ(camera->ImageAlignments.size(), 1);
    EXPECT_LT(worstError(*camera->ImageAlignments.first(), {110, 85}, {290, 215}), 0.7);
}

TEST_F(AlignmentWizardBurn, BackFromTheInstructionsCancelsAndThePlayerKeepsItsAlignment)
{
    auto before = std::make_shared<UserDeviceCameraAlignment>();
    before->setAlignmentName(QStringLiteral("Before"));
    player->setAlignment(before, 1);
    makeWizard();
    walkToBurnPage(true);
    wizard->next();
    AlignCamera* first = wizard->alignProcedure();
    ASSERT_TRUE(first);
    auto shown = std::make_shared<UserDeviceCameraAlignment>();
    first->enterCommitDisplay(shown);
    ASSERT_EQ(player->getCurrentAlignment(), shown);
    // The host's Back from 7.
    first->cancelAlignment();
    wizard->createProcedure();
    wizard->state = MultiCameraAlignmentWizard::PatternBurn;
    wizard->showState();
    EXPECT_EQ(player->getCurrentAlignment(), before);
    EXPECT_TRUE(wizard->alignProcedure());
    EXPECT_EQ(form().swPages->currentWidget(), form().pg_PatternBurn);
}

TEST_F(AlignmentWizardBurn, TheCameraDataFileHoldsTheRecordAndTheAlignmentInTheOlderForm)
{
    camera->json.insert("CameraURL", "http://admin:secret@127.0.0.1:8080/snapshot.jpg");
    alignFromBurnedTags();
    ASSERT_TRUE(player->isCalibrated());
    const QString file = path("export/camera");
    ASSERT_TRUE(QDir().mkpath(path("export")));
    ScriptedFileChoice choice;
    choice.answer = file;
    CameraMessageBoxes boxes;
    wizard->on_pbExportFile_clicked();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("\n").toStdString();
    ASSERT_EQ(choice.requests.size(), 1);
    EXPECT_EQ(choice.requests[0].caption, "Export Camera Data");
    EXPECT_EQ(choice.requests[0].filters, QStringList{"Camera Calibration Files (*.qvcm)"});
    const QString written = file + ".qvcm";
    ASSERT_TRUE(QFileInfo::exists(written)) << "the suffix is added";
    EXPECT_EQ(prefs->LastExportPath, path("export"));

    if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const auto jq = [&](const QString& filter) {
        return QString::fromUtf8(runDebianTool("jq", {"-c", filter, written}).output).trimmed();
    };
    const QStringList keys = jq("keys").remove('[').remove(']').remove('"').split(',');
    for (const char* key : {"LensCalibrations", "ImageAlignments", "SavedCameraControls", "inversePerspective", "mapScale"})
        EXPECT_TRUE(keys.contains(key)) << key;
    EXPECT_EQ(jq("[.SavedCameraControls[].id]"), "[2,3]");
    EXPECT_EQ(jq("[.SavedCameraControls[].auto]"), "[true,false]");
    EXPECT_EQ(jq(".inversePerspective | length"), "9");
    const UserDeviceCameraAlignment& record = *wizard->activeAlignment();
    EXPECT_NEAR(jq(".mapScale").toDouble(), record.imageDpm() / (record.imageWidth() / 2592.0 * 5800.0), 1e-6);
    EXPECT_EQ(jq(".CameraURL"), "\"http://127.0.0.1:8080/snapshot.jpg\"") << "no login in the file";
    QFile bytes(written);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_FALSE(bytes.readAll().contains("secret"));

    // A disk that fills up leaves the old file as it was, and no stray copy.
    ASSERT_TRUE(QFile::copy(written, path("kept.qvcm")));
    choice.answer = written;
    camera->setDisplayName(QStringLiteral("The overhead camera over the whole bed, renamed")); // a longer file
    boxes.shown.clear();
    {
        ScopedFileSizeLimit disk(rlim_t(QFileInfo(written).size()) + 1);
        ASSERT_TRUE(disk.isActive());
        wizard->on_pbExportFile_clicked();
    }
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown, QStringList{"Error opening file | An error occurred opening the file to write"});
    EXPECT_EQ(QDir(path("export")).entryList(QDir::Files | QDir::Hidden), QStringList{"camera.qvcm"});
    if (debianToolMissing("cmp").isEmpty()) {
        EXPECT_EQ(runDebianTool("cmp", {written, path("kept.qvcm")}).exitCode, 0) << "byte for byte the old file";
        wizard->on_pbExportFile_clicked(); // with room again
        EXPECT_EQ(runDebianTool("cmp", {written, path("kept.qvcm")}).exitCode, 1) << "replaced with room on the disk";
    }
}

TEST_F(AlignmentWizardBurn, ImportRefusesHeadFilesAndFillsAFreshAlignment)
{
    alignFromBurnedTags();
    const UserDeviceCameraAlignment original = *wizard->activeAlignment();
    const QString exported = path("camera.qvcm");
    ScriptedFileChoice choice;
    choice.answer = exported;
    CameraMessageBoxes boxes;
    wizard->on_pbExportFile_clicked();
    ASSERT_TRUE(QFileInfo::exists(exported));
    QFile in(exported);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
    const auto writeVariant = [&](const QString& name, QJsonObject variant) {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(variant).toJson());
        return path(name);
    };
    QJsonObject head = object;
    head.insert("isHeadCamera", true);
    QJsonObject none = object;
    none.remove("inversePerspective");
    none.remove("mapScale");

    // A fresh record at another height, on the instruction page.
    camera->ImageAlignments.clear();
    wizard.reset();
    makeWizard();
    walkToBurnPage(true);
    wizard->next();
    const std::shared_ptr<UserDeviceCameraAlignment> fresh = wizard->activeAlignment();
    ASSERT_TRUE(fresh);
    ASSERT_FALSE(fresh->valid);
    boxes.shown.clear();
    choice.answer = writeVariant("head.qvcm", head);
    wizard->on_pbImportFile_clicked();
    choice.answer = writeVariant("none.qvcm", none);
    wizard->on_pbImportFile_clicked();
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown,
              (QStringList{"File open failed | This camera settings file is for a head-mounted camera and cannot be used "
                           "for an overhead camera.",
                           "File open failed | This camera settings file did not contain an alignment for an overhead "
                           "camera."}));
    EXPECT_FALSE(fresh->json.contains("ImageProjection")) << "nothing was read from either";

    choice.answer = exported;
    wizard->on_pbImportFile_clicked();
    ASSERT_EQ(fresh->imageProjection().size(), 9);
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(1279, 0), cv::Point2d(1279, 959), cv::Point2d(0, 959)})
        EXPECT_LT(cv::norm(throughRecord(*fresh, corner) - throughRecord(original, corner)), 0.01);
}

namespace {

class AlignmentWizardPause : public AlignmentWizardBurn
{
protected:
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<HeldPauseGrbl>(); }
    HeldPauseGrbl& grbl() const { return static_cast<HeldPauseGrbl&>(*driver); }
    // Events run until the button shows the text, two seconds at most.
    bool pauseReads(const QString& text) const
    {
        return QTest::qWaitFor([&] { return form().pbPause->text() == text; }, 2000);
    }
};

} // namespace

// The button says what the machine is doing, not what was asked of it: the
// controller takes the feed hold a moment after the press.
TEST_F(AlignmentWizardPause, ThePauseButtonFollowsWhatTheDriverReports)
{
    makeWizard();
    walkToBurnPage(true);
    ASSERT_EQ(form().pbPause->text(), "Pause");

    grbl().hold();
    QTest::mouseClick(form().pbPause, Qt::LeftButton);
    ASSERT_TRUE(fake.waitForRealtime('!', kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return grbl().reallyPaused(); }));
    QTest::qWait(200); // the wizard has its chance to look
    EXPECT_EQ(form().pbPause->text(), "Pause") << "not before the driver reports the hold";
    grbl().release();
    ASSERT_TRUE(pauseReads("Resume")) << form().pbPause->text().toStdString();

    grbl().hold();
    QTest::mouseClick(form().pbPause, Qt::LeftButton);
    ASSERT_TRUE(fake.waitForRealtime('~', kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return !grbl().reallyPaused(); }));
    QTest::qWait(200);
    EXPECT_EQ(form().pbPause->text(), "Resume") << "not before the driver reports the resume";
    grbl().release();
    ASSERT_TRUE(pauseReads("Pause")) << form().pbPause->text().toStdString();

    // Unheld, the real driver's own report turns the button both ways.
    QTest::mouseClick(form().pbPause, Qt::LeftButton);
    ASSERT_TRUE(pauseReads("Resume")) << form().pbPause->text().toStdString();
    EXPECT_TRUE(driver->IsPaused());
    QTest::mouseClick(form().pbPause, Qt::LeftButton);
    ASSERT_TRUE(pauseReads("Pause")) << form().pbPause->text().toStdString();
    EXPECT_FALSE(driver->IsPaused());
}

namespace {

// A driver that takes both the support and the material height off the head's Z.
class BothHeightsGrbl : public Protocol_GRBL
{
public:
    bool SupportsSupportHeight() override { return true; }
};

} // namespace

// A head camera 1280 x 960 with the standard lens, 30 mm right of and 25 mm
// behind the laser, at 12 px/mm over the 400 x 300 bed.
class AlignmentWizardHeadBurn : public AlignmentWizardBurn
{
protected:
    void SetUp() override
    {
        AlignmentWizardBurn::SetUp();
        // Fine enough for the 0.5 mm cells of the 4 mm tags with 0.25 mm burn lines.
        scene = SyntheticCameraScene(SyntheticLens::standard(), cv::Size2d(400, 300), 20.0);
        camera->setMountType(2);
        player->setCamera(camera);
    }
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<BothHeightsGrbl>(); }

    // The controller reports the head at the machine point at Z 40, and the
    // camera looks down from there.
    void placeHead(cv::Point2d machine)
    {
        scene.mountOnHead(cv::Point2d(30, -25), 1000.0 / 12.0);
        scene.moveHead(workspaceToBed(scene, machine));
        fake.setStatusReport(QStringLiteral("<Idle|MPos:%1,%2,40.000|FS:0,0|Pn:PXYZRHS>")
                                 .arg(machine.x, 0, 'f', 3)
                                 .arg(machine.y, 0, 'f', 3)
                                 .toLatin1());
        ASSERT_TRUE(driver->QueryPosition());
        ASSERT_TRUE(waitUntil([&] {
            float x = 0, y = 0;
            return driver->GetPositionXY(&x, &y) && x == float(machine.x) && y == float(machine.y);
        }));
    }
    // Drags the usable region over the commit display's preview.
    void selectRegion(BitmapInteractionWidget& view)
    {
        view.resize(1280, 960);
        view.setBitmapViewImage(QImage(1280, 960, QImage::Format_Grayscale8));
        view.setZoom(1.0f);
        view.updateTransform();
        const auto at = [&](QPointF image) { return view.viewTransform().map(QPointF(image.x(), -image.y())).toPoint(); };
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at({400, 300}));
        QMouseEvent move(QEvent::MouseMove, at({715, 510}), view.mapToGlobal(at({715, 510})), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at({715, 510}));
    }
};

TEST_F(AlignmentWizardHeadBurn, TheBurnedTagGridGivesTheHeadOffsetAndTheScanHeight)
{
    prefs->setSupportHeight(10.0f);
    currentDocument()->MaterialHeight = 3.0f;
    makeWizard();
    wizard->next();
    form().rbAutomatic->setChecked(true);
    wizard->next();
    wizard->next();
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::PatternSetup);
    EXPECT_TRUE(form().cbPatternPreset->isHidden()) << "no presets for a head camera";
    wizard->next();
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::PatternBurn);
    burnOntoBed(true);
    const std::unique_ptr<AlignmentTargetSet> target = wizard->buildTargetSet();
    ASSERT_TRUE(target);
    EXPECT_NEAR(target->bounds.x + target->bounds.w / 2, 200.0, 0.5) << "the grid is burned at the bed's centre";
    EXPECT_NEAR(target->bounds.y + target->bounds.h / 2, 150.0, 0.5);

    fake.clearRecord();
    wizard->next();
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::AutoInstructions);
    auto* procedure = qobject_cast<AutoHeadAlignCamera*>(wizard->alignProcedure());
    ASSERT_TRUE(procedure);
    // The instruction page moves the laser over the grid's centre.
    static const QRegularExpression toCentre(QStringLiteral(R"(X200(\.0*)?\b.*Y150(\.0*)?\b)"));
    ASSERT_TRUE(waitUntil([&] {
        for (const QByteArray& line : fake.lines())
            if (toCentre.match(QString::fromLatin1(line)).hasMatch())
                return true;
        return false;
    }, 5000)) << joinedLines(fake.lines());
    const cv::Point2d head(200, 150);
    placeHead(head);

    const cv::Mat view = frame();
    procedure->processFrame(view);
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton);
    ASSERT_EQ(procedure->step(), 1);
    procedure->processFrame(view);
    procedure->processFrame(view);
    ASSERT_GE(procedure->collectedTags(), 4);
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton); // the result
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton); // the usable region
    ASSERT_EQ(procedure->step(), 3);
    selectRegion(*procedure->imageWidget());
    ASSERT_TRUE(form().pbInstructionsNext->isEnabled());
    QTest::mouseClick(form().pbInstructionsNext, Qt::LeftButton); // evaluate
    ASSERT_EQ(wizard->state, MultiCameraAlignmentWizard::Complete);

    ASSERT_EQ(camera->ImageAlignments.size(), 1);
    const UserDeviceCameraAlignment& record = *camera->ImageAlignments.first();
    EXPECT_EQ(record.CalibrationName, "Lens A");
    const cv::Point2d imageCentre = bedToWorkspace(scene, scene.undistortedPixelToBed(cv::Point2d(640, 480)));
    const cv::Point2d trueOffset = head - imageCentre;
    EXPECT_NEAR(record.json.value("HeadOffsetX").toDouble(-1e9), trueOffset.x, 0.15);
    EXPECT_NEAR(record.json.value("HeadOffsetY").toDouble(-1e9), trueOffset.y, 0.15);
    // Z 40 less the support height 10 and the material height 3.
    EXPECT_DOUBLE_EQ(camera->json.value("ScanZ").toDouble(-1), 27.0);
    EXPECT_EQ(player->getCurrentAlignment(), camera->ImageAlignments.first());
}
