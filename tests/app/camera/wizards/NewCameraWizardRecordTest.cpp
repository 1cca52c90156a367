#include "NewCameraWizardTestRig.h"
#include "app/camera/CameraMessageBoxes.h"
#include "app/context/FakeAppContext.h"
#include "app/messages/ModalDialogDriver.h"

#include "camera/CameraSettingsIODialog.h"
#include "widgets/QExpandingFrame.h"
#include "widgets/FileDialog.h"

#include "AppStartupRecord.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/QVCamInfo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<UserDeviceCameraCalibration> lensCalibration(const QString& name)
{
    auto c = std::make_shared<UserDeviceCameraCalibration>();
    c->setCalibrationName(name);
    c->setCameraName(u"Bench Cam Pro"_s);
    c->setCameraSize(QSize(640, 360));
    c->setCameraMatrix({500.0, 0.0, 0.0, 0.0, 500.0, 0.0, 320.0, 180.0, 1.0});
    c->setDistortionMatrix({-0.1, 0.01, 0.0, 0.0, 0.0});
    c->setIsFisheye(false);
    c->updateValid();
    return c;
}

std::shared_ptr<UserDeviceCameraAlignment> workspaceAlignment(const QString& name)
{
    auto a = std::make_shared<UserDeviceCameraAlignment>();
    a->json = QJsonObject{{"ImageProjection", QJsonArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 4.0, 7.5, 1.0}},
                          {"ImageSizeX", 640}, {"ImageSizeY", 360}, {"ImageDPM", 5000}};
    a->setAlignmentName(name);
    a->setCalibrationName(u"Lens B"_s);
    a->setMountType(MountOverhead);
    a->setMaterialHeight(3.0);
    readCameraAlignmentJson(*a, a->json);
    return a;
}

// The wizard's record edits: the values of its boxes, the import of a camera
// settings file and what acceptance writes, with a current device.
class NewCameraWizardRecordTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardRecordTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(640, 360), 30)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        ASSERT_TRUE(folder.isValid());
        appStartupRecord().device = &device;
        context.prefsRecord = &prefs;
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (chosenFile.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{chosenFile}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        wizard.reset();
        appStartupRecord().device = nullptr;
        NewCameraWizardRig::TearDown();
    }
    void editCamera(std::shared_ptr<UserDeviceCamera> record)
    {
        wizard.reset();
        player->setCamera(std::move(record));
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service, context, TestPatternRoad{});
        showWizard();
    }
    // A new camera of the type on its camera page.
    void newCameraOnItsPage(int type)
    {
        showWizard();
        wizard->createNewCamera(type);
        wizard->setStartId(NewCameraWizard::EditCameraPage);
        wizard->restart();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    }
    // A camera settings file of the record, chosen in the next file dialog.
    void offerFile(const UserDeviceCamera& record)
    {
        chosenFile = folder.filePath(u"camera.qvcm"_s);
        QFile file(chosenFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(cameraSettingsFileObject(record)).toJson());
    }
    static std::shared_ptr<UserDeviceCamera> usbCamera(const QString& id, const QString& name)
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setDisplayName(u"Bed Camera"_s);
        record->setLastCamera(id, name);
        return record;
    }
    static std::shared_ptr<UserDeviceCamera> networkCamera(const QString& url)
    {
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraHttp);
        record->setMountType(MountOverhead);
        record->setDisplayName(u"Door Camera"_s);
        record->json.insert(u"CameraURL"_s, url);
        return record;
    }
    // Finish, going on past the finish checks' questions (a camera set up
    // here is neither calibrated nor aligned).
    void pressFinish()
    {
        CameraMessageBoxes boxes({u"Yes"_s, u"Continue"_s});
        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    }

    QTemporaryDir folder;
    UserDevice device;
    Preferences prefs;
    FakeAppContext context{SessionState::Own};
    QString chosenFile;
};

