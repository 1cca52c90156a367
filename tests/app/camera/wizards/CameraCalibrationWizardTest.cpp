#include "CameraCalibrationWizardTestRig.h"

#include "app/BrowserRecorder.h"
#include "app/camera/CameraMessageBoxes.h"
#include "MessageCapture.h"
#include "RecordingDocs.h"
#include "Screenshots.h"
#include "TestFiles.h"
#include "UsbCameraRig.h"

#include "camera/CameraSettingsWidget.h"
#include "widgets/FileDialog.h"
#include "widgets/QExpandingFrame.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include "device/CalibrationPoses.h"
#include "device/CameraReproject.h"
#include "device/LensAcceptance.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString guidedDone =
    u"Guided captures complete. Take additional captures for improved accuracy, or click Next to continue."_s;

QString instructionFor(const char* place)
{
    return u"Hold the calibration pattern in the highlighted %1 area, tilted towards the camera a different way each "
           u"time, then press Capture."_s.arg(QLatin1String(place));
}

// A fit whose error on left-out captures is error (on its own captures half
// that); a refused one says why.
std::shared_ptr<CameraReproject> fit(float error, bool calibrated, LensRefusal refusal = LensRefusal::FocalLength)
{
    auto model = std::make_shared<CameraReproject>();
    model->heldOutError = error;
    model->avgReprojectionError = error / 2;
    model->isCalibrated = calibrated;
    model->refusal = calibrated ? LensRefusal::None : refusal;
    model->cameraMatrix = cv::Mat::eye(3, 3, CV_64F);
    model->distCoeffs = cv::Mat::zeros(5, 1, CV_64F);
    return model;
}

// A camera record whose one lens calibration, "Old Lens", is selected.
std::shared_ptr<UserDeviceCamera> recordWithCalibration()
{
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setCalibrationName(u"Old Lens"_s);
    calibration->setCameraSize(QSize(1280, 960));
    calibration->setCameraMatrix({900, 0, 0, 0, 905, 0, 640, 480, 1});
    calibration->setDistortionMatrix({-0.2, 0.05, 0, 0, 0});
    calibration->updateValid();
    auto record = std::make_shared<UserDeviceCamera>();
    record->setCameraType(CameraUsb);
    record->setLastCamera(u"usb-front"_s, u"usb-front"_s);
    record->LensCalibrations = {calibration};
    record->setSelectedCalibrationName(u"Old Lens"_s);
    return record;
}

FakeCaptureBackend::Camera cameraWithControls()
{
    auto camera = FakeCaptureBackend::camera(u"usb-front"_s, u"Front"_s, u"NV12"_s, QSize(64, 48), 30);
    camera.controls.insert(CameraControl::Brightness, {true, true, false, 128, 0, 255, 1, 100, false});
    camera.controls.insert(CameraControl::Contrast, {true, true, false, 10, 0, 255, 1, 10, false});
    return camera;
}

class CalibrationWizard : public CalibrationWizardRig
{
protected:
    QString counter() const { return child<QLabel>("capturePhotosHeader")->text(); }
    QString instruction() const { return child<QLabel>("capturePatternDescription")->text(); }
    QGridLayout* sampleGrid() const { return qobject_cast<QGridLayout*>(child<QWidget>("captureSampleGrid")->layout()); }
    QString score() const { return child<QLabel>("chooseScoreValue")->text(); }
};

} // namespace

