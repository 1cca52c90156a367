#include "NewCameraWizardTestRig.h"
#include "app/camera/CameraMessageBoxes.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"
#include "widgets/QExpandingFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QSize fullHd(1920, 1080);
const QSize hd(1280, 720);

std::shared_ptr<UserDeviceCameraCalibration> calibration(const QString& name, QSize size, bool fisheye = false,
                                                         std::optional<double> fov = {})
{
    auto made = std::make_shared<UserDeviceCameraCalibration>();
    made->setCalibrationName(name);
    made->setCameraSize(size);
    made->setIsFisheye(fisheye);
    made->setCameraMatrix({800, 0, 0, 0, 800, 0, 320, 240, 1});
    made->setDistortionMatrix(fisheye ? QList<double>{0.1, 0.01, 0, 0} : QList<double>{0.1, 0.01, 0, 0, 0});
    made->setDistortionFOV(fov);
    made->updateValid();
    return made;
}

std::shared_ptr<UserDeviceCameraAlignment> alignment(const QString& name, const QString& calibrationName)
{
    auto made = std::make_shared<UserDeviceCameraAlignment>();
    made->setAlignmentName(name);
    made->setCalibrationName(calibrationName);
    made->setMountType(MountOverhead);
    made->valid = true;
    return made;
}

QImage iconImage(const char* path)
{
    return QIcon(QString::fromLatin1(path)).pixmap(64, 64).toImage();
}

const char* const tickIcon = ":/res/icons/icoAlertTick64.png";
const char* const warningIcon = ":/res/icons/icoAlertWarning64.png";
const char* const criticalIcon = ":/res/icons/icoAlertCritical64.png";

// Where a camera's modes lie on its 1920 x 1080 sensor: 1280 x 720 shows it
// all scaled down, 640 x 480 the 4:3 middle of it.
const QRect wholeSensor(0, 0, 1920, 1080);
SensorModes cameraModes()
{
    SensorModes modes;
    modes.add(QSize(1920, 1080), SensorWindow{wholeSensor});
    modes.add(QSize(1280, 720), SensorWindow{wholeSensor});
    modes.add(QSize(640, 480), SensorWindow{QRect(240, 0, 1440, 1080)});
    return modes;
}

// A USB camera of those modes, streaming its largest.
FakeCaptureBackend::Camera modeCamera(const QString& id, const QString& name)
{
    FakeCaptureBackend::Camera camera = FakeCaptureBackend::camera(id, name, u"NV12"_s, fullHd, 15);
    QList<CaptureFormatSizes::Size> sizes;
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(640, 480)})
        sizes.append({size, {{1, 15}}, cameraModes().window(size)});
    camera.formats = {{u"NV12"_s, sizes}};
    return camera;
}

// The lists of a USB camera record that the test fills, on a wizard whose
// player has no stream unless a test opens one.
class NewCameraWizardListsTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardListsTest()
        : NewCameraWizardRig({modeCamera(u"usb-a"_s, u"Bench Cam"_s), modeCamera(u"usb-b"_s, u"Side Cam"_s)})
    {
    }
    // A record of its own on the player, its lists shown.
    std::shared_ptr<UserDeviceCamera> useRecord(QList<std::shared_ptr<UserDeviceCameraCalibration>> calibrations,
                                                QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments = {})
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->LensCalibrations = std::move(calibrations);
        record->ImageAlignments = std::move(alignments);
        player->setCamera(record);
        wizard->reloadCameraInfo(false);
        return record;
    }
    QStringList texts(const char* boxName) const
    {
        QStringList shown;
        auto* box = child<QComboBox>(boxName);
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        return shown;
    }
    QImage icon(const char* labelName) const { return child<QLabel>(labelName)->pixmap().toImage(); }
    QColor itemColour(const char* boxName, int row) const
    {
        return child<QComboBox>(boxName)->itemData(row, Qt::ForegroundRole).value<QBrush>().color();
    }
    void selectCalibration(int row) const { child<QComboBox>("calibsComboBox")->setCurrentIndex(row); }
    QSpinBox* spin() const { return child<QSpinBox>("sbReframeView"); }
    QSlider* slider() const { return child<QSlider>("hsReframeView"); }
    QCheckBox* reframeCheck() const { return child<QCheckBox>("ckReframeView"); }
};