TEST_F(NewCameraWizardRecordTest, AnyHostAddressStandsForTheDevicesAddress)
{
    const std::pair<const char*, const char*> cases[] = {{"127.0.0.1", "http://127.0.0.1:8080/shot"},
                                                         {"", "http://0.0.0.0:8080/shot"}};
    for (const auto& [address, stored] : cases) {
        SCOPED_TRACE(address);
        device.Info = QString::fromLatin1(address);
        wizard.reset();
        player->setCamera(nullptr); // a player with a record would be edited
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
        showWizard();
        wizard->createNewCamera(CameraHttp);
        wizard->next();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
        auto* field = child<QLineEdit>("findSourceIPAddress");
        field->setText(u"http://0.0.0.0:8080/shot"_s);
        emit field->editingFinished();
        EXPECT_EQ(player->cameraRecord()->json.value(u"CameraURL"_s).toString(), QString::fromLatin1(stored));
        EXPECT_EQ(player->currentTarget().id, QString::fromLatin1(stored));
    }
}

TEST_F(NewCameraWizardRecordTest, RateBoxesStoreTheRateAndPaceOnlyFlowingFrames)
{
    showWizard();
    wizard->createNewCamera(CameraHttp);
    const auto record = player->cameraRecord();
    const float preview = player->previewFps();
    child<QDoubleSpinBox>("sbCameraPollingRate")->setValue(7.5);
    EXPECT_DOUBLE_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 7.5);
    child<QSpinBox>("findSourceHttpFpsSpinBox")->setValue(9);
    EXPECT_DOUBLE_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 9.0);
    EXPECT_FLOAT_EQ(player->previewFps(), preview);
    EXPECT_FALSE(record->json.contains(u"PreviewFPS"_s));

    // With frames flowing the preview follows the box.
    editCamera(usbCamera(u"usb-a"_s, u"Bench Cam Pro"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isDeviceStreaming(); }, UsbCameraRig::waitMs));
    child<QDoubleSpinBox>("sbCameraPollingRate")->setValue(4.5);
    EXPECT_FLOAT_EQ(player->previewFps(), 4.5f);
    EXPECT_DOUBLE_EQ(player->cameraRecord()->json.value(u"PreviewFPS"_s).toDouble(), 4.5);
}

TEST_F(NewCameraWizardRecordTest, ModeChosenInEitherComboIsStoredAndOpenedOnce)
{
    showWizard();
    wizard->createNewCamera(CameraUsb);
    wizard->next();
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; },
                                UsbCameraRig::waitMs));
    emit player->modesAvailable({{0, QSize(640, 360), 30, u"MJPG"_s}, {1, QSize(640, 360), 15, u"MJPG"_s}}, 0);
    const auto record = player->cameraRecord();

    child<QComboBox>("findSourceFpsComboBox")->setCurrentIndex(1);
    EXPECT_EQ(record->CaptureResolution, std::optional<QSize>(QSize(640, 360)));
    EXPECT_EQ(record->CaptureFormat, std::optional<QString>(u"MJPG"_s));
    EXPECT_EQ(record->CaptureFPS, std::optional<float>(15.0f));
    const Vision::CameraTarget& asked = player->hasPending() ? player->pending() : player->currentTarget();
    EXPECT_EQ(asked.id, u"usb-a"_s);
    EXPECT_EQ(asked.rate, std::optional<float>(15.0f));

    // The index applied last, in the other combo too, does nothing.
    record->setCaptureFPS(12.0f);
    child<QComboBox>("fpsComboBox")->setCurrentIndex(1);
    EXPECT_EQ(record->CaptureFPS, std::optional<float>(12.0f));
    child<QComboBox>("fpsComboBox")->setCurrentIndex(0);
    EXPECT_EQ(record->CaptureFPS, std::optional<float>(30.0f));
}

TEST_F(NewCameraWizardRecordTest, ImportOfAnotherUsbCameraKeepsOnlyItsSettingsWhenNoSourceIsPicked)
{
    auto record = usbCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    record->addCalibration(lensCalibration(u"Lens A"_s));
    editCamera(record);
    auto other = usbCamera(u"usb-zzz"_s, u"Nowhere"_s);
    other->addCalibration(lensCalibration(u"Lens B"_s));
    other->ImageAlignments.append(workspaceAlignment(u"Bed"_s));
    offerFile(*other);

    QString prompt;
    ModalDialogDriver cancel({ModalDialogDriver::on<QInputDialog>("picker", [&](QInputDialog& box) {
        prompt = box.labelText();
        box.reject();
    })});
    wizard->on_pbImportCamera_clicked();
    EXPECT_TRUE(cancel.finished());
    EXPECT_EQ(prompt, u"Camera 'Nowhere' not found. Select a camera or cancel:"_s);
    EXPECT_EQ(record->LensCalibrations.size(), 1);
    EXPECT_EQ(record->ImageAlignments.size(), 0);
    EXPECT_EQ(record->LastCamera, u"usb-zzz"_s) << "the other imported values stay";

    // A file of this camera's device adds its lens data.
    auto same = usbCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    same->addCalibration(lensCalibration(u"Lens C"_s));
    offerFile(*same);
    wizard->on_pbImportCamera_clicked();
    EXPECT_EQ(record->LensCalibrations.size(), 2);
    EXPECT_EQ(child<QComboBox>("sourceComboBox")->currentData().value<QVCamInfo>().id, u"usb-a"_s);
}