// "print" saves the board itself as a PDF and opens it to be printed, not a page about it.
TEST_F(CalibrationWizard, TheWelcomePageShowsItsPicturesAndPrintSavesTheBoard)
{
    for (const char* label : {"lbQRCode", "lbStep1", "lbStep2", "lbCompleteIcon"})
        EXPECT_FALSE(child<QLabel>(label)->pixmap().isNull()) << label;
    RecordingDocs docs(QJsonObject{{u"CameraCalibrationAprilTags"_s, u"https://docs.test/board"_s}});
    QTemporaryDir folder;
    const QString saved = folder.filePath(u"board.pdf"_s);
    FileDialogRequest asked;
    setFileDialogRunner([&](const FileDialogRequest& request) {
        asked = request;
        return std::optional<FileDialogAnswer>(FileDialogAnswer{{saved}, 0});
    });
    BrowserRecorder viewer;
    QDesktopServices::setUrlHandler(u"file"_s, &viewer, "open");
    emit child<QLabel>("lbStep1Desc")->linkActivated(u"#docs"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    setFileDialogRunner({});
    EXPECT_EQ(asked.mode, int(SaveFile));
    EXPECT_EQ(asked.filters, QStringList{u"PDF files (*.pdf)"_s});
    EXPECT_TRUE(readTestFile(saved).startsWith("%PDF")) << "the board is saved";
    EXPECT_EQ(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(saved)}) << "and opened to be printed";
    EXPECT_TRUE(docs.opened.isEmpty()) << "no documentation page";
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_TRUE(wizard->canGoNext());
    EXPECT_TRUE(saveScreenshot(*wizard, u"CameraCalibrationWizardWelcome"_s));
}

