#include "app/camera/CameraMessageBoxes.h"
#include "app/context/FakeAppContext.h"

#include "camera/CameraSettingsIODialog.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "DebianTool.h"
#include "FullDiskCheck.h"
#include "MessageCapture.h"

#include "base/SecretStore.h"
#include "device/CameraTypes.h"
#include "device/LensAcceptance.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include "FakeMjpegCamera.h"
#include "HttpCameraRig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<UserDeviceCameraCalibration> calibration(const QString& name, double cx, double cy)
{
    auto c = std::make_shared<UserDeviceCameraCalibration>();
    c->setCalibrationName(name);
    c->setCameraName(u"USB Camera"_s);
    c->setCameraSize(QSize(2592, 1944));
    // Column by column: cx and cy are the 7th and 8th numbers (near the
    // middle of the picture: an import refuses a lens that cannot be).
    c->setCameraMatrix({1800.5, 0.0, 0.0, 0.0, 1801.25, 0.0, cx, cy, 1.0});
    c->setDistortionMatrix({-0.2, 0.05, 0.001, -0.002, 0.0});
    c->setIsFisheye(false);
    c->updateValid();
    return c;
}

std::shared_ptr<UserDeviceCameraAlignment> alignment(const QString& name, double x)
{
    auto a = std::make_shared<UserDeviceCameraAlignment>();
    a->json = QJsonObject{{"ImageProjection", QJsonArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, x, 7.5, 1.0}},
                          {"ImageSizeX", 2592}, {"ImageSizeY", 1944}, {"ImageDPM", 5000}};
    a->setAlignmentName(name);
    a->setCalibrationName(u"Lens A"_s);
    a->setMountType(MountOverhead);
    a->setMaterialHeight(3.5);
    a->setAlignmentFeatures({{u"WORKSPACE:CENTER"_s, {QPointF(x, 200.25)}}});
    a->setDetectedFeatures({{u"APRILTAG_36h11:4"_s, {QPointF(1, 2), QPointF(3.5, 4), QPointF(5, 6), QPointF(7, 8)}}});
    readCameraAlignmentJson(*a, a->json);
    return a;
}

std::shared_ptr<UserDeviceCamera> usbCamera()
{
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraUsb);
    camera->setMountType(MountOverhead);
    camera->setDisplayName(u"Bed Camera"_s);
    camera->setLastCamera(u"usb-0:3"_s, u"USB Camera"_s);
    return camera;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray jsonBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// A camera record and the I/O object over a test context, the file dialog
// answered with chosenFile (cancelled while it is empty).
class CameraSettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        context.prefsRecord = &prefs;
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            if (chosenFile.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{chosenFile}, 0};
        });
    }
    void TearDown() override { setFileDialogRunner({}); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The exported file as jq reads it back.
    QJsonObject exported(const std::shared_ptr<UserDeviceCamera>& camera, const QString& name)
    {
        chosenFile = path(name);
        CameraSettingsIODialog io(context, &context.parent);
        EXPECT_TRUE(io.exportCameraSettings(camera));
        const DebianToolRun jq = runDebianTool(u"jq"_s, {u"-c"_s, u"."_s, io.lastFilePath()});
        EXPECT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
        return QJsonDocument::fromJson(jq.output).object();
    }

    QTemporaryDir folder;
    Preferences prefs;
    FakeAppContext context{SessionState::Own};
    QString chosenFile;
    QList<FileDialogRequest> requests;
};

