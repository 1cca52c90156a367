// Camera settings files taken in as new cameras: "Import Camera" of the dock
// and a file dropped on the main window.
#include "CamerasDockFixture.h"

#include "camera/wizards/NewCameraWizard.h"
#include "widgets/FileDialog.h"

#include "base/Core_Docs.h"
#include "document/ProjectDocument.h"

#include "app/camera/CameraMessageBoxes.h"
#include "app/camera/LensRecords.h"

#include "device/LensAcceptance.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class CamerasDockImport : public CamerasDockFixture
{
protected:
    void SetUp() override
    {
        CamerasDockFixture::SetUp();
        ASSERT_TRUE(docsFolder.isValid());
        const QString index = docsFolder.filePath(QStringLiteral("docs.json"));
        QFile file(index);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"CameraImport17", "https://docs.test/CameraImport17"}}).toJson());
        file.close();
        docs = std::make_unique<Core_Docs>(QStringLiteral("https://docs.test/"), QString(), index);
        docs->loadIndex();
        docs->setUrlOpener([this](const QUrl& url) {
            docPages.append(url.path().mid(1));
            return true;
        });
        previousDocs = Core_Docs::installed();
        Core_Docs::install(docs.get());
    }
    void TearDown() override
    {
        Core_Docs::install(previousDocs);
        setFileDialogRunner({});
        CamerasDockFixture::TearDown();
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return file;
    }
    QString writeJson(const QString& name, const QJsonObject& object)
    {
        return writeFile(name, QJsonDocument(object).toJson());
    }
    // Imports the file while the boxes are answered; the wizard, when one
    // opens, is handed to onWizard (which closes it) and true returned.
    bool import(const QString& file, CameraMessageBoxes& boxes, const std::function<void(NewCameraWizard&)>& onWizard)
    {
        Q_UNUSED(boxes)
        return whileModal<NewCameraWizard>([&] { dock().importCameraFile(file); }, onWizard, 8000);
    }

    QTemporaryDir docsFolder;
    std::unique_ptr<Core_Docs> docs;
    Core_Docs* previousDocs = nullptr;
    QStringList docPages;
};

QJsonObject currentLayoutCamera()
{
    return {{"CameraType", "http"},
            {"DisplayName", "Imported Bed"},
            {"CameraURL", "http://127.0.0.1:9/video"},
            {"MountType", "over"},
            {"LensCalibrations", QJsonArray{}},
            {"ImageAlignments", QJsonArray{}}};
}