TEST_F(NewCameraWizardRecordTest, TheSummarysExportWritesTheCameraFileThatJqReads)
{
    auto record = networkCamera(u"http://admin:secret@127.0.0.1:9/cam"_s);
    record->addCalibration(lensCalibration(u"Lens A"_s));
    editCamera(record);
    chosenFile = folder.filePath(u"door.qvcm"_s);
    auto* exportButton = child<QPushButton>("pbExportCamera");
    ASSERT_TRUE(exportButton && exportButton->isVisible());
    CameraMessageBoxes boxes;
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QProcess jq;
    jq.start(u"jq"_s, {u"-r"_s, u".DisplayName, .CameraURL, .LensCalibrations[0].CalibrationName"_s, chosenFile});
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.exitCode(), 0) << jq.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(jq.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(u"Door Camera\nhttp://"_s)) << out.toStdString();
    EXPECT_TRUE(out.endsWith(u"Lens A\n"_s)) << out.toStdString();
    EXPECT_FALSE(out.contains(u"secret"_s)) << "no login in an exported file";
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u"; "_s).toStdString();
}

TEST_F(NewCameraWizardRecordTest, TheCameraSettingsFoldAwayUnderAdvancedSettings)
{
    editCamera(usbCamera(u"usb-a"_s, u"Bench Cam Pro"_s));
    auto* frame = child<QExpandingFrame>("expandSettings");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->titleButton()->text().trimmed(), u"Advanced Settings"_s);
    EXPECT_TRUE(frame->styleSheet().startsWith(u"#expandSettings { border: 1px solid palette(mid);"_s));
    auto* settings = child<QWidget>("camSettingPanel");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(frame->isAncestorOf(settings));
    EXPECT_FALSE(frame->titleButton()->isChecked()) << "folded at first";
    EXPECT_EQ(frame->contentFrame()->height(), 0);
    frame->titleButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->contentFrame()->height() >= settings->sizeHint().height(); }, 5000));
}

TEST_F(NewCameraWizardRecordTest, ImportIntoANetworkCameraFillsBothAddressFields)
{
    editCamera(networkCamera(u"http://127.0.0.1:9/old"_s));
    auto file = networkCamera(u"http://127.0.0.1:9/new"_s);
    file->addCalibration(lensCalibration(u"Lens B"_s));
    offerFile(*file);
    wizard->on_pbImportCamera_clicked();
    EXPECT_EQ(child<QLineEdit>("sourceIPAddress")->text(), u"http://127.0.0.1:9/new"_s);
    EXPECT_EQ(child<QLineEdit>("findSourceIPAddress")->text(), u"http://127.0.0.1:9/new"_s);
    EXPECT_EQ(player->cameraRecord()->LensCalibrations.size(), 1);

    // A cancelled file dialog changes nothing.
    chosenFile.clear();
    child<QLineEdit>("sourceIPAddress")->clear();
    wizard->on_pbImportCamera_clicked();
    EXPECT_TRUE(child<QLineEdit>("sourceIPAddress")->text().isEmpty());
    EXPECT_EQ(player->cameraRecord()->LensCalibrations.size(), 1);
}

