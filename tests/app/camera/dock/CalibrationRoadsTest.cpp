// Every road a lens calibration comes into the program by, driven as a user
// drives it on the main window: each judges the lens as the calibration
// wizard judges a fit, so that a lens that cannot be (negative focal lengths)
// is left out and the user told in the wizard's words, and an ordinary lens
// comes in without a word.
#include "CamerasDockFixture.h"
#include "Vexlar2Connection.h"

#include "app/camera/CameraMessageBoxes.h"
#include "app/camera/LensRecords.h"

#include "MessageCapture.h"
#include "NextModalDialog.h"
#include "TestFiles.h"

#include "backups/BackupBrowser.h"
#include "bundles/BundleImportDialog.h"
#include "bundles/PreferencesOrBundleImport.h"
#include "camera/CameraSettingsIODialog.h"
#include "camera/wizards/NewCameraWizard.h"
#include "files/ProjectFiles.h"
#include "io/ZipWriter.h"
#include "machine/MachinePanel.h"
#include "prefs/PrefsBackupHandler.h"
#include "widgets/FileDialog.h"
#include "window/MachinePoller.h"

#include "device/LensAcceptance.h"
#include "document/BundleManifest.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QByteArray sharedPath = "/sd/lensdata.txt";

QByteArray jsonBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

std::shared_ptr<UserDeviceCameraCalibration> lensRecord(bool impossible)
{
    return impossible ? negativeFocalLensRecord(QStringLiteral("Lens")) : ordinaryLensRecord(QStringLiteral("Lens"));
}

// The same lens in the older single-lens layout (lens matrices, no name).
QJsonObject olderLensFile(bool impossible)
{
    const double focal = impossible ? -11834.0 : 1000.0;
    return {{"cameraMatrix", QJsonArray{focal, 0.0, 0.0, 0.0, focal * 1.004, 0.0, 645.0, 478.0, 1.0}},
            {"distortionMatrix", QJsonArray{-0.28, 0.09, 0.001, -0.0005, 0.0}},
            {"cameraIsFisheye", false},
            {"cameraSizeX", 1280},
            {"cameraSizeY", 960}};
}

// A device record whose camera holds the lens.
QJsonObject deviceWithLens(const QString& name, const QString& guid, bool impossible)
{
    return {{"Name", "No Machine"}, {"Type", "None"}, {"DisplayName", name}, {"GUID", guid}, {"Width", 300},
            {"Height", 200},
            {"Settings", QJsonObject{{"Cameras", QJsonArray{cameraWithLenses("Bed Camera", {lensRecord(impossible)})}}}}};
}

QStringList namesOf(const QList<std::shared_ptr<UserDeviceCameraCalibration>>& lenses)
{
    QStringList names;
    for (const auto& lens : lenses)
        names << lens->name;
    return names;
}