TEST(CameraSettingsFileNames, KindsAndSuffixes)
{
    const struct {
        QJsonObject object;
        CameraFileKind kind;
    } kinds[] = {
        {{{"CameraType", "uvc"}}, CameraFileKind::CameraSettings},
        {{{"LensCalibrations", QJsonArray()}, {"ImageProjection", QJsonArray()}}, CameraFileKind::CameraSettings},
        {{{"cameraMatrix", 1}, {"distortionMatrix", 1}}, CameraFileKind::LensCalibration},
        {{{"CameraMatrix", 1}, {"DistortionMatrix", 1}, {"ImageProjection", 1}}, CameraFileKind::LensCalibration},
        {{{"CameraMatrix", 1}, {"distortionMatrix", 1}}, CameraFileKind::None},
        {{{"ImageProjection", 1}}, CameraFileKind::Alignment},
        {{{"inversePerspective", 1}, {"mapScale", 1}}, CameraFileKind::None},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(classifyCameraJson(c.object), c.kind) << jsonBytes(c.object).toStdString();

    EXPECT_EQ(withCameraFileSuffix(u"/x/a.QVCM"_s), u"/x/a.QVCM"_s);
    EXPECT_EQ(withCameraFileSuffix(u"/x/a.qvcm"_s), u"/x/a.qvcm"_s);
    EXPECT_EQ(withCameraFileSuffix(u"/x/a"_s), u"/x/a.qvcm"_s);
    EXPECT_EQ(withCameraFileSuffix(u"/x/a.qvcm.bak"_s), u"/x/a.qvcm.bak.qvcm"_s);
}

TEST(CameraSettingsFileNames, NamesDecideDuplicates)
{
    QList<std::shared_ptr<UserDeviceCameraCalibration>> calibrations{calibration(u"Lens"_s, 1291, 971)};
    EXPECT_FALSE(addCalibrationIfNew(calibrations, calibration(u"Lens"_s, 1293, 973)));
    EXPECT_TRUE(addCalibrationIfNew(calibrations, calibration(u"lens"_s, 1293, 973)));
    EXPECT_FALSE(addCalibrationIfNew(calibrations, nullptr));
    ASSERT_EQ(calibrations.size(), 2);
    EXPECT_EQ(calibrations[0]->cameraMatrix[6], 1291.0) << "the existing entry is kept";
    QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments{alignment(u"Bed"_s, 1)};
    EXPECT_FALSE(addAlignmentIfNew(alignments, alignment(u"Bed"_s, 2)));
    EXPECT_TRUE(addAlignmentIfNew(alignments, alignment(u"Bed "_s, 2)));
}

TEST_F(CameraSettingsFiles, ExportWritesTheRecordsKeys)
{
    if (const QString missing = debianToolMissing(u"jq"_s); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    auto vendor = usbCamera();
    vendor->setCameraType(CameraVendor);
    vendor->json.insert("CameraURL"_L1, u"http://10.0.0.9/stream"_s);
    const QJsonObject vendorFile = exported(vendor, u"vendor.qvcm"_s);
    EXPECT_EQ(vendorFile.value("CameraType"_L1), u"http"_s);
    EXPECT_FALSE(vendorFile.contains("CameraURL"_L1));

    auto plain = usbCamera();
    const QJsonObject plainFile = exported(plain, u"plain.qvcm"_s);
    for (const char* key : {"CaptureResolution", "CaptureFormat", "CaptureFPS", "PreviewFPS", "ScanZ",
                            "SelectedCalibrationName", "SelectedAlignmentName", "GUID", "AlignmentLayout"})
        EXPECT_FALSE(plainFile.contains(QLatin1String(key))) << key;
    EXPECT_EQ(plainFile.value("CameraType"_L1), u"uvc"_s);
    EXPECT_EQ(plainFile.value("MountType"_L1), u"over"_s);
    EXPECT_EQ(plainFile.value("LensCalibrations"_L1), QJsonArray());
    EXPECT_EQ(plainFile.value("ImageAlignments"_L1), QJsonArray());

    auto lens = usbCamera();
    auto preset = calibration(u"Lens A"_s, 1295.05, 961.29);
    preset->savedControls.insert(3, {0, false, true});
    preset->savedControls.insert(1, {-6, true, false});
    lens->addCalibration(preset);
    const QJsonObject stored = exported(lens, u"lens"_s).value("LensCalibrations"_L1).toArray().at(0).toObject();
    const QJsonArray matrix = stored.value("CameraMatrix"_L1).toArray();
    ASSERT_EQ(matrix.size(), 9);
    EXPECT_EQ(matrix.at(6).toDouble(), 1295.05);
    EXPECT_EQ(matrix.at(7).toDouble(), 961.29);
    EXPECT_EQ(stored.value("SavedCameraControls"_L1),
              (QJsonArray{QJsonObject{{"id", 1}, {"value", -6}, {"auto", false}}, QJsonObject{{"id", 3}, {"auto", true}}}));
    EXPECT_TRUE(QFile::exists(path(u"lens.qvcm"_s))) << "a name without the suffix gets it";

    auto network = usbCamera();
    network->setCameraType(CameraHttp);
    network->json.insert("CameraURL"_L1, u"http://cam:secret@10.0.0.5:8091/?action=stream"_s);
    MessageCapture exportMessages;
    EXPECT_EQ(exported(network, u"a.QVCM"_s).value("CameraURL"_L1), u"http://10.0.0.5:8091/?action=stream"_s);
    EXPECT_FALSE(fileBytes(path(u"a.QVCM"_s)).contains("secret"));
    EXPECT_FALSE(QFile::exists(path(u"a.QVCM.qvcm"_s)));
    EXPECT_EQ(network->json.value("CameraURL"_L1), u"http://cam:secret@10.0.0.5:8091/?action=stream"_s)
        << "the record keeps its login";
    for (const QString& message : exportMessages.messages())
        EXPECT_FALSE(message.contains(u"secret"_s)) << message.toStdString();

    auto aligned = usbCamera();
    auto bed = alignment(u"Bed"_s, 12.34567);
    aligned->ImageAlignments.append(bed);
    aligned->setSelectedAlignmentName(u"Bed"_s);
    const QJsonObject alignedFile = exported(aligned, u"aligned.qvcm"_s);
    EXPECT_EQ(alignedFile.value("SelectedAlignmentName"_L1), u"Bed"_s);
    EXPECT_EQ(alignedFile.value("ImageAlignments"_L1).toArray().at(0).toObject().value("AlignmentFeatures"_L1)
                  .toObject().value("WORKSPACE:CENTER"_L1),
              u"12.346,200.25"_s);
    EXPECT_EQ(prefs.LastExportPath, QFileInfo(folder.path()).absoluteFilePath());
}

TEST_F(CameraSettingsFiles, ExportSuggestsTheCameraName)
{
    prefs.LastExportPath = path(u"exports"_s);
    auto camera = usbCamera();
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_FALSE(io.exportCameraSettings(camera));
    EXPECT_TRUE(io.cancelled());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, u"Export Camera Settings"_s);
    EXPECT_EQ(requests[0].startFolder, path(u"exports/Bed Camera.qvcm"_s));
    camera->setDisplayName(QString());
    EXPECT_FALSE(io.exportCameraSettings(camera));
    EXPECT_EQ(requests.last().defaultName, u"camera.qvcm"_s);
    EXPECT_FALSE(io.exportCameraSettings(nullptr));
    EXPECT_FALSE(io.cancelled()) << "a null record asks nothing";
    EXPECT_EQ(requests.size(), 2);
}

TEST_F(CameraSettingsFiles, FailedExportKeepsTheOldFile)
{
    // A folder that cannot be made: its parent is a file (root may write anywhere).
    writeBytes(path(u"blocker"_s), "x");
    chosenFile = path(u"blocker/inside/camera.qvcm"_s);
    auto camera = usbCamera();
    camera->addCalibration(calibration(u"Lens A"_s, 1295.05, 961.29));
    {
        CameraMessageBoxes boxes;
        CameraSettingsIODialog io(context, &context.parent);
        EXPECT_FALSE(io.exportCameraSettings(camera));
        EXPECT_EQ(boxes.shown, QStringList{u"Export Failed | Could not write to file."_s});
        EXPECT_TRUE(io.lastFilePath().isEmpty());
    }

    const QString kept = path(u"kept.qvcm"_s);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(u"kept-copy.qvcm"_s);
    writeBytes(kept, "{\"CameraType\": \"uvc\"}\n");
    ASSERT_TRUE(QFile::copy(kept, copy));
    chosenFile = kept;
    CameraMessageBoxes boxes;
    bool first = true;
    expectFullDiskKeepsFolder(folder.path(), kept, [&] {
        CameraSettingsIODialog io(context, &context.parent);
        const bool written = io.exportCameraSettings(camera);
        if (first && !HasFailure()) {
            const DebianToolRun cmp = runDebianTool(u"cmp"_s, {kept, copy});
            EXPECT_EQ(cmp.exitCode, 0) << cmp.output.toStdString();
        }
        first = false;
        return written;
    });
    EXPECT_EQ(boxes.shown, QStringList{u"Export Failed | Could not write to file."_s});
}

// An overhead alignment as older versions wrote it, without its image size.
QJsonObject olderOverheadAlignment()
{
    return {{"inversePerspective", QJsonArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}}, {"mapScale", 1.25}};
}