TEST_F(CalibrationWizard, CountsCapturesAndLeadsThroughTheGuidedPlaces)
{
    EXPECT_EQ(counter(), u"Photos Taken: 0/5"_s);
    EXPECT_EQ(instruction(), instructionFor("top-left"));
    wizard->goNext();
    ASSERT_EQ(wizard->step(), 1);
    EXPECT_FALSE(wizard->canGoNext()) << "no capture yet";

    const char* places[] = {"top-right", "bottom-right", "bottom-left", "center"};
    const cv::Mat board = boardPicture();
    for (int k = 0; k < 5; ++k) {
        capture(board);
        EXPECT_EQ(counter(), u"Photos Taken: %1/5"_s.arg(k + 1));
        EXPECT_EQ(instruction(), k < 4 ? instructionFor(places[k]) : guidedDone);
        EXPECT_EQ(child<QProgressBar>("captureProgress")->value(), 0) << "the store starts over after a capture";
    }
    EXPECT_TRUE(wizard->canGoNext());
    capture(board);
    EXPECT_EQ(counter(), u"Photos Taken: 6/5"_s);
    EXPECT_EQ(instruction(), guidedDone);
    // Six thumbnails, three to a row.
    QGridLayout* grid = sampleGrid();
    ASSERT_EQ(grid->count(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(grid->itemAtPosition(k / 3, k % 3), nullptr) << k;
    EXPECT_LE(wizard->thumbnails().first().width(), 128);
    EXPECT_LE(wizard->thumbnails().first().height(), 128);

    QSignalSpy navigation(wizard.get(), &CameraCalibrationWizard::navigationStateChanged);
    QWidget* last = grid->itemAtPosition(1, 2)->widget();
    child<QPushButton>("pbDiscard")->click();
    EXPECT_EQ(counter(), u"Photos Taken: 5/5"_s);
    EXPECT_EQ(instruction(), guidedDone);
    EXPECT_EQ(grid->count(), 5);
    EXPECT_EQ(grid->indexOf(last), -1) << "the last thumbnail goes";
    child<QPushButton>("pbDiscard")->click();
    EXPECT_EQ(counter(), u"Photos Taken: 4/5"_s);
    EXPECT_EQ(instruction(), instructionFor("center")) << "the fifth place is offered again";
    EXPECT_EQ(wizard->capturedViewCount(), 4);
    EXPECT_EQ(wizard->capturedViews()->imagePoints.size(), 16u) << "four views per capture";
    EXPECT_EQ(navigation.count(), 2);
}

TEST_F(CalibrationWizard, DiscardWithoutCapturesAndRestartLeaveNothing)
{
    wizard->goNext();
    QSignalSpy navigation(wizard.get(), &CameraCalibrationWizard::navigationStateChanged);
    child<QPushButton>("pbDiscard")->click();
    EXPECT_EQ(navigation.count(), 0);
    EXPECT_EQ(counter(), u"Photos Taken: 0/5"_s);

    const cv::Mat board = boardPicture();
    for (int k = 0; k < 3; ++k)
        capture(board);
    feed(board);
    ASSERT_TRUE(waitForJobs(1));
    ASSERT_GT(child<QProgressBar>("captureProgress")->value(), 0);
    navigation.clear();
    wizard->restartCapture();
    EXPECT_EQ(navigation.count(), 1);
    EXPECT_EQ(counter(), u"Photos Taken: 0/5"_s);
    EXPECT_EQ(instruction(), instructionFor("top-left"));
    EXPECT_EQ(sampleGrid()->count(), 0);
    EXPECT_EQ(child<QProgressBar>("captureProgress")->value(), 0);
    EXPECT_EQ(wizard->capturedViewCount(), 0);
    EXPECT_FALSE(child<QPushButton>("pbCapture")->isEnabled());

    // The host's Back on the capture page does the same and returns to the start.
    capture(board);
    wizard->goBack();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(wizard->capturedViewCount(), 0);
}

TEST_F(CalibrationWizard, CaptureNeedsThirteenBoardTags)
{
    wizard->goNext();
    const struct {
        int boardTags;
        bool enabled;
    } cases[] = {{13, true}, {12, false}, {54, true}};
    for (const auto& c : cases) {
        wizard->restartCapture();
        feed(boardPicture(c.boardTags, {41, 96}));
        ASSERT_TRUE(waitForJobs(1));
        EXPECT_EQ(wizard->lastJob()->matchedTagCount, c.boardTags);
        EXPECT_EQ(child<QPushButton>("pbCapture")->isEnabled(), c.enabled) << c.boardTags;
    }
    // Green board tags, yellow strangers, the first place highlighted: the
    // next frame's preview draws what the job stored.
    feed(boardPicture(54, {41, 96}));
    EXPECT_TRUE(saveScreenshot(*wizard, u"CameraCalibrationWizardCapture"_s));
}

TEST_F(CalibrationWizard, TheCaptureRegionFollowsTheGuidedPlace)
{
    const QColor tint(0, 180, 255);
    const QRect expected[] = {{0, 0, 200, 100}, {200, 0, 200, 100}, {200, 100, 200, 100}, {0, 100, 200, 100},
                              {100, 50, 200, 100}};
    // One point in each quarter away from the centre region, one in both the first quarter and the centre.
    const QPoint probes[] = {{40, 20}, {360, 20}, {360, 180}, {40, 180}, {170, 80}};
    for (int place = 0; place <= 5; ++place) {
        QPixmap pixmap(400, 200);
        pixmap.fill(Qt::black);
        CameraCalibrationWizard::drawCaptureRegion(pixmap, place);
        const QImage image = pixmap.toImage();
        for (const QPoint& p : probes) {
            const bool inside = place < 5 && expected[place].adjusted(3, 3, -3, -3).contains(p);
            const QColor seen = image.pixelColor(p);
            EXPECT_EQ(seen.blue() > 0, inside) << "place " << place << " at " << p.x() << "," << p.y();
            if (inside) {
                EXPECT_GT(seen.blue(), seen.red()) << "tinted " << tint.name().toStdString();
            }
        }
    }

    // The live preview shows the region of the next guided place.
    wizard->goNext();
    feed(boardPicture(0));
    const QPixmap shown = child<QLabel>("capturePreview")->pixmap();
    ASSERT_FALSE(shown.isNull());
    const QImage preview = shown.toImage();
    EXPECT_GT(preview.pixelColor(shown.width() / 2 - 8, 6).blue(), preview.pixelColor(shown.width() / 2 - 8, 6).red())
        << "top-left is tinted";
    EXPECT_EQ(preview.pixelColor(shown.width() - 8, shown.height() - 8), QColor(Qt::white));
}

TEST_F(CalibrationWizard, FewCapturesAskBeforeTheFitsAndAnUnmovedBoardIsRefused)
{
    const QString unmoved = u"Calibration Refused | None of the lens models can be trusted with these captures:\n\nMove "
                            u"the board: capture it in at least 3 different positions.\n\nChange the captures, then "
                            u"press Next again."_s;
    wizard->goNext();
    const cv::Mat& board = unmovedBoardView();
    capture(board);
    {
        CameraMessageBoxes boxes({u"Yes"_s});
        wizard->goNext();
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_TRUE(boxes.shown[0].startsWith(u"Low Capture Count | You have only captured 1 image(s)."_s));
        EXPECT_EQ(boxes.shown[1], unmoved) << "one capture pins nothing down";
        EXPECT_EQ(wizard->step(), 1);
    }
    for (int k = 0; k < 2; ++k)
        capture(board);
    {
        CameraMessageBoxes boxes({u"No"_s});
        wizard->goNext();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0], u"Low Capture Count | You have only captured 3 image(s). At least 5 captures from "
                                  u"different positions are recommended for good calibration results.\n\nContinue "
                                  u"anyway?"_s);
        EXPECT_EQ(wizard->step(), 1) << "No stays";
        EXPECT_FALSE(wizard->isBusy());
    }
    for (int k = 0; k < 2; ++k)
        capture(board);
    CameraMessageBoxes boxes;
    MessageCapture log;
    wizard->goNext();
    ASSERT_EQ(boxes.shown.size(), 1) << "five captures ask nothing before the fits";
    EXPECT_EQ(boxes.shown[0], unmoved) << "five captures of a board that never moved";
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_FALSE(wizard->isBusy());
    EXPECT_TRUE(log.messages().join('\n').contains(u"CAMERA_CALIBRATION: fisheye calibration in"_s));
    EXPECT_FALSE(wizard->chosenModel());
    EXPECT_EQ(wizard->capturedViewCount(), 5) << "the captures stay for more";
}

