#include "NewCameraWizardTestRig.h"
#include "app/camera/CameraMessageBoxes.h"
#include "Screenshots.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/QVCamInfo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<UserDeviceCamera> cameraRecord(int type, int mount)
{
    auto record = std::make_shared<UserDeviceCamera>();
    record->setCameraType(type);
    record->setMountType(mount);
    record->setDisplayName(u"Door Camera"_s);
    if (type == CameraUsb)
        record->setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    return record;
}

// The wizard on a player that already holds a camera record: the camera
// page of an existing camera.
class NewCameraWizardEditTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardEditTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(640, 360), 30)})
    {
    }
    void editCamera(std::shared_ptr<UserDeviceCamera> record)
    {
        wizard.reset();
        player->setCamera(std::move(record));
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
    }
    QString sourceInfo() const
    {
        auto* frame = child<QWidget>("sourceInfoFrame");
        auto* view = frame ? frame->findChild<QTextBrowser*>() : nullptr;
        return view ? view->toPlainText() : u"(no view)"_s;
    }
};

TEST_F(NewCameraWizardEditTest, ExistingNetworkCameraKeepsOnlyItsPageAndFinishes)
{
    auto record = cameraRecord(CameraHttp, MountOverhead);
    record->json.insert(u"CameraURL"_s, u"http://admin:secret@127.0.0.1:9/cam"_s);
    record->json.insert(u"CameraURLRate"_s, 7.5);
    editCamera(record);
    child<QSpinBox>("warmUpFramesBox")->setValue(42);
    showWizard();

    EXPECT_EQ(wizard->pageIds(), (QList<int>{7, 8, 9}));
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
    EXPECT_EQ(wizard->windowTitle(), u"Edit Camera"_s);
    EXPECT_FALSE(wizard->button(QWizard::BackButton)->isVisible());
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isVisible());
    ASSERT_TRUE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_EQ(wizard->button(QWizard::NextButton)->text(), u"Finish"_s);

    EXPECT_EQ(child<QLineEdit>("camNameEditText")->text(), u"Door Camera"_s);
    EXPECT_EQ(child<QGroupBox>("cameraPanel")->title(), u"Over-head Camera"_s);
    EXPECT_EQ(child<QLabel>("lblCameraTypeValue")->text(), u"Network Camera"_s);
    const QString shown = child<QLineEdit>("sourceIPAddress")->text();
    EXPECT_TRUE(shown.contains(u"****"_s)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"secret"_s));
    EXPECT_TRUE(shown.contains(u"127.0.0.1:9/cam"_s));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbCameraPollingRate")->value(), 7.5);
    EXPECT_EQ(child<QSpinBox>("frameSizeLimitBox")->value(), 20);
    EXPECT_EQ(child<QSpinBox>("warmUpFramesBox")->value(), 1);
    EXPECT_EQ(sourceInfo(), u"Not connected"_s);
    for (const char* name : {"sourceHttpWidget", "pollingRow", "frameLimitRow"})
        EXPECT_TRUE(child<QWidget>(name)->isVisibleTo(wizard.get())) << name;
    for (const char* name : {"sourceUvcWidget", "reconnectRow"})
        EXPECT_FALSE(child<QWidget>(name)->isVisibleTo(wizard.get())) << name;
    // The disconnected stream is opened with the stored address, login and all.
    EXPECT_EQ(player->currentTarget().id, u"http://admin:secret@127.0.0.1:9/cam"_s);
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardEditCamera"_s));
    // Loading wrote nothing back.
    EXPECT_DOUBLE_EQ(record->json.value(u"CameraURLRate"_s).toDouble(), 7.5);
}

struct DefaultsCase {
    int type;
    int mount;
    QJsonValue warmUp; // undefined: the key is absent
    int shownWarmUp;
    bool interpolates;
};

TEST_F(NewCameraWizardEditTest, MissingSettingsShowTheDefaultsOfTheCameraKind)
{
    const DefaultsCase cases[] = {
        {CameraUsb, MountOverhead, QJsonValue::Undefined, 3, true},
        {CameraUsb, MountHead, QJsonValue::Undefined, 3, false},
        {CameraHttp, MountOverhead, QJsonValue::Undefined, 1, true},
        {CameraHttp, MountHead, QJsonValue::Undefined, 1, false},
        {CameraUsb, MountOverhead, QJsonValue(u"5"_s), 3, true}, // the wrong type counts as missing
        {CameraHttp, MountOverhead, QJsonValue(6), 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mount " << c.mount);
        auto record = cameraRecord(c.type, c.mount);
        if (!c.warmUp.isUndefined())
            record->json.insert(u"CameraWarmUpFrames"_s, c.warmUp);
        editCamera(record);
        child<QSpinBox>("warmUpFramesBox")->setValue(42);
        child<QCheckBox>("cbAlignmentByHeight")->setChecked(!c.interpolates);
        showWizard();
        EXPECT_EQ(child<QSpinBox>("warmUpFramesBox")->value(), c.shownWarmUp);
        EXPECT_EQ(child<QCheckBox>("cbAlignmentByHeight")->isChecked(), c.interpolates);
        EXPECT_EQ(child<QGroupBox>("cameraPanel")->title(),
                  c.mount == MountHead ? u"Head Mounted Camera"_s : u"Over-head Camera"_s);
        EXPECT_EQ(wizard->chosenMountType(), c.mount);
    }
}

TEST_F(NewCameraWizardEditTest, UsbCameraShowsHowItIsFoundAgainAndItsDevice)
{
    const std::pair<QJsonValue, const char*> cases[] = {
        {QJsonValue::Undefined, "rbReconnectId"}, {QJsonValue(true), "rbReconnectId"}, {QJsonValue(false), "rbReconnectName"}};
    for (const auto& [value, checked] : cases) {
        SCOPED_TRACE(checked);
        auto record = cameraRecord(CameraUsb, MountOverhead);
        if (!value.isUndefined())
            record->json.insert(u"MatchById"_s, value);
        editCamera(record);
        const bool byId = std::string(checked) == "rbReconnectId";
        child<QRadioButton>(byId ? "rbReconnectName" : "rbReconnectId")->setChecked(true);
        showWizard();
        EXPECT_TRUE(child<QRadioButton>(checked)->isChecked());
        EXPECT_EQ(child<QComboBox>("sourceComboBox")->currentData().value<QVCamInfo>().id, u"usb-a"_s);
        EXPECT_TRUE(child<QWidget>("reconnectRow")->isVisibleTo(wizard.get()));
        EXPECT_FALSE(child<QWidget>("pollingRow")->isVisibleTo(wizard.get()));
        EXPECT_EQ(child<QLabel>("lblCameraTypeValue")->text(), u"USB Camera"_s);
    }
    // The chosen device is opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; },
                                UsbCameraRig::waitMs));
    EXPECT_EQ(player->currentTarget().id, u"usb-a"_s);
}

