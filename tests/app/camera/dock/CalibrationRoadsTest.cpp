// Every road a lens calibration or an alignment comes into the program by,
// driven as a user drives it on the main window: each judges the lens as the
// calibration wizard judges a fit and the alignment as this version reads it,
// so that a lens that cannot be (negative focal lengths) or an alignment
// without a picture size is left out and the user told why, and an ordinary
// lens and alignment come in without a word.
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

#include "device/AlignmentRecordCheck.h"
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

// What a road brings: an ordinary lens and alignment, or one of them refused.
enum class Brought { Ordinary, ImpossibleLens, SizelessAlignment };

std::shared_ptr<UserDeviceCameraCalibration> lensRecord(Brought brought)
{
    return brought == Brought::ImpossibleLens ? negativeFocalLensRecord(QStringLiteral("Lens"))
                                              : ordinaryLensRecord(QStringLiteral("Lens"));
}

// The camera's alignment "Bed", made at 1280 x 960, or with its size lost.
QJsonObject alignmentObject(Brought brought)
{
    return {{"AlignmentName", "Bed"},
            {"MountType", "over"},
            {"ImageProjection", QJsonArray{0.3, 0, 0, 0, -0.3, 0, 10, 290, 1}},
            {"ImageDPM", 3333.0},
            {"ImageSizeX", brought == Brought::SizelessAlignment ? 0 : 1280},
            {"ImageSizeY", 960}};
}

// A camera settings object holding the lens and the alignment.
QJsonObject cameraWith(const QString& displayName, Brought brought)
{
    QJsonObject camera = cameraWithLenses(displayName, {lensRecord(brought)});
    camera.insert("ImageAlignments", QJsonArray{alignmentObject(brought)});
    return camera;
}

// The same lens in the older single-lens layout (lens matrices, no name).
QJsonObject olderLensFile(Brought brought)
{
    const double focal = brought == Brought::ImpossibleLens ? -11834.0 : 1000.0;
    return {{"cameraMatrix", QJsonArray{focal, 0.0, 0.0, 0.0, focal * 1.004, 0.0, 645.0, 478.0, 1.0}},
            {"distortionMatrix", QJsonArray{-0.28, 0.09, 0.001, -0.0005, 0.0}},
            {"cameraIsFisheye", false},
            {"cameraSizeX", 1280},
            {"cameraSizeY", 960}};
}

// A device record whose camera holds the lens and the alignment.
QJsonObject deviceWithLens(const QString& name, const QString& guid, Brought brought)
{
    return {{"Name", "No Machine"}, {"Type", "None"}, {"DisplayName", name}, {"GUID", guid}, {"Width", 300},
            {"Height", 200},
            {"Settings", QJsonObject{{"Cameras", QJsonArray{cameraWith("Bed Camera", brought)}}}}};
}

// The names of the lenses and alignments a camera holds once a road brought them in.
struct Kept {
    QStringList lenses;
    QStringList alignments;
};