TEST_F(NewCameraWizardListsTest, CameraWithoutCalibrationsOffersOnlyUncalibrated)
{
    // A camera with a usable calibration first, so that the empty one's state is a change.
    useRecord({calibration(u"Full"_s, fullHd)}, {alignment(u"Bed"_s, u"Full"_s)});
    selectCalibration(1);
    child<QComboBox>("alignsComboBox")->setCurrentIndex(1);
    ASSERT_TRUE(child<QPushButton>("pbCalibRemove")->isEnabled());
    ASSERT_TRUE(child<QPushButton>("calibrateLensRemoveBtn")->isEnabled());
    ASSERT_TRUE(child<QPushButton>("pbAlignRemove")->isEnabled());
    ASSERT_EQ(icon("calibStatisIcon"), iconImage(tickIcon));

    useRecord({});
    for (const char* box : {"calibsComboBox", "calibrateLensComboBox"})
        EXPECT_EQ(texts(box), QStringList{u"Uncalibrated"_s}) << box;
    for (const char* box : {"alignsComboBox", "alignWorkspaceComboBox"})
        EXPECT_EQ(texts(box), QStringList{u"No Alignment"_s}) << box;
    EXPECT_EQ(icon("calibStatisIcon"), iconImage(criticalIcon));
    EXPECT_EQ(icon("calibrateLensStatusIcon"), iconImage(criticalIcon));
    EXPECT_EQ(icon("alignStatisIcon"), iconImage(criticalIcon));
    EXPECT_FALSE(child<QPushButton>("pbCalibRemove")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("calibrateLensRemoveBtn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pbAlignRemove")->isEnabled());
    EXPECT_TRUE(child<QWidget>("reframeViewRow")->isHidden()) << "nothing to reframe";
}