// A capture at another picture size than the first (the camera changed its
// mode) is refused at once, in either order: the captures stay at one size
// and the fits are made at it.
TEST_F(CalibrationWizard, ACaptureAtAnotherPictureSizeIsRefused)
{
    const struct {
        const char* name;
        const std::vector<cv::Mat>* first;
        const std::vector<cv::Mat>* other;
    } cases[] = {{"1280 x 960, then 640 x 480", &heldBoardViews(), &halfSizeHeldViews()},
                 {"640 x 480, then 1280 x 960", &halfSizeHeldViews(), &heldBoardViews()}};
    wizard->goNext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wizard->restartCapture();
        capture((*c.first)[0]);
        capture((*c.first)[1]);
        {
            CameraMessageBoxes boxes;
            capture((*c.other)[2]);
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0], u"Capture Refused | The camera changed its picture size; captures must all be "
                                      u"taken at one size."_s);
            EXPECT_EQ(wizard->capturedViewCount(), 2);
            EXPECT_EQ(wizard->thumbnails().size(), 2);
        }
        for (size_t k = 2; k < c.first->size(); ++k)
            capture((*c.first)[k]);
        ASSERT_EQ(wizard->capturedViewCount(), 5);
        const cv::Size made = (*c.first)[0].size();
        EXPECT_EQ(wizard->capturedViews()->imageSize, made);
    }
    feed(heldBoardViews()[0]); // a frame of another size than the last captures' comes last
    ASSERT_TRUE(waitForJobs(1));
    CameraMessageBoxes boxes;
    wizard->goNext();
    ASSERT_EQ(wizard->step(), 2) << boxes.shown.join(u'\n').toStdString();
    ASSERT_TRUE(wizard->chosenModel());
    EXPECT_EQ(wizard->chosenModel()->calibrationSize, cv::Size(640, 480)) << "the captures' size, not the last frame's";
}

// Next's fits run with the window painting on, the progress bar counting
// them: the three models, each fitted once and once without each capture.
TEST_F(CalibrationWizard, TheFitsShowTheirProgressWhileTheyRun)
{
    wizard->goNext();
    for (const cv::Mat& view : heldBoardViews())
        capture(view);
    auto* bar = child<QProgressBar>("fitProgress");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    QList<int> values;
    bool shownWhileBusy = true;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        values << value;
        shownWhileBusy = shownWhileBusy && bar->isVisible() && wizard->isBusy();
    });
    wizard->goNext();
    EXPECT_EQ(wizard->step(), 2);
    EXPECT_EQ(bar->maximum(), 3 * (1 + 5));
    ASSERT_GE(values.size(), 4) << "each model's own fit at least, then the last";
    EXPECT_EQ(values.last(), bar->maximum());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(shownWhileBusy);
    EXPECT_FALSE(bar->isVisible()) << "gone with the fits";
}