QJsonObject olderLens()
{
    return {{"cameraMatrix", QJsonArray{1000.0, 0.0, 0.0, 0.0, 1000.0, 0.0, 640.0, 480.0, 1.0}},
            {"distortionMatrix", QJsonArray{-0.3, 0.1, 0.0, 0.0, 0.0}}};
}

TEST_F(CameraSettingsFiles, UnreadableFilesAreRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"array.qvcm", "[{\"CameraType\": \"uvc\"}]"}, {"broken.qvcm", "{\"CameraType\": \"uvc\""},
                 {"empty.qvcm", ""}, {"object.qvcm", "{}"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        chosenFile = path(QString::fromLatin1(f.name));
        writeBytes(chosenFile, f.bytes);
        auto camera = usbCamera();
        camera->addCalibration(calibration(u"Lens A"_s, 1291, 971));
        CameraMessageBoxes boxes;
        CameraSettingsIODialog io(context, &context.parent);
        EXPECT_FALSE(io.importCameraSettings(camera));
        EXPECT_FALSE(io.importLensCalibration(camera, QSize(1280, 960)));
        EXPECT_FALSE(io.importWorkspaceAlignment(camera, QSize(1280, 960)));
        EXPECT_EQ(boxes.shown, QStringList(3, u"Import Failed | Could not read file or file is empty."_s));
        EXPECT_EQ(camera->LensCalibrations.size(), 1);
        EXPECT_FALSE(io.cancelled());
        EXPECT_TRUE(prefs.LastImportPath.isEmpty());
    }
    chosenFile = path(u"missing.qvcm"_s);
    CameraMessageBoxes boxes;
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_FALSE(io.importCameraSettings(usbCamera()));
    EXPECT_EQ(boxes.shown, QStringList{u"Import Failed | Could not read file or file is empty."_s});
}