TEST_F(NewCameraWizardListsTest, RefreshKeepsUnchangedItemsAndRefillsRenamedOnes)
{
    const auto record = useRecord({calibration(u"Full"_s, fullHd), calibration(u"Small"_s, hd)});
    auto* main = child<QComboBox>("calibsComboBox");
    auto* twin = child<QComboBox>("calibrateLensComboBox");
    QSignalSpy mainRemoved(main->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy twinRemoved(twin->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy mainInserted(main->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy mainReset(main->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(main, &QComboBox::currentIndexChanged);

    // The stream's size makes "Small" unusable; the selection moves to it.
    player->setCameraState({}, fullHd);
    player->selectCalibration(2);
    wizard->refreshCalibrationViews();
    wizard->refreshCalibrationViews();
    EXPECT_EQ(mainRemoved.count() + twinRemoved.count() + mainInserted.count() + mainReset.count(), 0)
        << "kept, not refilled";
    EXPECT_TRUE(changes.isEmpty()) << "signals stay blocked";
    for (const char* box : {"calibsComboBox", "calibrateLensComboBox"}) {
        EXPECT_EQ(child<QComboBox>(box)->currentIndex(), 2) << box;
        EXPECT_EQ(itemColour(box, 2), QColor(Qt::darkGray)) << box;
        EXPECT_EQ(itemColour(box, 1), main->palette().color(QPalette::Text)) << box;
    }

    // A renamed calibration is not the same item any more.
    record->LensCalibrations[0]->setCalibrationName(u"Wide"_s);
    wizard->reloadCameraEntries(true);
    EXPECT_GT(mainRemoved.count() + mainReset.count(), 0);
    EXPECT_EQ(texts("calibsComboBox"), (QStringList{u"Uncalibrated"_s, u"Wide"_s, u"Small"_s}));
    EXPECT_EQ(texts("calibrateLensComboBox"), texts("calibsComboBox"));
    EXPECT_EQ(main->currentIndex(), 2) << "the selection is kept by name";
}

TEST_F(NewCameraWizardListsTest, CalibrationOfAnotherResolutionIsGreyWithAWarning)
{
    useRecord({calibration(u"Full"_s, fullHd), calibration(u"Small"_s, hd)},
              {alignment(u"Bed"_s, u"Full"_s)});
    emit player->streamResolutionChanged(fullHd); // no stream runs: nothing may warn
    ASSERT_EQ(wizard->streamResolution(), fullHd);
    player->setSensorModes(cameraModes()); // as a stream of the camera would
    CameraMessageBoxes boxes;

    selectCalibration(1);
    EXPECT_EQ(icon("calibStatisIcon"), iconImage(tickIcon));
    EXPECT_TRUE(child<QLabel>("calibErrorLabel")->text().isEmpty());

    selectCalibration(2);
    for (const char* box : {"calibsComboBox", "calibrateLensComboBox"}) {
        EXPECT_EQ(itemColour(box, 2), QColor(Qt::darkGray)) << box;
        EXPECT_NE(itemColour(box, 1), QColor(Qt::darkGray)) << box;
    }
    EXPECT_EQ(icon("calibStatisIcon"), iconImage(warningIcon));
    EXPECT_EQ(icon("calibrateLensStatusIcon"), iconImage(warningIcon));
    EXPECT_EQ(child<QLabel>("calibErrorLabel")->text(), u"Warning: Calibrated for 1280x720, current is 1920x1080"_s);
    EXPECT_TRUE(child<QLabel>("calibrateLensErrorLabel")->text().contains(u"Resolution mismatch."_s))
        << child<QLabel>("calibrateLensErrorLabel")->text().toStdString();
    EXPECT_TRUE(child<QPushButton>("pbCalibRemove")->isEnabled()) << "a valid record may be removed";
    // The alignment was made with the other calibration.
    EXPECT_EQ(child<QLabel>("alignErrorLabel")->text(), player->selectedAlignmentError());
    // The lens page's list checks the size, but no camera streams.
    child<QComboBox>("calibrateLensComboBox")->setCurrentIndex(1);
    child<QComboBox>("calibrateLensComboBox")->setCurrentIndex(2);
    EXPECT_EQ(player->selectedCalibrationIndex(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'\n').toStdString();
}

TEST_F(NewCameraWizardListsTest, ReframeRowFollowsTheSelectedCalibration)
{
    struct Case {
        const char* what;
        int row;
        bool rowShown;
        bool checkEnabled;
        bool checked;
        bool valueShown;
        int percent;
    };
    const Case cases[] = {
        {"Uncalibrated", 0, false, false, false, false, 0},
        {"standard lens", 1, true, false, false, false, 0},
        {"standard lens with a field of view", 2, true, false, true, false, 0},
        {"fisheye without a field of view", 3, true, true, false, false, 0},
        {"fisheye at 0.85", 4, true, true, true, true, 85},
        {"fisheye at 0.29 (truncated)", 5, true, true, true, true, 28},
    };
    useRecord({calibration(u"Plain"_s, fullHd), calibration(u"Framed"_s, fullHd, false, 0.5),
               calibration(u"Fish"_s, fullHd, true), calibration(u"Fish85"_s, fullHd, true, 0.85),
               calibration(u"Fish29"_s, fullHd, true, 0.29)});
    for (const Case& c : cases) {
        selectCalibration(c.row);
        ASSERT_EQ(player->selectedCalibrationIndex(), c.row) << c.what;
        EXPECT_EQ(!child<QWidget>("reframeViewRow")->isHidden(), c.rowShown) << c.what;
        if (!c.rowShown)
            continue;
        EXPECT_EQ(reframeCheck()->isEnabled(), c.checkEnabled) << c.what;
        EXPECT_EQ(reframeCheck()->isChecked(), c.checked) << c.what;
        EXPECT_EQ(!spin()->isHidden(), c.valueShown) << c.what;
        EXPECT_EQ(!slider()->isHidden(), c.valueShown) << c.what;
        if (c.valueShown) {
            EXPECT_EQ(spin()->value(), c.percent) << c.what;
            EXPECT_EQ(slider()->value(), c.percent) << c.what;
        }
    }
}

TEST_F(NewCameraWizardListsTest, FieldOfViewChangeIsStoredAndReachesTheStream)
{
    const auto fish = calibration(u"Fish"_s, fullHd, true, 0.85);
    useRecord({fish});
    CameraMessageBoxes boxes;
    selectCalibration(1);
    ASSERT_EQ(spin()->value(), 85);
    ASSERT_EQ(player->lensModel().distortionFov, std::optional<double>(0.85));
    player->lensModel().mapsStale = false;

    spin()->setValue(90);
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.9));
    EXPECT_EQ(fish->json.value(u"DistortionFOV"_s).toDouble(), 0.9);
    EXPECT_EQ(slider()->value(), 90);
    EXPECT_EQ(player->lensModel().distortionFov, std::optional<double>(0.9));
    EXPECT_TRUE(player->lensModel().mapsStale) << "the stream rebuilds its undistortion";

    // The slider drives the spin box, which applies the value.
    slider()->setValue(70);
    EXPECT_EQ(spin()->value(), 70);
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.7));

    // Clearing the check box removes the field of view; checking gives 0.
    reframeCheck()->setChecked(false);
    EXPECT_FALSE(fish->distortionFov.has_value());
    EXPECT_FALSE(fish->json.contains(u"DistortionFOV"_s));
    EXPECT_TRUE(spin()->isHidden());
    EXPECT_FALSE(player->lensModel().distortionFov.has_value());
    reframeCheck()->setChecked(true);
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.0));
    EXPECT_FALSE(spin()->isHidden());
    EXPECT_EQ(spin()->value(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << "no alignments, no question";
}

TEST_F(NewCameraWizardListsTest, RefusedReframeKeepsEverythingAndIsAskedAgain)
{
    const auto fish = calibration(u"Fish"_s, fullHd, true, 0.85);
    const auto record = useRecord({fish, calibration(u"Plain"_s, fullHd)},
                                  {alignment(u"With fish"_s, u"Fish"_s), alignment(u"With plain"_s, u"Plain"_s)});
    selectCalibration(1);
    {
        CameraMessageBoxes boxes({u"No"_s});
        spin()->setValue(90);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].startsWith(u"Reframe Calibration | "_s)) << boxes.shown[0].toStdString();
        EXPECT_TRUE(boxes.shown[0].contains(u"'Fish'"_s)) << boxes.shown[0].toStdString();
    }
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.85));
    EXPECT_EQ(spin()->value(), 85);
    EXPECT_EQ(slider()->value(), 85);
    EXPECT_EQ(player->lensModel().distortionFov, std::optional<double>(0.85));
    EXPECT_EQ(record->ImageAlignments.size(), 2);
    {
        CameraMessageBoxes boxes({u"No"_s});
        reframeCheck()->setChecked(false);
        EXPECT_EQ(boxes.shown.size(), 1) << "asked again";
    }
    EXPECT_TRUE(reframeCheck()->isChecked()) << "put back";
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.85));
    {
        CameraMessageBoxes boxes({u"Yes"_s});
        spin()->setValue(90);
        EXPECT_EQ(boxes.shown.size(), 1);
    }
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.9));
    ASSERT_EQ(record->ImageAlignments.size(), 1) << "the alignment made with it went";
    EXPECT_EQ(record->ImageAlignments[0]->AlignmentName, u"With plain"_s);
    EXPECT_EQ(child<QComboBox>("calibsComboBox")->currentText(), u"Fish"_s);
    EXPECT_EQ(player->selectedAlignmentIndex(), 0);
    EXPECT_EQ(texts("alignsComboBox"), (QStringList{u"No Alignment"_s, u"With plain"_s}));
    {
        CameraMessageBoxes boxes;
        spin()->setValue(80);
        EXPECT_TRUE(boxes.shown.isEmpty()) << "asked once per wizard";
    }
    EXPECT_EQ(fish->distortionFov, std::optional<double>(0.8));
}