TEST_F(NewCameraWizardEditTest, HeightInterpolationIsOfferedOnlyBesideAShownMainWindow)
{
    QMainWindow window;
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        window.setVisible(shown);
        editCamera(cameraRecord(CameraHttp, MountOverhead));
        showWizard();
        EXPECT_EQ(child<QWidget>("alignmentByHeightRow")->isVisibleTo(wizard.get()), shown);
    }
}

TEST_F(NewCameraWizardEditTest, StartActionPressesItsButtonOnTheNextTurnOnce)
{
    const std::pair<int, const char*> cases[] = {{1, "pbCalibLens"}, {2, "pbCalibAlignment"}};
    for (const auto& [action, pressed] : cases) {
        SCOPED_TRACE(pressed);
        editCamera(cameraRecord(CameraHttp, MountOverhead));
        QSignalSpy lens(child<QPushButton>("pbCalibLens"), &QPushButton::clicked);
        QSignalSpy align(child<QPushButton>("pbCalibAlignment"), &QPushButton::clicked);
        QSignalSpy& expected = action == 1 ? lens : align;
        QSignalSpy& other = action == 1 ? align : lens;
        // The camera cannot be reached: the pressed button's refusal is answered.
        CameraMessageBoxes boxes;
        wizard->setStartAction(action);
        wizard->show();
        EXPECT_EQ(expected.count(), 0) << "not before the next turn";
        EXPECT_EQ(wizard->startAction(), action);
        ASSERT_TRUE(QTest::qWaitFor([&] { return expected.count() == 1; }, 5000));
        EXPECT_EQ(wizard->startAction(), 0);
        // A later show starts nothing.
        wizard->hide();
        wizard->show();
        QTest::qWait(30);
        EXPECT_EQ(expected.count(), 1);
        EXPECT_EQ(other.count(), 0);
    }
}

TEST_F(NewCameraWizardEditTest, NewCameraIgnoresTheStartAction)
{
    QSignalSpy lens(child<QPushButton>("pbCalibLens"), &QPushButton::clicked);
    wizard->setStartAction(1);
    showWizard();
    QTest::qWait(30);
    EXPECT_EQ(lens.count(), 0);
    EXPECT_EQ(wizard->pageIds().size(), 10);
    EXPECT_EQ(wizard->windowTitle(), u"New Camera"_s);
}

TEST_F(NewCameraWizardEditTest, RecordHandedToTheWizardsOwnPlayerIsEditedAndHandedBack)
{
    auto record = cameraRecord(CameraUsb, MountHead);
    NewCameraWizard own(nullptr, {}, rig.service);
    own.setCamera(record);
    EXPECT_TRUE(own.isEditing());
    EXPECT_EQ(own.streamPlayer()->cameraRecord(), record);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    EXPECT_EQ(own.pageIds(), (QList<int>{7, 8, 9}));
    // Showing it kept the camera's device (no page of a new camera ran).
    EXPECT_EQ(record->LastCamera, u"usb-a"_s);
    EXPECT_EQ(own.chosenMountType(), int(MountHead));

    const auto taken = own.takeStreamPlayer();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->cameraRecord(), record);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(own.takeStreamPlayer(), nullptr);
}

TEST_F(NewCameraWizardEditTest, GivenPlayerWithARecordStaysTheOpeners)
{
    editCamera(cameraRecord(CameraUsb, MountOverhead));
    EXPECT_EQ(wizard->takeStreamPlayer(), nullptr);
    EXPECT_EQ(wizard->streamPlayer(), player);
    // The player stays connected to the wizard that edits with it.
    emit player->streamResolutionChanged(QSize(800, 600));
    EXPECT_EQ(wizard->streamResolution(), QSize(800, 600));
    // A given player without a record is the wizard's result: handed back.
    wizard.reset();
    auto plain = std::make_shared<Vision::StreamPlayer>(rig.service, nullptr);
    wizard = std::make_unique<NewCameraWizard>(nullptr, plain, rig.service);
    EXPECT_EQ(wizard->takeStreamPlayer(), plain);
}

} // namespace