TEST_F(CalibrationWizard, ASecondNextDuringTheFitsIsIgnored)
{
    wizard->goNext();
    for (const cv::Mat& view : heldBoardViews())
        capture(view);
    QList<bool> busyStates;
    QObject::connect(wizard.get(), &CameraCalibrationWizard::navigationStateChanged, wizard.get(),
            [&] { busyStates << wizard->isBusy(); });
    bool nextWhileBusy = true;
    QTimer::singleShot(0, wizard.get(), [&] {
        nextWhileBusy = wizard->canGoNext();
        wizard->goNext();
        wizard->goBack();
        child<QPushButton>("pbDiscard")->click();
        wizard->skip();
    });
    MessageCapture log;
    QSignalSpy cancelled(wizard.get(), &CameraCalibrationWizard::calibrationCancelled);
    wizard->goNext();
    EXPECT_EQ(wizard->step(), 2) << "one step forward: the choose page";
    EXPECT_EQ(log.messages().filter(u"CAMERA_CALIBRATION: standard calibration in"_s).size(), 1);
    EXPECT_FALSE(nextWhileBusy) << "the host's Next is disabled meanwhile";
    EXPECT_EQ(wizard->capturedViewCount(), 5) << "Discard did nothing";
    EXPECT_EQ(cancelled.count(), 0) << "Skip did nothing";
    ASSERT_GE(busyStates.size(), 2);
    EXPECT_TRUE(busyStates.first());
    EXPECT_FALSE(busyStates.last());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(wizard->model(CameraCalibrationWizard::Model(k))) << k;
}

TEST_F(CalibrationWizard, PreselectsTheKeptFitThatBestPredictsLeftOutCaptures)
{
    using Model = CameraCalibrationWizard::Model;
    const struct {
        const char* what;
        std::array<std::pair<float, bool>, 3> fits;
        Model chosen;
        const char* score;
    } cases[] = {
        {"0.8 / 0.6 / 0.7", {{{0.8f, true}, {0.6f, true}, {0.7f, true}}}, Model::Extended, "80%"},
        {"0.6 / 0.6 / 0.6", {{{0.6f, true}, {0.6f, true}, {0.6f, true}}}, Model::Standard, "80%"},
        {"0.500 / 0.495 / 0.6: within 2 %", {{{0.5f, true}, {0.495f, true}, {0.6f, true}}}, Model::Standard, "83%"},
        {"0 / 0 / 0", {{{0.0f, false}, {0.0f, false}, {0.0f, false}}}, Model::Standard, "-"},
        {"9999 / 9999 / 0.5", {{{9999.0f, false}, {9999.0f, false}, {0.5f, true}}}, Model::Fisheye, "83%"},
        {"0.6 / 0.3 refused / 0.9", {{{0.6f, true}, {0.3f, false}, {0.9f, true}}}, Model::Standard, "80%"},
    };
    QRadioButton* buttons[] = {child<QRadioButton>("rbStandard"), child<QRadioButton>("rbExtended"),
                               child<QRadioButton>("rbFisheye")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wizard->presentModels(fit(c.fits[0].first, c.fits[0].second), fit(c.fits[1].first, c.fits[1].second),
                              fit(c.fits[2].first, c.fits[2].second));
        EXPECT_TRUE(buttons[int(c.chosen)]->isChecked());
        EXPECT_EQ(wizard->chosenModel(), wizard->model(c.chosen));
        EXPECT_EQ(score(), QString::fromLatin1(c.score)) << "from the left-out error, not the in-sample one";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(buttons[k]->isEnabled(), c.fits[size_t(k)].second) << "a refused fit cannot be chosen: " << k;
    }

    const struct {
        float error;
        const char* text;
    } scores[] = {{9999.0f, "0%"}, {1.0f, "71%"}, {0.5f, "83%"}, {2.5f, "50%"}, {0.0f, "-"}};
    for (const auto& s : scores)
        EXPECT_EQ(CameraCalibrationWizard::scoreText(s.error), QString::fromLatin1(s.text)) << s.error;

    // Choosing another model shows its score and description; a refused one says why.
    wizard->presentModels(fit(0.5f, true), fit(2.5f, true), fit(1.0f, false, LensRefusal::NotOneToOne));
    buttons[1]->click();
    EXPECT_EQ(wizard->chosenModel(), wizard->model(Model::Extended));
    EXPECT_EQ(score(), u"50%"_s);
    EXPECT_TRUE(child<QLabel>("chooseModelDescription1")->text().startsWith(u"An advanced model"_s));
    EXPECT_EQ(buttons[2]->toolTip(), lensRefusalText(LensRefusal::NotOneToOne));
    EXPECT_TRUE(buttons[0]->toolTip().isEmpty());
}