TEST_F(NewCameraWizardListsTest, InformationFramesShowTheSelection)
{
    // The frames are made by the pages; the lists fill them once they exist.
    const auto frame = [this](const char* name) {
        auto* made = new QExpandingFrame(wizard.get());
        made->setObjectName(QLatin1String(name));
        auto* view = new QTextBrowser;
        made->addContentWidget(view);
        return view;
    };
    QTextBrowser* edit = frame("editCalibInfoFrame");
    QTextBrowser* lens = frame("calibInfoFrame");
    QTextBrowser* matrix = frame("calibMatrixFrame");
    QTextBrowser* aligned = frame("alignInfoFrame");
    useRecord({calibration(u"Studio Lens"_s, hd)}, {alignment(u"Bed Align"_s, u"Studio Lens"_s)});
    selectCalibration(1);
    child<QComboBox>("alignWorkspaceComboBox")->setCurrentIndex(1);
    EXPECT_TRUE(edit->toPlainText().contains(u"Studio Lens"_s)) << edit->toPlainText().toStdString();
    EXPECT_TRUE(lens->toPlainText().contains(u"Studio Lens"_s)) << lens->toPlainText().toStdString();
    EXPECT_FALSE(matrix->toPlainText().isEmpty());
    EXPECT_TRUE(aligned->toPlainText().contains(u"Bed Align"_s)) << aligned->toPlainText().toStdString();
    EXPECT_EQ(player->cameraRecord()->SelectedAlignmentName, u"Bed Align"_s) << "the choice is stored";
    EXPECT_EQ(child<QComboBox>("alignsComboBox")->currentIndex(), 1);
    EXPECT_TRUE(child<QPushButton>("pbAlignRemove")->isEnabled());
}