TEST_F(CamerasDockImport, ACurrentLayoutFileAsksNothingAndOpensTheWizardOnTheNewCamera)
{
    CameraMessageBoxes boxes;
    QStringList shownBefore;
    UserDeviceCamera* imported = nullptr;
    bool editing = false;
    const bool opened =
        import(writeJson(QStringLiteral("bed.qvcm"), currentLayoutCamera()), boxes, [&](NewCameraWizard& wizard) {
            shownBefore = boxes.shown;
            editing = wizard.isEditing();
            imported = dock().cameraPanels().last()->cameraRecord();
            ASSERT_NE(imported, nullptr);
            EXPECT_EQ(imported->DisplayName, QStringLiteral("Imported Bed"));
            EXPECT_EQ(imported->CameraType, int(CameraHttp));
            EXPECT_EQ(imported->GUID.size(), 8) << "a new identifier";
            EXPECT_EQ(device->Cameras.size(), 3) << "registered while the wizard runs";
            wizard.reject();
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(shownBefore.isEmpty()) << shownBefore.join('\n').toStdString();
    EXPECT_TRUE(editing) << "the wizard edits the imported camera";
    // Cancelled: the camera and its panel go again.
    EXPECT_EQ(device->Cameras.size(), 2);
    EXPECT_EQ(dock().cameraPanels().size(), 2);
}

// The file's lens calibrations are judged before the camera is added: one
// that cannot be is left out, the user told why in the wizard's words.
TEST_F(CamerasDockImport, ALensThatCannotBeIsLeftOutOfTheImportedCamera)
{
    QJsonObject file = currentLayoutCamera();
    const QJsonObject withLenses =
        cameraWithLenses("Imported Bed", {ordinaryLensRecord("Ordinary"), negativeFocalLensRecord("Negative")});
    file.insert("LensCalibrations", withLenses.value("LensCalibrations"));
    CameraMessageBoxes boxes;
    QStringList shownBefore;
    QStringList names;
    const bool opened = import(writeJson(QStringLiteral("lenses.qvcm"), file), boxes, [&](NewCameraWizard& wizard) {
        shownBefore = boxes.shown;
        for (const auto& lens : dock().cameraPanels().last()->cameraRecord()->LensCalibrations)
            names << lens->name;
        wizard.reject();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(names, QStringList{"Ordinary"});
    EXPECT_EQ(shownBefore,
              QStringList{"Lens Calibration Refused | These lens calibrations were not imported: they describe a "
                          "lens that cannot be, and would distort every picture. Calibrate the lens again.\n"
                          "Negative: " + lensRefusalText(LensRefusal::FocalLength)})
        << shownBefore.join('\n').toStdString();
}

TEST_F(CamerasDockImport, AnOlderLensFileBecomesAUsbCameraOverTheBedAfterAWarning)
{
    const QJsonObject lens{{"cameraMatrix", QJsonArray{1000, 0, 320, 0, 1000, 240, 0, 0, 1}},
                           {"distortionMatrix", QJsonArray{-0.2, 0.05, 0, 0, 0}},
                           {"cameraSizeX", 640},
                           {"cameraSizeY", 480}};
    CameraMessageBoxes boxes;
    QJsonObject record;
    int type = 0;
    QString name;
    const bool opened = import(writeJson(QStringLiteral("lens.qvcm"), lens), boxes, [&](NewCameraWizard& wizard) {
        const UserDeviceCamera* imported = dock().cameraPanels().last()->cameraRecord();
        type = imported->CameraType;
        name = imported->DisplayName;
        record = imported->json;
        wizard.reject();
    });
    ASSERT_TRUE(opened);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.first().startsWith(QStringLiteral("Old Camera Settings File | This is an older format")))
        << boxes.shown.first().toStdString();
    EXPECT_EQ(type, int(CameraUsb));
    EXPECT_EQ(name, QStringLiteral("Camera"));
    EXPECT_EQ(record.value("MountType").toString(), QStringLiteral("over"));
    EXPECT_TRUE(record.value("OverlayInclude").toBool());
}

TEST_F(CamerasDockImport, AFileOfVersion17WithoutItsResolutionIsRefusedAndHelpOpensItsPage)
{
    const QJsonObject head{{"isHeadCamera", true},
                           {"inversePerspective", QJsonArray{1, 0, 0, 0, 1, 0, 0, 0, 1}},
                           {"cameraResolutionX", 1280}};
    CameraMessageBoxes boxes({QStringLiteral("Help")});
    const bool opened =
        import(writeJson(QStringLiteral("head17.qvcm"), head), boxes, [](NewCameraWizard& wizard) { wizard.reject(); });
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().startsWith(
        QStringLiteral("Older Camera Settings File | This camera settings file is from Corvane 1.7")));
    EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("use the \"Import\" Calibration and Alignment buttons")));
    EXPECT_EQ(docPages, QStringList{"CameraImport17"});
    EXPECT_EQ(device->Cameras.size(), 2);
    EXPECT_EQ(dock().cameraPanels().size(), 2);
}