TEST_F(CameraSettingsFiles, AlignmentImportSkipsNamesPresent)
{
    auto camera = usbCamera();
    camera->ImageAlignments.append(alignment(u"Bed"_s, 1));
    chosenFile = path(u"current.qvcm"_s);
    writeBytes(chosenFile, jsonBytes({{"CameraType", "uvc"}, {"ImageAlignments", QJsonArray{alignment(u"Bed"_s, 9)->json}}}));
    CameraMessageBoxes boxes({u"Yes"_s, u"Yes"_s});
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_TRUE(io.importWorkspaceAlignment(camera, QSize()));
    EXPECT_EQ(io.alignmentsImported(), 1) << "a skipped entry counts in a current file";
    ASSERT_EQ(camera->ImageAlignments.size(), 1);
    EXPECT_EQ(camera->ImageAlignments[0]->imageProjection().value(6), 1.0);
    EXPECT_EQ(io.lastFilePath(), chosenFile);
    EXPECT_EQ(prefs.LastImportPath, QFileInfo(folder.path()).absoluteFilePath());

    chosenFile = path(u"older.qvcm"_s);
    writeBytes(chosenFile, jsonBytes(olderOverheadAlignment()));
    EXPECT_TRUE(io.importWorkspaceAlignment(camera, QSize(1280, 960)));
    EXPECT_EQ(camera->ImageAlignments.size(), 2);
    EXPECT_EQ(camera->ImageAlignments[1]->imageWidth(), 1280) << "the live size completes the file";
    EXPECT_FALSE(io.importWorkspaceAlignment(camera, QSize(1280, 960))) << "the same older alignment again";
    EXPECT_EQ(io.alignmentsImported(), 0);
    EXPECT_EQ(camera->ImageAlignments.size(), 2);
    const QString question = u"Older Camera Settings File | \"older.qvcm\" is in an older Corvane camera format.\n\n"
                             "Migrate it to the current format and import?"_s;
    EXPECT_EQ(boxes.shown, (QStringList{question, question})) << "no message for the skipped one";
}