TEST_F(NewCameraWizardListsTest, FinishedAlignmentIsShownSelectedOnlyWhenReported)
{
    const auto record = useRecord({calibration(u"Lens"_s, fullHd)});
    selectCalibration(1);
    record->ImageAlignments.append(alignment(u"New Align"_s, u"Lens"_s));
    record->setSelectedAlignmentName(u"New Align"_s);
    wizard->updateAlignmenStatus(false);
    EXPECT_EQ(texts("alignsComboBox"), QStringList{u"No Alignment"_s}) << "nothing changed";
    wizard->updateAlignmenStatus(true);
    EXPECT_EQ(texts("alignWorkspaceComboBox"), (QStringList{u"No Alignment"_s, u"New Align"_s}));
    EXPECT_EQ(child<QComboBox>("alignsComboBox")->currentIndex(), 1) << "what the record names";
    EXPECT_EQ(player->getCurrentAlignment(), record->ImageAlignments[0]) << "handed to the stream";
}

// A new USB camera on the source page with three calibrations, streaming at 1920 x 1080.
class NewCameraWizardResolutionTest : public NewCameraWizardListsTest
{
protected:
    void SetUp() override
    {
        NewCameraWizardListsTest::SetUp();
        showWizard();
        wizard->createNewCamera(CameraUsb);
        auto& record = *player->cameraRecord();
        record.LensCalibrations = {calibration(u"Full"_s, fullHd), calibration(u"HD"_s, hd),
                                   calibration(u"VGA"_s, QSize(640, 480))};
        wizard->next();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
        chooseSource(u"Bench Cam"_s);
    }
    void chooseSource(const QString& name)
    {
        auto* box = child<QComboBox>("findSourceComboBox");
        const int row = box->findText(name);
        ASSERT_GT(row, 0) << name.toStdString();
        box->setCurrentIndex(row);
        const QString id = player->cameraRecord()->LastCamera;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return player->state() == Vision::ConnectionState::Connected && player->lastDevice() == id
                    && player->isDeviceStreaming() && wizard->streamResolution() == fullHd;
            },
            UsbCameraRig::waitMs));
    }
    void pickLens(int row) const { child<QComboBox>("calibrateLensComboBox")->setCurrentIndex(row); }
};