TEST_F(CamerasDockImport, AnArrayAMissingFileAndAnOversizedFileImportNothing)
{
    struct Case {
        const char* name;
        QString file;
        QStringList shown;
    };
    QFile big(path(QStringLiteral("big.qvcm")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(40LL * 1024 * 1024)); // sparse: 40 MB that cost no disk
    big.close();
    const QString failed = QStringLiteral("File open failed | An error occurred opening the camera data file");
    const Case cases[] = {
        {"array", writeFile(QStringLiteral("array.qvcm"), "[1, 2, 3]"), {}},
        {"missing", path(QStringLiteral("none.qvcm")), {failed}},
        {"40 MB", big.fileName(), {failed}},
    };
    for (const Case& c : cases) {
        CameraMessageBoxes boxes;
        const bool opened = import(c.file, boxes, [](NewCameraWizard& wizard) { wizard.reject(); });
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(boxes.shown, c.shown) << c.name;
        EXPECT_EQ(device->Cameras.size(), 2) << c.name;
        EXPECT_EQ(dock().cameraPanels().size(), 2) << c.name;
    }
}

TEST_F(CamerasDockImport, ImportCameraAsksForAFileFromTheLastImportFolder)
{
    prefs->LastImportPath = temp.path();
    const QString file = writeJson(QStringLiteral("bed.qvcm"), currentLayoutCamera());
    FileDialogRequest asked;
    setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        asked = request;
        return FileDialogAnswer{{file}, 0};
    });
    CameraMessageBoxes boxes;
    const bool opened = whileModal<NewCameraWizard>(
        [&] { dock().findChild<QPushButton*>(QStringLiteral("pbImportCamera"))->click(); },
        [](NewCameraWizard& wizard) { wizard.reject(); }, 8000);
    EXPECT_TRUE(opened);
    EXPECT_EQ(asked.caption, QStringLiteral("Import Camera"));
    EXPECT_EQ(asked.filters.join(";;"), QStringLiteral("Corvane Camera Files (*.qvcm);;All Files (*)"));
    EXPECT_EQ(asked.startFolder, temp.path());

    // A cancelled dialog does nothing.
    setFileDialogRunner([](const FileDialogRequest&) -> std::optional<FileDialogAnswer> { return std::nullopt; });
    EXPECT_FALSE(whileModal<NewCameraWizard>(
        [&] { dock().findChild<QPushButton*>(QStringLiteral("pbImportCamera"))->click(); },
        [](NewCameraWizard& wizard) { wizard.reject(); }, 2000));
    EXPECT_EQ(dock().cameraPanels().size(), 2);
}

TEST_F(CamerasDockImport, ACameraFileDroppedOnTheWindowAsksAndTheNextFileFollows)
{
    const QString camera = writeJson(QStringLiteral("bed.qvcm"), currentLayoutCamera());
    const QString drawing = writeFile(QStringLiteral("square.svg"),
                                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="20mm" height="20mm">)"
                                      R"(<rect x="1" y="1" width="10" height="10"/></svg>)");
    ProjectDocument* document = window->document();
    ASSERT_NE(document, nullptr);
    const int shapes = document->ShapeCount();
    auto& drop = windowParts(*window).openDroppedFiles();
    ASSERT_TRUE(drop);
    {
        CameraMessageBoxes boxes({QStringLiteral("No")});
        drop({camera, drawing}, Point2(50, 50));
        EXPECT_EQ(boxes.shown, QStringList{"Confirm Import | Import camera setting file as new camera?"});
    }
    EXPECT_EQ(dock().cameraPanels().size(), 2) << "No imports nothing";
    EXPECT_EQ(document->ShapeCount(), shapes + 1) << "the drawing after it still came in";

    dock().hide();
    CameraMessageBoxes boxes({QStringLiteral("Yes")});
    bool dockShown = false;
    const bool opened = whileModal<NewCameraWizard>([&] { drop({camera}, Point2(50, 50)); },
                                                    [&](NewCameraWizard& wizard) {
                                                        dockShown = dock().isVisible();
                                                        wizard.reject();
                                                    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(dockShown) << "the dock is shown before the import";
}

} // namespace