TEST_F(CalibrationWizard, ThePoseAdviceSaysWhatTheCapturesStillNeed)
{
    wizard->goNext();
    auto* advice = child<QLabel>("capturePoseAdvice");
    // The measure of the newest captures, once it is shown.
    const auto adviceReads = [&](int poses, const QString& need) {
        return QTest::qWaitFor(
            [&] { return advice->text().startsWith(u"Board poses: %1 of 3"_s.arg(poses)) && advice->text().endsWith(need); },
            waitMs);
    };
    EXPECT_TRUE(advice->text().startsWith(u"Board poses: 0 of 3 · Tilt range: 0° of 20° · Picture covered: 0% of 50%"_s));
    EXPECT_TRUE(adviceReads(0, lensRefusalText(LensRefusal::TooFewPoses)));
    for (const cv::Mat& view : flatBoardViews())
        capture(view);
    EXPECT_TRUE(adviceReads(5, lensRefusalText(LensRefusal::TooLittleTilt))) << advice->text().toStdString();
    EXPECT_LT(wizard->shownPoses().tiltSpread(), 5.0) << "the flat boards are parallel";

    wizard->restartCapture();
    EXPECT_TRUE(adviceReads(0, lensRefusalText(LensRefusal::TooFewPoses)));
    for (const cv::Mat& view : heldBoardViews())
        capture(view);
    EXPECT_TRUE(adviceReads(5, u"The captures pin the lens down: press Next, or capture more for a finer calibration."_s))
        << advice->text().toStdString();
    EXPECT_GE(wizard->shownPoses().tiltSpread(), 20.0);
    EXPECT_TRUE(saveScreenshot(*wizard, u"CameraCalibrationWizardPoseAdvice"_s));

    // Tilted far, but about one axis of the picture only: the other is asked for.
    for (const bool upDown : {true, false}) {
        SCOPED_TRACE(upDown ? "up and down" : "left and right");
        wizard->restartCapture();
        for (const cv::Mat& view : tiltedAboutOneAxis(upDown))
            capture(view);
        const LensRefusal need = upDown ? LensRefusal::TiltOnlyUpDown : LensRefusal::TiltOnlyLeftRight;
        EXPECT_TRUE(adviceReads(5, lensRefusalText(need))) << advice->text().toStdString();
        EXPECT_GE(wizard->shownPoses().tiltSpread(), 20.0);
    }
    wizard->restartCapture();
    for (const cv::Mat& view : heldBoardViews())
        capture(view);
    for (int k = 0; k < 3; ++k)
        child<QPushButton>("pbDiscard")->click();
    EXPECT_TRUE(adviceReads(2, lensRefusalText(LensRefusal::TooFewPoses))) << "Discard measures again";
}