TEST_F(NewCameraWizardResolutionTest, MismatchWarnsOncePerSourceChoice)
{
    CameraMessageBoxes boxes;
    pickLens(1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << "same size";
    // Sizes that say nothing never warn, and do not use up the warning.
    wizard->checkCalibrationResolution(QSize());
    wizard->checkCalibrationResolution(QSize(0, 720));
    EXPECT_TRUE(boxes.shown.isEmpty());

    pickLens(2);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0],
              u"Calibration Resolution Mismatch | The imported calibration was created for 1280x720 resolution, but "
              u"the current camera resolution is 1920x1080.\n\nThe calibration may not work correctly. Consider "
              u"selecting a different camera mode or re-calibrating for this resolution."_s);
    pickLens(3);
    EXPECT_EQ(boxes.shown.size(), 1) << "once per camera choice";

    chooseSource(u"Side Cam"_s);
    pickLens(2);
    ASSERT_EQ(boxes.shown.size(), 2) << "another source warns again";

    // Without a stream nothing warns, though the choice cleared the mark.
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->isDeviceStreaming(); }, UsbCameraRig::waitMs));
    pickLens(3);
    EXPECT_EQ(boxes.shown.size(), 2);
}

// A calibration made on a mode that shows less of the sensor than the
// streaming one (the 4:3 middle) is not applied, and the wizard says why where
// the calibration and the mode are chosen: the lens page, its message, the
// source page's information.
TEST_F(NewCameraWizardResolutionTest, ACalibrationOfAPartOfThePictureIsNotAppliedAndSaysWhy)
{
    CameraMessageBoxes boxes;
    const QString why = u"This calibration was made at 640 \u00d7 480. Calibrate the lens again for 1920 \u00d7 1080."_s;
    pickLens(3);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], u"Calibration Not Applied | "_s + why);
    EXPECT_EQ(child<QLabel>("calibrateLensErrorLabel")->text(), why);
    EXPECT_EQ(player->selectedCalibrationError(), why);
    EXPECT_FALSE(player->isCalibrated());
    EXPECT_TRUE(child<QTextBrowser>("findSourceInfoText")->toPlainText().contains(why))
        << child<QTextBrowser>("findSourceInfoText")->toPlainText().toStdString();

    pickLens(2); // 1280 x 720: the same picture, scaled
    EXPECT_TRUE(player->isCalibrated());
    EXPECT_FALSE(child<QTextBrowser>("findSourceInfoText")->toPlainText().contains(u"Calibrate the lens again"_s));
}

} // namespace

namespace {

// An existing camera opened for editing shows its own lists and selections
// on the camera page, and its stream takes the selected alignment, without
// anything asking for a reload.
TEST_F(NewCameraWizardListsTest, EditedCameraShowsItsListsAndAppliesItsAlignment)
{
    auto record = std::make_shared<UserDeviceCamera>();
    record->setCameraType(CameraUsb);
    record->setMountType(MountOverhead);
    record->setDisplayName(u"Bed Camera"_s);
    record->LensCalibrations = {calibration(u"Full"_s, fullHd), calibration(u"Small"_s, hd)};
    record->ImageAlignments = {alignment(u"Bed"_s, u"Full"_s)};
    record->setSelectedCalibrationName(u"Full"_s);
    record->setSelectedAlignmentName(u"Bed"_s);
    record->resolveSelectedCalibration();
    record->resolveSelectedAlignment();
    wizard->setCamera(record); // handed in after the wizard was made, as the cameras dock does
    showWizard();

    EXPECT_EQ(texts("calibsComboBox"), (QStringList{u"Uncalibrated"_s, u"Full"_s, u"Small"_s}));
    EXPECT_EQ(child<QComboBox>("calibsComboBox")->currentText(), u"Full"_s);
    EXPECT_EQ(child<QComboBox>("alignsComboBox")->currentText(), u"Bed"_s);
    ASSERT_NE(player->getCurrentAlignment(), nullptr);
    EXPECT_EQ(player->getCurrentAlignment()->AlignmentName, u"Bed"_s);
}

} // namespace
