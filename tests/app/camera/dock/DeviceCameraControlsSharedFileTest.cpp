// The camera file a Vexlar 2 controller keeps for a panel's camera, on a
// Vexlar 2 driver connected to the fake controller over a pty pair.
#include "CameraPanelRig.h"

#include "app/camera/CameraMessageBoxes.h"

#include "MessageCapture.h"
#include "Vexlar2Connection.h"

#include "window/MachinePoller.h"

#include "laser/framework/Protocol_Dummy.h"

#include "device/LensAcceptance.h"
#include "device/LensRecordCheck.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QByteArray sharedPath = "/sd/lensdata.txt";

// An older calibration file: lens matrices, no image size, a null map scale.
QByteArray olderLayoutFile()
{
    QJsonObject file;
    file.insert("cameraMatrix", QJsonArray{1000.0, 0.0, 0.0, 0.0, 1004.0, 0.0, 645.0, 478.0, 1.0});
    file.insert("distortionMatrix", QJsonArray{-0.28, 0.09, 0.001, -0.0005, 0.0});
    file.insert("cameraIsFisheye", false);
    file.insert("mapScale", QJsonValue::Null);
    return QJsonDocument(file).toJson();
}

class DeviceCameraControlsSharedFileTest : public CameraPanelRig
{
protected:
    void SetUp() override
    {
        CameraPanelRig::SetUp();
        ASSERT_TRUE(fake.start());
        usbCamera->json.insert("CameraSharedFile", "lensdata.txt");
        // Keys of this computer and this program, which stay off the controller.
        usbCamera->json.insert("CameraURL", "http://admin:secret@127.0.0.1:9/cam");
        usbCamera->json.insert("OverlayInclude", true);
        usbCamera->setCaptureFPS(30.0f);
        usbCamera->json.insert("mapScale", 1.5);
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        driver.reset();
        serial.ClosePort();
        CameraPanelRig::TearDown();
    }
    void connectVexlar2()
    {
        ASSERT_TRUE(::connectVexlar2(device, fake, serial, driver));
        fake.clearRecord();
    }
    MachinePoller& poller() { return *windowParts(*window).machinePanel()->poller(); }
    bool idleJobsDone() { return QTest::qWaitFor([&] { return poller().idleJobCount() == 0; }, waitMs); }
    QList<QByteArray> commands() const
    {
        QList<QByteArray> lines = fake.lines();
        lines.removeAll(QByteArray());
        return lines;
    }
    QJsonObject sharedFile() const { return QJsonDocument::fromJson(fake.file(sharedPath)).object(); }
    static bool logged(const MessageCapture& log, const QString& line)
    {
        return log.messages().contains(line);
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GCode_Base> driver;
};

TEST_F(DeviceCameraControlsSharedFileTest, ARecordChangeUploadsTheRecordWithoutTheLocalKeys)
{
    connectVexlar2();
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(idleJobsDone()); // the start's load found no file
    fake.clearRecord();
    usbCamera->setDisplayName(QStringLiteral("Renamed"));
    MessageCapture log;
    panel.settingsReload();
    EXPECT_TRUE(commands().contains("upbin " + sharedPath)) << commands().join(" | ").toStdString();
    const QJsonObject written = sharedFile();
    EXPECT_EQ(written.value("DisplayName").toString(), "Renamed");
    EXPECT_EQ(written.value("mapScale").toDouble(), 1.5);
    for (const char* key : {"GUID", "CameraType", "CameraURL", "CameraSharedFile", "LastCamera", "CaptureFPS",
                            "OverlayInclude"})
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(fake.file(sharedPath).contains("secret"));
    EXPECT_TRUE(logged(log, "Saved camera prefs to shared file /sd/lensdata.txt")) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(panel.hasPendingSharedWrite());

    // A camera without a shared file writes nothing and queues nothing.
    DeviceCameraControls& other = addPanel(netCamera);
    fake.clearRecord();
    other.settingsReload();
    EXPECT_EQ(poller().idleJobCount(), 0);
    QThread::msleep(200);
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(DeviceCameraControlsSharedFileTest, ADriverOfAnotherFamilyHasNoSharedFile)
{
    Protocol_Dummy other;
    setCurrentProtocol(&other);
    DeviceCameraControls& panel = addPanel(usbCamera);
    MessageCapture log;
    panel.settingsReload();
    EXPECT_TRUE(logged(log, "FAILED to saved camera prefs to shared file ")) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(panel.hasPendingSharedWrite()) << "no place to write to, so nothing to try again";
    setCurrentProtocol(nullptr);
}

// A shared file name from a record is a controller file name: one that would
// carry a second line or a realtime byte into the controller is never sent.
TEST_F(DeviceCameraControlsSharedFileTest, ANameThatIsNotAPlainFileNameIsNeverSent)
{
    connectVexlar2();
    usbCamera->json.insert("CameraSharedFile", "lens.txt\n$H!");
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(idleJobsDone());
    MessageCapture log;
    panel.settingsReload();
    QThread::msleep(200);
    EXPECT_TRUE(commands().isEmpty()) << commands().join(" | ").toStdString();
    EXPECT_TRUE(logged(log, "FAILED to saved camera prefs to shared file ")) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(panel.hasPendingSharedWrite());
}

TEST_F(DeviceCameraControlsSharedFileTest, TheStartTakesTheControllersOlderCalibrationWithTheStreamSize)
{
    fake.putFile(sharedPath, olderLayoutFile());
    DeviceCameraControls& panel = addPanel(usbCamera);
    // The load waits as the window's idle job until a driver is there.
    ASSERT_EQ(poller().idleJobCount(), 1);
    ASSERT_TRUE(waitConnected(panel));
    MessageCapture log;
    connectVexlar2();
    ASSERT_TRUE(idleJobsDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(log, "shared file load success: /sd/lensdata.txt"); }, waitMs))
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(commands().contains("cat " + sharedPath));
    EXPECT_EQ(usbCamera->json.value("cameraSizeX").toInt(), 1280);
    EXPECT_EQ(usbCamera->json.value("cameraSizeY").toInt(), 960);
    EXPECT_EQ(usbCamera->json.value("distortionMatrix").toArray().size(), 5);
    ASSERT_EQ(usbCamera->LensCalibrations.size(), 1) << "the lens calibration was taken";
    EXPECT_EQ(usbCamera->LensCalibrations.first()->json.value("cameraSizeX").toInt(1280), 1280);
    EXPECT_DOUBLE_EQ(usbCamera->json.value("mapScale").toDouble(), 1.5) << "a null map scale leaves the record's";