TEST_F(CameraSettingsFiles, OlderFilesAskBeforeConverting)
{
    const struct {
        const char* name;
        QJsonObject file;
        bool lens;
    } cases[] = {{"overhead.qvcm", olderOverheadAlignment(), false}, {"lens.qvcm", olderLens(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosenFile = path(QString::fromLatin1(c.name));
        writeBytes(chosenFile, jsonBytes(c.file));
        auto camera = usbCamera();
        camera->addCalibration(calibration(u"Lens A"_s, 1291, 971));
        CameraMessageBoxes boxes({u"No"_s, u"Yes"_s});
        CameraSettingsIODialog io(context, &context.parent);
        const auto run = [&] {
            return c.lens ? io.importLensCalibration(camera, QSize(1280, 960))
                          : io.importWorkspaceAlignment(camera, QSize(1280, 960));
        };
        EXPECT_FALSE(run());
        EXPECT_TRUE(io.cancelled());
        EXPECT_EQ(camera->LensCalibrations.size(), 1);
        EXPECT_TRUE(camera->ImageAlignments.isEmpty());
        EXPECT_TRUE(run());
        EXPECT_FALSE(io.cancelled());
        EXPECT_EQ(boxes.shown.size(), 2);
        EXPECT_TRUE(boxes.shown.value(1).startsWith(u"Older Camera Settings File | "_s));
        if (c.lens) {
            ASSERT_EQ(camera->LensCalibrations.size(), 1);
            EXPECT_EQ(camera->LensCalibrations[0]->name, u"lens"_s) << "named after the file";
            EXPECT_EQ(camera->LensCalibrations[0]->width, 1280);
        } else {
            EXPECT_EQ(camera->ImageAlignments.size(), 1);
        }
    }
}

TEST_F(CameraSettingsFiles, LensImportReplacesOnlyWithWhatTheFileGave)
{
    auto camera = usbCamera();
    camera->addCalibration(calibration(u"Lens A"_s, 1291, 971));
    camera->addCalibration(calibration(u"Lens B"_s, 1293, 973));
    camera->setSelectedCalibrationName(u"Lens C"_s);
    CameraMessageBoxes boxes;
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_FALSE(io.importLensCalibration(camera, QSize(1280, 960)));
    EXPECT_TRUE(io.cancelled());
    EXPECT_EQ(camera->LensCalibrations.size(), 2) << "a cancelled import keeps the calibrations";

    chosenFile = path(u"alignments.qvcm"_s);
    writeBytes(chosenFile, jsonBytes({{"CameraType", "uvc"}, {"ImageAlignments", QJsonArray{alignment(u"Bed"_s, 1)->json}}}));
    EXPECT_FALSE(io.importLensCalibration(camera, QSize(1280, 960)));
    EXPECT_EQ(boxes.shown, QStringList{u"Import Failed | No valid lens calibration data found in file."_s});
    EXPECT_EQ(camera->LensCalibrations.size(), 2) << "a file without calibrations keeps them";

    chosenFile = path(u"lens.front.qvcm"_s);
    QJsonObject single;
    writeLensCalibrationJson(*calibration(QString(), 1295, 975), single);
    single.remove("CalibrationName"_L1);
    writeBytes(chosenFile, jsonBytes(single));
    EXPECT_TRUE(io.importLensCalibration(camera, QSize(1280, 960)));
    ASSERT_EQ(camera->LensCalibrations.size(), 1);
    EXPECT_EQ(camera->LensCalibrations[0]->name, u"lens.front"_s);

    chosenFile = path(u"two.qvcm"_s);
    writeBytes(chosenFile, jsonBytes({{"LensCalibrations", QJsonArray{single, calibration(u"Lens C"_s, 1297, 977)->json,
                                                                      calibration(u"Lens C"_s, 1299, 979)->json}}}));
    EXPECT_TRUE(io.importLensCalibration(camera, QSize()));
    EXPECT_EQ(io.calibrationsImported(), 3);
    ASSERT_EQ(camera->LensCalibrations.size(), 2) << "names are compared among the file's";
    EXPECT_EQ(camera->LensCalibrations[0]->name, QString()) << "names in a settings file are taken as they are";
    EXPECT_EQ(camera->LensCalibrations[1]->cameraMatrix.value(6), 1297.0);
    EXPECT_TRUE(camera->SelectedCalibrationValid);
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(CameraSettingsFiles, CameraSettingsImportTakesItsKeys)
{
    QJsonObject file{{"CameraType", "uvc"}, {"CameraURL", "http://10.0.0.7/stream"}, {"MountType", "head"},
                     {"LastCamera", "usb-0:9"}, {"LastCameraName", "Other Camera"}, {"DisplayName", "Not Taken"},
                     {"CaptureResolution", QJsonArray{640, 480}}, {"CaptureFormat", "MJPG"}, {"CaptureFPS", 15},
                     {"PreviewFPS", 5}, {"ScanZ", 12.5}, {"CameraURLRate", 3},
                     {"LensCalibrations", QJsonArray{calibration(u"Lens A"_s, 1291, 971)->json}},
                     {"SelectedCalibrationName", "Lens A"}};
    chosenFile = path(u"usb.qvcm"_s);
    writeBytes(chosenFile, jsonBytes(file));
    auto camera = usbCamera();
    CameraMessageBoxes boxes;
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_TRUE(io.importCameraSettings(camera));
    EXPECT_FALSE(camera->json.contains("CameraURL"_L1)) << "a USB camera's file names no address";
    EXPECT_FALSE(camera->json.contains("CameraURLRate"_L1));
    EXPECT_EQ(camera->MountType, MountHead);
    EXPECT_EQ(camera->LastCamera, u"usb-0:9"_s);
    EXPECT_EQ(camera->LastCameraName, u"Other Camera"_s);
    EXPECT_EQ(camera->DisplayName, u"Bed Camera"_s);
    EXPECT_FALSE(camera->CaptureResolution);
    EXPECT_FALSE(camera->CaptureFormat);
    EXPECT_EQ(camera->CaptureFPS, 15.0f);
    EXPECT_EQ(camera->PreviewFPS, 5.0f);
    EXPECT_EQ(camera->ScanZ, 12.5f);
    EXPECT_EQ(camera->SelectedCalibrationName, u"Lens A"_s);
    EXPECT_TRUE(camera->SelectedCalibrationValid);

    file.insert("CameraType"_L1, u"http"_s);
    writeBytes(chosenFile, jsonBytes(file));
    EXPECT_TRUE(io.importCameraSettings(camera)) << "a calibration already present still counts";
    EXPECT_EQ(camera->LensCalibrations.size(), 1);
    EXPECT_EQ(camera->json.value("CameraURL"_L1), u"http://10.0.0.7/stream"_s);

    chosenFile = path(u"nothing.qvcm"_s);
    writeBytes(chosenFile, jsonBytes({{"CameraType", "uvc"}, {"MountType", "over"}}));
    EXPECT_FALSE(io.importCameraSettings(camera));
    EXPECT_EQ(boxes.shown, QStringList{u"Import Failed | No valid calibration or alignment data found in file."_s});
}

// A file's lens calibration counted valid for its numbers' counts, but
// describing a lens that cannot be, is not imported: the import says so in
// the calibration wizard's words and keeps what passes.
TEST_F(CameraSettingsFiles, ALensThatCannotBeIsRefusedOnImport)
{
    const auto withMatrix = [](const QString& name, double fx, double fy, QList<double> distortion) {
        auto c = calibration(name, 1296, 972);
        c->setCameraMatrix({fx, 0.0, 0.0, 0.0, fy, 0.0, 1296, 972, 1.0});
        c->setDistortionMatrix(distortion);
        c->updateValid();
        return c;
    };
    const QList<double> ordinary{-0.2, 0.05, 0.001, -0.002, 0.0};
    const struct {
        const char* what;
        std::shared_ptr<UserDeviceCameraCalibration> lens;
        LensRefusal why;
    } cases[] = {
        {"a negative focal length", withMatrix(u"Negative"_s, -11834, -11834, ordinary), LensRefusal::FocalLength},
        {"a focal length of 50,000 px", withMatrix(u"Absurd"_s, 50000, 50000, ordinary), LensRefusal::FocalLength},
        {"distortion that folds the picture", withMatrix(u"Folding"_s, 1800, 1800, {-0.9, 0, 0, 0, 0}),
         LensRefusal::NotOneToOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString words = u"These lens calibrations were not imported: they describe a lens that cannot be, and "
                              u"would distort every picture. Calibrate the lens again.\n"_s
                              + c.lens->name + u": "_s + lensRefusalText(c.why);
        ASSERT_FALSE(lensRefusalText(c.why).isEmpty());
        CameraSettingsIODialog io(context, &context.parent);

        // Beside a calibration that passes: that one is taken, the import says why the other is not.
        chosenFile = path(u"settings.qvcm"_s);
        writeBytes(chosenFile, jsonBytes({{"CameraType", "uvc"},
                                          {"LensCalibrations", QJsonArray{calibration(u"Good"_s, 1291, 971)->json,
                                                                          c.lens->json}}}));
        auto camera = usbCamera();
        {
            CameraMessageBoxes boxes;
            EXPECT_TRUE(io.importCameraSettings(camera));
            EXPECT_EQ(boxes.shown, QStringList{u"Lens Calibration Refused | "_s + words});
        }
        ASSERT_EQ(camera->LensCalibrations.size(), 1);
        EXPECT_EQ(camera->LensCalibrations[0]->name, u"Good"_s);
        EXPECT_EQ(io.calibrationsImported(), 1);

        // Alone, as the lens import's only calibration: the import fails and
        // the camera keeps the one it had.
        chosenFile = path(u"lens.qvcm"_s);
        QJsonObject single;
        writeLensCalibrationJson(*c.lens, single);
        writeBytes(chosenFile, jsonBytes(single));
        {
            CameraMessageBoxes boxes;
            EXPECT_FALSE(io.importLensCalibration(camera, QSize(2592, 1944)));
            EXPECT_EQ(boxes.shown, QStringList{u"Import Failed | "_s + words});
        }
        ASSERT_EQ(camera->LensCalibrations.size(), 1);
        EXPECT_EQ(camera->LensCalibrations[0]->name, u"Good"_s);
    }
}

TEST_F(CameraSettingsFiles, AlignmentWizardFilesReadAsCameraSettings)
{
    auto source = usbCamera();
    source->addCalibration(calibration(u"Lens A"_s, 1291, 971));
    source->ImageAlignments.append(alignment(u"Bed"_s, 3));
    QJsonObject file;
    writeCameraSettingsJson(*source, file);
    file.insert("inversePerspective"_L1, olderOverheadAlignment().value("inversePerspective"_L1));
    file.insert("mapScale"_L1, 1.25);
    chosenFile = path(u"wizard.qvcm"_s);
    writeBytes(chosenFile, jsonBytes(file));

    auto camera = usbCamera();
    CameraMessageBoxes boxes({u"No"_s, u"No"_s});
    CameraSettingsIODialog io(context, &context.parent);
    EXPECT_TRUE(io.importCameraSettings(camera));
    EXPECT_EQ(io.calibrationsImported(), 1);
    EXPECT_EQ(io.alignmentsImported(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(io.importLensCalibration(camera, QSize(1280, 960)));
    EXPECT_FALSE(io.importWorkspaceAlignment(camera, QSize(1280, 960)));
    EXPECT_TRUE(io.cancelled());
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[0].startsWith(u"Older Camera Settings File | "_s));
    EXPECT_EQ(camera->LensCalibrations.size(), 1);
}

TEST_F(CameraSettingsFiles, RoundTripKeepsCalibrationsAndAlignments)
{
    auto source = usbCamera();
    source->setCameraType(CameraHttp);
    source->json.insert("CameraURL"_L1, u"http://10.0.0.5:8091/?action=stream"_s);
    source->setCaptureResolution(QSize(1920, 1080));
    source->setCaptureFormat(u"MJPG"_s);
    source->setCaptureFPS(30.0f);
    source->setPreviewFPS(10.0f);
    source->setScanZ(20.0f);
    source->setMountType(MountHead);
    auto withControls = calibration(u"Lens A"_s, 1295.05, 961.29);
    withControls->savedControls.insert(6, {140, true, false});
    source->addCalibration(withControls);
    source->addCalibration(calibration(u"Lens B"_s, 1280.5, 960.25));
    for (const QString& name : {u"Near"_s, u"Middle"_s, u"Far"_s})
        source->ImageAlignments.append(alignment(name, 10.125 + name.size()));
    source->setSelectedCalibrationName(u"Lens B"_s);
    source->setSelectedAlignmentName(u"Middle"_s);
    chosenFile = path(u"round.qvcm"_s);
    CameraSettingsIODialog io(context, &context.parent);
    ASSERT_TRUE(io.exportCameraSettings(source));

    auto copy = std::make_shared<UserDeviceCamera>();
    ASSERT_TRUE(io.importCameraSettings(copy));
    ASSERT_EQ(copy->LensCalibrations.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto& a = *source->LensCalibrations[i];
        const auto& b = *copy->LensCalibrations[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(QSize(b.width, b.height), QSize(a.width, a.height));
        EXPECT_EQ(b.cameraMatrix, a.cameraMatrix);
        EXPECT_EQ(b.distortion, a.distortion);
        EXPECT_EQ(b.fisheye, a.fisheye);
        EXPECT_EQ(b.valid, a.valid);
        EXPECT_EQ(b.cameraName, a.cameraName);
        EXPECT_EQ(b.savedControls, a.savedControls);
    }
    ASSERT_EQ(copy->ImageAlignments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& a = *source->ImageAlignments[i];
        const auto& b = *copy->ImageAlignments[i];
        EXPECT_EQ(b.AlignmentName, a.AlignmentName);
        EXPECT_EQ(b.CalibrationName, a.CalibrationName);
        EXPECT_EQ(b.MountType, a.MountType);
        EXPECT_EQ(b.MaterialHeight, a.MaterialHeight);
        EXPECT_EQ(b.imageProjection(), a.imageProjection());
        EXPECT_EQ(b.imageDpm(), a.imageDpm());
        EXPECT_EQ(b.AlignmentFeatures, a.AlignmentFeatures);
        EXPECT_EQ(b.DetectedFeatures, a.DetectedFeatures);
        EXPECT_EQ(b.valid, a.valid);
    }
    EXPECT_EQ(copy->MountType, MountHead);
    EXPECT_EQ(copy->LastCamera, source->LastCamera);
    EXPECT_EQ(copy->LastCameraName, source->LastCameraName);
    EXPECT_EQ(copy->json.value("CameraURL"_L1), u"http://10.0.0.5:8091/?action=stream"_s);
    EXPECT_EQ(copy->CaptureFPS, 30.0f);
    EXPECT_EQ(copy->PreviewFPS, 10.0f);
    EXPECT_EQ(copy->ScanZ, 20.0f);
    EXPECT_EQ(copy->SelectedCalibrationName, u"Lens B"_s);
    EXPECT_EQ(copy->SelectedAlignmentName, u"Middle"_s);
    EXPECT_TRUE(copy->SelectedCalibrationValid);
    EXPECT_TRUE(copy->SelectedAlignmentValid);
}

} // namespace

// A camera settings file that points a camera with a stored password at
// another port of the same host: after the import and a restart (the
// preferences written and read back), the camera at that port is offered no
// credential; it refuses, and the camera asks for its password again.
TEST_F(CameraSettingsFiles, AFileNamingAnotherPortGetsNoStoredPassword)
{
    InMemorySecretStore secrets;
    setSecretStore(&secrets);
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { setSecretStore(nullptr); });
    FakeMjpegCamera other;
    other.setStream("/grab", {});
    other.setLogin("admin:s3cret");
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraHttp);
    camera->setGUID(u"CamA"_s);
    QString entered = other.url("/grab").replace(u"http://"_s, u"http://admin:s3cret@"_s);
    entered.replace(u":%1/"_s.arg(other.port()), u":%1/"_s.arg(other.port() == 9 ? 10 : 9));
    camera->json.insert("CameraURL"_L1, entered); // entered for another port of the host
    UserDevice machine;
    machine.Cameras.append(camera);
    Preferences::deviceListToJson({&machine}); // the password goes to the store

    QString named = other.url("/grab");
    QJsonObject file{{"CameraType", "http"}, {"CameraURL", named.replace(u"http://"_s, u"http://admin@"_s)},
                     {"LensCalibrations", QJsonArray{calibration(u"Lens A"_s, 1291, 971)->json}}};
    chosenFile = path(u"other-port.qvcm"_s);
    writeBytes(chosenFile, jsonBytes(file));
    CameraSettingsIODialog io(context, &context.parent);
    ASSERT_TRUE(io.importCameraSettings(camera));
    const QList<UserDevice*> restarted = prefs.readDeviceList(Preferences::deviceListToJson({&machine}));
    ASSERT_EQ(restarted.size(), 1);
    const QString address = restarted[0]->Cameras.value(0)->json.value("CameraURL"_L1).toString();
    qDeleteAll(restarted);
    EXPECT_TRUE(QUrl(address).password().isEmpty()) << qPrintable(cameraUrlForLog(address));

    HttpCameraRig rig(address, 30);
    rig.device->start({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.device->health() == StreamHealth::LoginRefused; }, HttpCameraRig::waitMs));
    EXPECT_FALSE(other.logins("/grab").contains("admin:s3cret")) << "the stored password reached the other port";
    EXPECT_GE(other.refusals("/grab"), 1);
    EXPECT_TRUE(rig.release());
}