TEST_F(CalibrationWizard, ReframingSetsTheFieldOfViewOnlyWhileTheGroupIsChecked)
{
    wizard->presentModels(fit(0.5f, true), fit(0.7f, true), fit(0.9f, true));
    auto* group = child<QGroupBox>("gbReframeFOV");
    auto* slider = child<QSlider>("hsDistortionFOV");
    const std::shared_ptr<CameraReproject> model = wizard->chosenModel();
    ASSERT_TRUE(model);
    EXPECT_FALSE(group->isChecked()) << "the model has no field of view";
    EXPECT_EQ(slider->value(), 50);
    EXPECT_FALSE(model->distortionFov);

    group->setChecked(true);
    ASSERT_TRUE(model->distortionFov);
    EXPECT_DOUBLE_EQ(*model->distortionFov, 0.5);
    slider->setValue(80);
    EXPECT_DOUBLE_EQ(*model->distortionFov, 0.8);
    group->setChecked(false);
    EXPECT_FALSE(model->distortionFov);
    slider->setValue(30);
    EXPECT_FALSE(model->distortionFov) << "the slider alone sets nothing";

    // A model with a field of view shows it.
    wizard->model(CameraCalibrationWizard::Model::Extended)->setDistortionFov(0.25);
    child<QRadioButton>("rbExtended")->click();
    EXPECT_TRUE(group->isChecked());
    EXPECT_EQ(slider->value(), 25);
}

TEST_F(CalibrationWizard, TheOriginalCalibrationIsStoredAsACopyUnderANewName)
{
    CameraCap service;
    auto player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    const std::shared_ptr<UserDeviceCamera> record = recordWithCalibration();
    player->setCamera(record);
    wizard->setStreamPlayer(player);
    wizard->cameraName = u"Front"_s;
    ASSERT_TRUE(wizard->previousModel());
    EXPECT_TRUE(wizard->previousModel()->isCalibrated);

    wizard->goNext();
    wizard->goNext(); // no capture: no fits, no choice
    ASSERT_EQ(wizard->step(), 2);
    EXPECT_EQ(score(), u"-"_s);
    EXPECT_FALSE(wizard->canGoNext());
    child<QRadioButton>("rbOriginal")->click();
    EXPECT_EQ(wizard->chosenModel(), wizard->previousModel());
    EXPECT_TRUE(wizard->canGoNext());
    wizard->goNext();
    ASSERT_EQ(wizard->step(), 3);

    ASSERT_EQ(record->LensCalibrations.size(), 1);
    const UserDeviceCameraCalibration& stored = *record->LensCalibrations.first();
    EXPECT_NE(stored.name, u"Old Lens"_s);
    EXPECT_FALSE(stored.name.isEmpty());
    EXPECT_EQ(wizard->resultName(), stored.name);
    EXPECT_EQ(player->recordSelectedCalibrationName(), stored.name);
    EXPECT_EQ(stored.cameraMatrix, (QList<double>{900, 0, 0, 0, 905, 0, 640, 480, 1}));
    EXPECT_EQ(stored.json.value("CameraName").toString(), u"Front"_s);

    QSignalSpy finished(wizard.get(), &CameraCalibrationWizard::calibrationFinished);
    wizard->goNext();
    wizard->goNext();
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).toString(), stored.name);
    EXPECT_EQ(wizard->step(), 3);
    wizard->goBack();
    EXPECT_EQ(wizard->step(), 3) << "Back does nothing on the last page";
    wizard.reset(); // before the camera service goes
}

TEST_F(CalibrationWizard, WithoutAPlayerNothingIsStored)
{
    wizard->goNext();
    wizard->goNext();
    wizard->presentModels(fit(0.5f, true), fit(0.7f, true), fit(0.9f, true));
    QSignalSpy finished(wizard.get(), &CameraCalibrationWizard::calibrationFinished);
    wizard->goNext();
    wizard->goNext();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toString().isEmpty());
}

TEST_F(CalibrationWizard, ASecondPlayerStartsOverAndTheFirstNoLongerFeedsIt)
{
    CameraCap service;
    auto first = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    first->setCamera(recordWithCalibration());
    wizard->setStreamPlayer(first);
    wizard->goNext();
    const cv::Mat board = boardPicture();
    capture(board);
    capture(board);
    wizard->presentModels(fit(0.5f, true), fit(0.7f, true), fit(0.9f, true));

    auto second = std::make_shared<Vision::StreamPlayer>(service, nullptr);
    wizard->setStreamPlayer(second);
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(wizard->capturedViewCount(), 0);
    EXPECT_FALSE(wizard->chosenModel());
    EXPECT_FALSE(wizard->model(CameraCalibrationWizard::Model::Standard));
    EXPECT_FALSE(wizard->lastJob());
    EXPECT_EQ(wizard->streamPlayer(), second);

    wizard->goNext();
    emit first->visionFrameReady(frameOf(board));
    QTest::qWait(200);
    EXPECT_FALSE(wizard->lastJob()) << "the first player's frames are not searched";
    emit second->visionFrameReady(frameOf(board));
    EXPECT_TRUE(waitForJobs(1));
    wizard.reset(); // before the camera service goes
}