Kept keptBy(const UserDeviceCamera& camera)
{
    Kept kept;
    for (const auto& lens : camera.LensCalibrations)
        kept.lenses << lens->name;
    for (const auto& alignment : camera.ImageAlignments)
        kept.alignments << alignment->AlignmentName;
    return kept;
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

    // What the camera of the device of that name holds; a line that says so
    // when there is none.
    Kept keptByDevice(const QString& name) const
    {
        for (const UserDevice* d : prefs->DeviceList)
            if (d && d->DisplayName == name)
                return d->Cameras.size() == 1 ? keptBy(*d->Cameras[0]) : Kept{{"<no camera>"}, {}};
        return {{"<no device " + name + ">"}, {}};
    }
    Kept throughCameraSettingsIO(const QString& name, const QJsonObject& file,
                                 const std::function<bool(CameraSettingsIODialog&, std::shared_ptr<UserDeviceCamera>)>& import)
    {
        answers = {path(name)};
        writeTestFile(answers.first(), jsonBytes(file));
        auto camera = std::make_shared<UserDeviceCamera>();
        CameraSettingsIODialog io(*window, window.get());
        import(io, camera);
        return keptBy(*camera);
    }
    // The dock's import: the new camera's records, read while its wizard is open.
    Kept throughTheDock(const QString& name, const QJsonObject& file)
    {
        writeTestFile(path(name), jsonBytes(file));
        Kept kept{{"<no wizard>"}, {}};
        whileModal<NewCameraWizard>([&] { dock().importCameraFile(path(name)); },
                                    [&](NewCameraWizard& wizard) {
                                        kept = keptBy(*dock().cameraPanels().last()->cameraRecord());
                                        wizard.reject();
                                    },
                                    waitMs);
        return kept;
    }
    Kept throughABundle(const QString& name, Brought brought)
    {
        const QString file = path(name + ".qvzip");
        const QString entry = QStringLiteral("ROADS00001.qvdev");
        ZipWriter zip(file);
        EXPECT_TRUE(zip.addData(entry, jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00001", brought)}}})));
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
        return keptByDevice(name);
    }
    Kept throughTheSharedFile(Brought brought)
    {
        if (!driver && !connectVexlar2(*device, fake, serial, driver))
            return {{"<no controller>"}, {}};
        usb->LensCalibrations.clear();
        usb->json.insert("CameraSharedFile", "lensdata.txt");
        fake.putFile(sharedPath, jsonBytes(olderLensFile(brought)));
        MessageCapture log;
        panel(0)->DeviceReady();
        const bool loaded = QTest::qWaitFor(
            [&] { return log.messages().contains("shared file load success: " + QString::fromLatin1(sharedPath)); },
            waitMs);
        return loaded ? Kept{keptBy(*usb).lenses, {}} : Kept{{"<not loaded>"}, {}};
    }
    Kept throughABackup(const QString& name, Brought brought)
    {
        const PrefsBackupHandler handler;
        for (const QFileInfo& earlier : handler.backups())
            QFile::remove(earlier.absoluteFilePath());
        writeTestFile(handler.backupPathFor(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
                      jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00002", brought)}}}));
        onNextModalDialog<BackupBrowser>([](BackupBrowser& browser) {
            for (QAbstractButton* button : browser.findChild<QDialogButtonBox*>("buttonBox")->buttons())
                if (button->text() == "Load")
                    button->click();
        });
        form().actionLoad_Prefs_Backup->trigger();
        return keptByDevice(name);
    }

    FakeGcodeController fake;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GCode_Base> driver;
    QStringList answers;
};

} // namespace

TEST_F(CalibrationRoads, ALensThatCannotBeOrAnAlignmentWithoutASizeIsRefusedOnEveryRoadItComesInBy)
{
    const struct Road {
        const char* road;
        QStringList answers; // the message boxes' buttons, in turn (then OK)
        QString lens;        // the name the lens has once in, and in the refusal
        bool alignments;     // the road brings alignments too
        std::function<Kept(const QString& name, Brought brought)> bring;
    } roads[] = {
        {"the camera's Import Camera Settings", {}, "Lens", true,
         [this](const QString& name, Brought brought) {
             return throughCameraSettingsIO(name + ".qvcm", cameraWith("Bed Camera", brought),
                                            [](CameraSettingsIODialog& io, auto camera) {
                                                return io.importCameraSettings(camera);
                                            });
         }},
        {"the camera's Import Workspace Alignment", {}, "", true,
         [this](const QString& name, Brought brought) {
             return throughCameraSettingsIO(name + ".qvcm", alignmentObject(brought),
                                            [](CameraSettingsIODialog& io, auto camera) {
                                                return io.importWorkspaceAlignment(camera, QSize(1280, 960));
                                            });
         }},
        {"the camera's Import Lens Calibration of an older single-lens file", {"Yes"}, "older", false,
         [this](const QString&, Brought brought) {
             return throughCameraSettingsIO("older.qvcm", olderLensFile(brought),
                                            [](CameraSettingsIODialog& io, auto camera) {
                                                return io.importLensCalibration(camera, QSize(1280, 960));
                                            });
         }},
        {"the cameras dock's Import Camera", {}, "Lens", true,
         [this](const QString& name, Brought brought) {
             QJsonObject file = cameraWith("Imported Bed", brought);
             file.insert("CameraType", "http");
             file.insert("CameraURL", "http://127.0.0.1:9/video");
             return throughTheDock(name + ".qvcm", file);
         }},
        {"the cameras dock's Import Camera of an older single-lens file", {}, "Imported Calibration 1", false,
         [this](const QString& name, Brought brought) { return throughTheDock(name + ".qvcm", olderLensFile(brought)); }},
        // Before the roads that make another device current.
        {"the controller's shared camera file", {}, "Imported Calibration 1", false,
         [this](const QString&, Brought brought) { return throughTheSharedFile(brought); }},
        {"a device profile dropped on the window", {}, "Lens", true,
         [this](const QString& name, Brought brought) {
             writeTestFile(path(name + ".qvdev"),
                           jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00003", brought)}}}));
             window->projectFiles().openByFileType({path(name + ".qvdev")}, {});
             return keptByDevice(name);
         }},
        {"a settings bundle through File > Import Preferences", {}, "Lens", true,
         [this](const QString& name, Brought brought) { return throughABundle(name, brought); }},
        // These two replace the preferences, the fixture's machine with them: last.
        {"File > Import Preferences", {"Yes"}, "Lens", true,
         [this](const QString& name, Brought brought) {
             answers = {path(name + ".qvprefs")};
             writeTestFile(answers.first(),
                           jsonBytes({{"DeviceList", QJsonArray{deviceWithLens(name, "ROADS00004", brought)}}}));
             importPreferencesOrBundle(*window, window.get());
             return keptByDevice(name);
         }},
        {"Load Preferences Backup", {}, "Lens", true,
         [this](const QString& name, Brought brought) { return throughABackup(name, brought); }},
    };
    const QString lensRefusal = QStringLiteral("These lens calibrations were not imported");
    const QString alignmentRefusal = QStringLiteral("These camera alignments were not imported");
    int run = 0;
    for (const Road& road : roads) {
        for (const Brought brought : {Brought::Ordinary, Brought::ImpossibleLens, Brought::SizelessAlignment}) {
            const bool lensRoad = !road.lens.isEmpty();
            if ((brought == Brought::SizelessAlignment && !road.alignments)
                || (brought == Brought::ImpossibleLens && !lensRoad))
                continue;
            SCOPED_TRACE(testing::Message() << road.road
                                            << (brought == Brought::Ordinary         ? ": an ordinary lens and alignment"
                                                : brought == Brought::ImpossibleLens ? ": the impossible lens"
                                                                                     : ": an alignment without a size"));
            const QString name = QStringLiteral("Roads %1").arg(++run);
            CameraMessageBoxes boxes(road.answers);
            const Kept kept = road.bring(name, brought);
            QStringList told;
            for (const QString& shown : boxes.shown)
                if (shown.contains(lensRefusal) || shown.contains(alignmentRefusal))
                    told << shown;
            const QStringList lenses = lensRoad ? QStringList{road.lens} : QStringList{};
            const QStringList alignments = road.alignments ? QStringList{"Bed"} : QStringList{};
            if (brought == Brought::Ordinary) {
                EXPECT_EQ(kept.lenses, lenses);
                EXPECT_EQ(kept.alignments, alignments);
                EXPECT_TRUE(told.isEmpty()) << told.join("\n---\n").toStdString();
                continue;
            }
            const bool lens = brought == Brought::ImpossibleLens;
            EXPECT_EQ(kept.lenses, lens ? QStringList{} : lenses);
            EXPECT_EQ(kept.alignments, lens ? alignments : QStringList{});
            EXPECT_EQ(told.size(), 1) << boxes.shown.join("\n---\n").toStdString();
            const QString words = lens ? road.lens + ": " + lensRefusalText(LensRefusal::FocalLength)
                                       : "Bed: " + alignmentRefusalText(AlignmentRefusal::NoPictureSize);
            EXPECT_TRUE(!told.isEmpty() && told[0].contains(lens ? lensRefusal : alignmentRefusal)
                        && told[0].contains(words))
                << told.join("\n---\n").toStdString();
        }
    }
}