// The machine of the fixture, with a Vexlar 2 controller that keeps the USB
// camera's shared camera file, and a file dialog that answers from a list.
class CalibrationRoads : public CamerasDockFixture
{
protected:
    void SetUp() override
    {
        CamerasDockFixture::SetUp();
        appStartupRecord().settingsFolderCache = path("settings");
        ASSERT_TRUE(QDir().mkpath(path("settings")));
        ASSERT_TRUE(fake.start());
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (answers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{answers.takeFirst()}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setCurrentProtocol(nullptr);
        driver.reset();
        serial.ClosePort();
        CamerasDockFixture::TearDown();
    }

    // The lens names of the camera of the device of that name; a line that
    // says so when there is none.
    QStringList lensesOfDevice(const QString& name) const
    {
        for (const UserDevice* d : prefs->DeviceList)
            if (d && d->DisplayName == name)
                return d->Cameras.size() == 1 ? namesOf(d->Cameras[0]->LensCalibrations) : QStringList{"<no camera>"};
        return {"<no device " + name + ">"};
    }
    QStringList throughCameraSettingsIO(const QString& name, const QJsonObject& file,
                                        const std::function<bool(CameraSettingsIODialog&, std::shared_ptr<UserDeviceCamera>)>& import)
    {
        answers = {path(name)};
        writeTestFile(answers.first(), jsonBytes(file));
        auto camera = std::make_shared<UserDeviceCamera>();
        CameraSettingsIODialog io(*window, window.get());
        import(io, camera);
        return namesOf(camera->LensCalibrations);
    }
    // The dock's import: the new camera's lenses, read while its wizard is open.
    QStringList throughTheDock(const QString& name, const QJsonObject& file)
    {
        writeTestFile(path(name), jsonBytes(file));
        QStringList names{"<no wizard>"};
        whileModal<NewCameraWizard>([&] { dock().importCameraFile(path(name)); },
                                    [&](NewCameraWizard& wizard) {
                                        names = namesOf(dock().cameraPanels().last()->cameraRecord()->LensCalibrations);
                                        wizard.reject();
                                    },
                                    waitMs);
        return names;
    }
    QStringList throughABundle(const QString& name, bool impossible)
    {
        const QString file = path(name + ".qvzip");
        const QString entry = QStringLiteral("ROADS00001.qvdev");
        ZipWriter zip(file);
        EXPECT_TRUE(zip.addData(entry, jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00001", impossible)}}})));
        const QJsonObject item{{"action", "import-device"}, {"name", name}, {"group", "Devices"},
                               {"icon", "protocol:GRBL"}, {"filename", entry}, {"source", entry}};
        const QJsonObject manifest{{"version", QJsonObject{{"Bundle", bundle::formatVersion}, {"Corvane", "1.6.0"}}},
                                   {"manifest", QJsonArray{item}}, {"guid", "RoadsBndle"}};
        EXPECT_TRUE(zip.addData(bundle::manifestEntryName, jsonBytes({{"CorvaneSoftware", manifest}})));
        EXPECT_TRUE(zip.close());
        answers = {file};
        onNextModalDialog<BundleImportDialog>(
            [](BundleImportDialog& dialog) { dialog.findChild<QPushButton*>("pbImport")->click(); });
        importPreferencesOrBundle(*window, window.get());
        return lensesOfDevice(name);
    }
    QStringList throughTheSharedFile(bool impossible)
    {
        if (!driver && !connectVexlar2(*device, fake, serial, driver))
            return {"<no controller>"};
        usb->LensCalibrations.clear();
        usb->json.insert("CameraSharedFile", "lensdata.txt");
        fake.putFile(sharedPath, jsonBytes(olderLensFile(impossible)));
        MessageCapture log;
        panel(0)->DeviceReady();
        const bool loaded = QTest::qWaitFor(
            [&] { return log.messages().contains("shared file load success: " + QString::fromLatin1(sharedPath)); },
            waitMs);
        return loaded ? namesOf(usb->LensCalibrations) : QStringList{"<not loaded>"};
    }
    QStringList throughABackup(const QString& name, bool impossible)
    {
        const PrefsBackupHandler handler;
        for (const QFileInfo& earlier : handler.backups())
            QFile::remove(earlier.absoluteFilePath());
        writeTestFile(handler.backupPathFor(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
                      jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00002", impossible)}}}));
        onNextModalDialog<BackupBrowser>([](BackupBrowser& browser) {
            for (QAbstractButton* button : browser.findChild<QDialogButtonBox*>("buttonBox")->buttons())
                if (button->text() == "Load")
                    button->click();
        });
        form().actionLoad_Prefs_Backup->trigger();
        return lensesOfDevice(name);
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GCode_Base> driver;
    QStringList answers;
};

} // namespace

TEST_F(CalibrationRoads, ALensThatCannotBeIsRefusedOnEveryRoadItComesInBy)
{
    const struct Road {
        const char* road;
        QStringList answers; // the message boxes' buttons, in turn (then OK)
        QString lens;        // the name the lens has once in, and in the refusal
        std::function<QStringList(const QString& name, bool impossible)> bring;
    } roads[] = {
        {"the camera's Import Camera Settings", {}, "Lens",
         [this](const QString& name, bool impossible) {
             return throughCameraSettingsIO(name + ".qvcm",
                                            cameraWithLenses("Bed Camera", {lensRecord(impossible)}),
                                            [](CameraSettingsIODialog& io, auto camera) {
                                                return io.importCameraSettings(camera);
                                            });
         }},
        {"the camera's Import Lens Calibration of an older single-lens file", {"Yes"}, "older",
         [this](const QString&, bool impossible) {
             return throughCameraSettingsIO("older.qvcm", olderLensFile(impossible),
                                            [](CameraSettingsIODialog& io, auto camera) {
                                                return io.importLensCalibration(camera, QSize(1280, 960));
                                            });
         }},
        {"the cameras dock's Import Camera", {}, "Lens",
         [this](const QString& name, bool impossible) {
             QJsonObject file = cameraWithLenses("Imported Bed", {lensRecord(impossible)});
             file.insert("CameraType", "http");
             file.insert("CameraURL", "http://127.0.0.1:9/video");
             return throughTheDock(name + ".qvcm", file);
         }},
        {"the cameras dock's Import Camera of an older single-lens file", {}, "Imported Calibration 1",
         [this](const QString& name, bool impossible) { return throughTheDock(name + ".qvcm", olderLensFile(impossible)); }},
        // Before the roads that make another device current.
        {"the controller's shared camera file", {}, "Imported Calibration 1",
         [this](const QString&, bool impossible) { return throughTheSharedFile(impossible); }},
        {"a device profile dropped on the window", {}, "Lens",
         [this](const QString& name, bool impossible) {
             writeTestFile(path(name + ".qvdev"),
                           jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00003", impossible)}}}));
             window->projectFiles().openByFileType({path(name + ".qvdev")}, {});
             return lensesOfDevice(name);
         }},
        {"a settings bundle through File > Import Preferences", {}, "Lens",
         [this](const QString& name, bool impossible) { return throughABundle(name, impossible); }},
        // These two replace the preferences, the fixture's machine with them: last.
        {"File > Import Preferences", {"Yes"}, "Lens",
         [this](const QString& name, bool impossible) {
             answers = {path(name + ".qvprefs")};
             writeTestFile(answers.first(),
                           jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00004", impossible)}}}));
             importPreferencesOrBundle(*window, window.get());
             return lensesOfDevice(name);
         }},
        {"Load Preferences Backup", {}, "Lens",
         [this](const QString& name, bool impossible) { return throughABackup(name, impossible); }},
    };
    const QString refusal = QStringLiteral("These lens calibrations were not imported");
    int run = 0;
    for (const Road& road : roads) {
        for (const bool impossible : {false, true}) {
            SCOPED_TRACE(testing::Message() << road.road << (impossible ? ": the impossible lens" : ": an ordinary lens"));
            const QString name = QStringLiteral("Roads %1").arg(++run);
            CameraMessageBoxes boxes(road.answers);
            const QStringList kept = road.bring(name, impossible);
            QStringList told;
            for (const QString& shown : boxes.shown)
                if (shown.contains(refusal))
                    told << shown;
            if (impossible) {
                EXPECT_TRUE(kept.isEmpty()) << kept.join(", ").toStdString();
                EXPECT_EQ(told.size(), 1) << boxes.shown.join("\n---\n").toStdString();
                const QString words = road.lens + ": " + lensRefusalText(LensRefusal::FocalLength);
                EXPECT_TRUE(!told.isEmpty() && told[0].contains(words)) << told.join("\n---\n").toStdString();
            } else {
                EXPECT_EQ(kept, QStringList{road.lens});
                EXPECT_TRUE(told.isEmpty()) << told.join("\n---\n").toStdString();
            }
        }
    }
}