TEST_F(NewCameraWizardRecordTest, AcceptingANewUsbCameraStoresHowItIsFoundAndRegistersIt)
{
    newCameraOnItsPage(CameraUsb);
    child<QRadioButton>("rbReconnectName")->setChecked(true);
    child<QLineEdit>("camNameEditText")->setText(u"Bench"_s);
    child<QSpinBox>("warmUpFramesBox")->setValue(5);
    pressFinish();
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    const auto record = player->cameraRecord();
    EXPECT_EQ(record->json.value(u"MatchById"_s), QJsonValue(false));
    EXPECT_EQ(record->json.value(u"MatchByName"_s), QJsonValue(true));
    EXPECT_FALSE(record->json.contains(u"CameraURLDownloadLimit"_s));
    EXPECT_EQ(record->DisplayName, u"Bench"_s);
    EXPECT_EQ(record->json.value(u"CameraWarmUpFrames"_s).toInt(), 5);
    EXPECT_EQ(device.Cameras, (QList<std::shared_ptr<UserDeviceCamera>>{record}));
}

TEST_F(NewCameraWizardRecordTest, AcceptingAUsbCameraFoundByItsIdStoresThat)
{
    newCameraOnItsPage(CameraUsb);
    child<QRadioButton>("rbReconnectName")->setChecked(true);
    child<QRadioButton>("rbReconnectId")->setChecked(true);
    pressFinish();
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    const auto record = player->cameraRecord();
    EXPECT_EQ(record->json.value(u"MatchById"_s), QJsonValue(true));
    EXPECT_EQ(record->json.value(u"MatchByName"_s), QJsonValue(false));
}

TEST_F(NewCameraWizardRecordTest, AcceptingANetworkCameraStoresItsRateAndLimitOnly)
{
    newCameraOnItsPage(CameraHttp);
    child<QSpinBox>("frameSizeLimitBox")->setValue(33);
    child<QDoubleSpinBox>("sbCameraPollingRate")->setValue(4.5);
    child<QCheckBox>("cbAlignmentByHeight")->setChecked(false);
    pressFinish();
    const auto record = player->cameraRecord();
    EXPECT_EQ(record->json.value(u"CameraURLDownloadLimit"_s).toInt(), 33);
    EXPECT_DOUBLE_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 4.5);
    EXPECT_EQ(record->json.value(u"AlignmentInterpolateByHeight"_s), QJsonValue(false));
    EXPECT_FALSE(record->json.contains(u"MatchById"_s));
    EXPECT_FALSE(record->json.contains(u"MatchByName"_s));
    EXPECT_EQ(record->CameraType, int(CameraHttp));
}

TEST_F(NewCameraWizardRecordTest, AcceptingAnEditedCameraRegistersNothing)
{
    auto record = usbCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    record->setCaptureResolution(QSize(640, 360));
    editCamera(record);
    child<QLineEdit>("camNameEditText")->setText(u"Renamed"_s);
    pressFinish();
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    EXPECT_TRUE(device.Cameras.isEmpty());
    EXPECT_EQ(record->DisplayName, u"Renamed"_s);
    EXPECT_EQ(record->LastCamera, u"usb-a"_s);
    EXPECT_EQ(record->CaptureResolution, std::optional<QSize>(QSize(640, 360)));
}

TEST_F(NewCameraWizardRecordTest, BackFromTheCalibrationPageAsksBeforeDroppingCalibrations)
{
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        wizard.reset();
        player->setCamera(nullptr); // a player with a record would be edited
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
        showWizard();
        wizard->createNewCamera(CameraUsb);
        for (int k = 0; k < 3; ++k)
            wizard->next();
        ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::CalibrateLensPage));
        const auto record = player->cameraRecord();
        record->addCalibration(lensCalibration(u"Lens A"_s));

        CameraMessageBoxes boxes({QString::fromLatin1(answer)});
        wizard->back();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first(), u"Lose Calibration Data? | Going back will clear your lens calibration data. "
                                       "Do you want to continue?"_s);
        if (std::string(answer) == "No") {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return wizard->currentId() == int(NewCameraWizard::CalibrateLensPage); }, 5000));
            EXPECT_EQ(record->LensCalibrations.size(), 1);
        } else {
            QTest::qWait(30);
            EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::ChooseLensCalibrationPage));
            EXPECT_TRUE(record->LensCalibrations.isEmpty());
        }
    }
    // Without calibrations nothing is asked.
    CameraMessageBoxes boxes;
    wizard->next();
    wizard->back();
    QTest::qWait(30);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::ChooseLensCalibrationPage));
}

} // namespace