    // The next start reads the same file: the lens is not added a second time.
    log.clear();
    panel.DeviceReady();
    ASSERT_TRUE(idleJobsDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(log, "shared file load success: /sd/lensdata.txt"); }, waitMs));
    EXPECT_EQ(usbCamera->LensCalibrations.size(), 1);
}

// The controller's file comes from outside: a lens it holds that cannot be
// (negative focal lengths) is not taken, the user told why in the
// calibration wizard's words, the older file's one lens named as an import
// names it.
TEST_F(DeviceCameraControlsSharedFileTest, TheControllersLensThatCannotBeIsNotTaken)
{
    QJsonObject file = QJsonDocument::fromJson(olderLayoutFile()).object();
    file.insert("cameraMatrix", QJsonArray{-11834.0, 0.0, 0.0, 0.0, -11834.0, 0.0, 645.0, 478.0, 1.0});
    fake.putFile(sharedPath, QJsonDocument(file).toJson());
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(waitConnected(panel));
    MessageCapture log;
    CameraMessageBoxes boxes;
    connectVexlar2();
    ASSERT_TRUE(idleJobsDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(log, "shared file load success: /sd/lensdata.txt"); }, waitMs))
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(log.messages().join('\n').contains("shared file: lens calibration refused:"))
        << log.messages().join('\n').toStdString();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("Lens Calibration Refused | ")
                                       + refusedCameraRecordsNote({QStringLiteral("Imported Calibration 1: ")
                                                                  + lensRefusalText(LensRefusal::FocalLength)})});
    EXPECT_TRUE(usbCamera->LensCalibrations.isEmpty()) << "the lens calibration was not taken";
    EXPECT_FALSE(panel.streamPlayer()->isCalibrated());
}

TEST_F(DeviceCameraControlsSharedFileTest, AMissingFileLeavesTheRecordAsItWas)
{
    connectVexlar2();
    const QJsonObject before = usbCamera->json;
    MessageCapture log;
    addPanel(usbCamera);
    ASSERT_TRUE(idleJobsDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(log, "shared file load FAILED: /sd/lensdata.txt"); }, waitMs))
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(commands().contains("cat " + sharedPath));
    EXPECT_EQ(usbCamera->json, before);
}

TEST_F(DeviceCameraControlsSharedFileTest, AChangeDuringAJobReachesTheControllerOnceTheJobHasEnded)
{
    connectVexlar2();
    DeviceCameraControls& panel = addPanel(usbCamera);
    ASSERT_TRUE(idleJobsDone());
    fake.setReceiveBuffer(128, 40);
    QByteArray job;
    for (int i = 0; i < 30; ++i)
        job += "G1 X" + QByteArray::number(i) + " F600\n";
    ASSERT_EQ(driver->SendJob(job, 0, true), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }));

    MessageCapture log;
    usbCamera->setDisplayName(QStringLiteral("During the job"));
    panel.settingsReload();
    EXPECT_TRUE(logged(log, "FAILED to saved camera prefs to shared file /sd/lensdata.txt"));
    EXPECT_TRUE(panel.hasPendingSharedWrite());
    usbCamera->setDisplayName(QStringLiteral("Last change"));
    panel.settingsReload();
    EXPECT_EQ(poller().idleJobCount(), 1) << "one waiting write per panel";
    EXPECT_FALSE(commands().contains("upbin " + sharedPath)) << "nothing reaches a busy controller";

    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.hasFile(sharedPath); }, 60000));
    EXPECT_FALSE(driver->IsBusy());
    EXPECT_EQ(sharedFile().value("DisplayName").toString(), "Last change") << "the record as it was by then";
    EXPECT_EQ(commands().count("upbin " + sharedPath), 1);
    EXPECT_FALSE(panel.hasPendingSharedWrite());
}

} // namespace