TEST_F(CalibrationWizard, TheCameraSettingsPanelsShowWhileTheCameraHasControls)
{
    UsbCameraRig rig{{cameraWithControls()}};
    ASSERT_TRUE(rig.listed);
    auto player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    player->setCamera(recordWithCalibration());
    auto* captureFrame = child<QExpandingFrame>("captureSettingsFrame");
    auto* chooseFrame = child<QExpandingFrame>("chooseSettingsFrame");
    ASSERT_TRUE(captureFrame && chooseFrame);
    EXPECT_EQ(captureFrame->titleButton()->text().trimmed(), u"Adjust Camera Image"_s);
    wizard->setStreamPlayer(player);
    EXPECT_TRUE(captureFrame->isHidden()) << "no stream, no controls";
    EXPECT_TRUE(chooseFrame->isHidden());

    player->requestSourceChange(usbTarget(u"usb-front"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !captureFrame->isHidden(); }, waitMs));
    EXPECT_FALSE(chooseFrame->isHidden());
    player->requestSourceChange(Vision::CameraTarget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return captureFrame->isHidden(); }, waitMs));
    EXPECT_TRUE(chooseFrame->isHidden());

    // Without a player the old panels are detached and emptied, and none is built.
    player->requestSourceChange(usbTarget(u"usb-front"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !captureFrame->isHidden(); }, waitMs));
    wizard->setStreamPlayer(nullptr);
    EXPECT_TRUE(captureFrame->isHidden());
    EXPECT_TRUE(chooseFrame->isHidden());
    const QList<CameraSettingsWidget*> panels = wizard->findChildren<CameraSettingsWidget*>();
    EXPECT_EQ(panels.size(), 2);
    for (CameraSettingsWidget* panel : panels)
        EXPECT_TRUE(panel->isHidden()) << "no control rows";
    player->requestSourceChange(Vision::CameraTarget());
    player->requestSourceChange(usbTarget(u"usb-front"_s));
    QTest::qWait(500);
    EXPECT_TRUE(captureFrame->isHidden()) << "the old player's controls no longer reach the wizard";
}

TEST_F(CalibrationWizard, ADestroyedWizardRunsNoCompletion)
{
    // A frame job on the wizard's queue.
    wizard->goNext();
    feed(boardPicture());
    std::weak_ptr<VisionMarkersInteractionLayer> store = wizard->markersLayer();
    wizard.reset();
    QTest::qWait(300);
    EXPECT_TRUE(store.expired()) << "the job and its completion were freed with the queue";

    // A preview undistortion on a streaming player's queue.
    UsbCameraRig rig{{FakeCaptureBackend::camera(u"usb-front"_s, u"Front"_s, u"NV12"_s, QSize(640, 480), 30)}};
    ASSERT_TRUE(rig.listed);
    auto player = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    player->setCamera(recordWithCalibration());
    wizard = std::make_unique<CameraCalibrationWizard>(machine, nullptr);
    wizard->resize(800, 600);
    wizard->show();
    wizard->setStreamPlayer(player);
    wizard->goNext();
    wizard->goNext();
    child<QRadioButton>("rbOriginal")->click();
    ASSERT_EQ(wizard->step(), 2);
    player->requestSourceChange(usbTarget(u"usb-front"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>("choosePreview")->pixmap().isNull(); }, waitMs));
    QTest::qWait(100); // live frames, each with its undistortion on the stream's queue
    store = wizard->markersLayer();
    wizard.reset();
    int framesAfter = 0;
    QObject::connect(player.get(), &Vision::StreamPlayer::visionFrameReady, [&] { ++framesAfter; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return framesAfter >= 5; }, waitMs)) << "the camera streams on";
    EXPECT_TRUE(store.expired());
}
