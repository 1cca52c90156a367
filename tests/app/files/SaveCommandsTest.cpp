#include "FilesFixture.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "TestFiles.h"
#include "app/context/FakeAppContext.h"
#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectFile.h"
#include "files/AutosaveKeeper.h"
#include "files/FileFilters.h"
#include "files/SaveCommands.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "shapes/BitmapShape.h"

#include <QImageReader>

namespace {

class SaveCommands : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        context.openProject = document.get();
        keeper = std::make_unique<AutosaveKeeper>(context);
        keeper->setFolders(path("appdata/autosave"), path("settings"));
        context.keeper = keeper.get();
        prefs->AutoSaveSeconds = 10;
        keeper->start();
    }
    void TearDown() override
    {
        context.shapes.list.clear();
        keeper.reset();
        FilesFixture::TearDown();
    }

    PathShape* addSquare()
    {
        PathShape* square = groupfix::square(0.0f, 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        document->AddShape(square, true);
        return square;
    }

    BitmapShape* addPicture()
    {
        EXPECT_TRUE(testPicture().save(path("picture.png")));
        auto* bitmap = new BitmapShape;
        bitmap->cutSetting = layerSettingAt(0, true);
        EXPECT_TRUE(bitmap->LoadFile(path("picture.png"), document.get()));
        document->AddShape(bitmap, true);
        return bitmap;
    }

    // The shapes a project file holds, read into a new document.
    static int shapesIn(const QString& file, qint32* formatVersion = nullptr)
    {
        ProjectDocument reread;
        if (!loadProjectFile(reread, file).ok)
            return -1;
        if (formatVersion)
            *formatVersion = reread.FormatVersion;
        return reread.ShapeCount();
    }

    FakeAppContext context;
    std::unique_ptr<AutosaveKeeper> keeper;
};

} // namespace

TEST_F(SaveCommands, SaveAsWithTheProjectFilterWritesTheNewFormat)
{
    addSquare();
    document->modified = true;
    ASSERT_TRUE(keeper->autosave());
    const QString autosaveCopy = keeper->copyPath();
    ASSERT_TRUE(QFile::exists(autosaveCopy));
    answer({path("x")}, 1);
    ASSERT_TRUE(saveProject(context, true, false));

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Save Project");
    EXPECT_EQ(requests[0].filters,
              QStringList({"Corvane Legacy Project (*.qvpj)", "Corvane Project (*.qvpj2)"}));
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(requests[0].mode, SaveFile);

    const QString written = path("x.qvpj2");
    qint32 version = -1;
    EXPECT_EQ(shapesIn(written, &version), 1);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(document->fileName, written);
    EXPECT_FALSE(document->modified);
    EXPECT_EQ(prefs->ProjectSaveVersion, 1);
    EXPECT_EQ(prefs->LastProjectPath, temp.path());
    EXPECT_EQ(prefs->RecentFiles.value(0), written);
    EXPECT_FALSE(QFile::exists(autosaveCopy)) << "the saved project's autosave copy stays";
    EXPECT_FALSE(QFile::exists(keeper->restoreRecordPath()));
    EXPECT_FALSE(keeper->isRunning()) << "restarted only when the document changes again";
    EXPECT_TRUE(context.messages.contains(qMakePair(MsgStatus, QString("Project file saved as x."))));
}

TEST_F(SaveCommands, TheLegacyFilterWritesTheLegacyFormat)
{
    addSquare();
    answer({path("old")}, 0);
    ASSERT_TRUE(saveProject(context, true, false));
    qint32 version = -1;
    EXPECT_EQ(shapesIn(path("old.qvpj"), &version), 1);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(prefs->ProjectSaveVersion, 0) << "follows the format written";
}

TEST_F(SaveCommands, PlainSaveWritesTheOwnFileAndAsksOnlyTheFirstTime)
{
    addSquare();
    EXPECT_FALSE(saveProject(context, false, false)) << "cancelled";
    EXPECT_EQ(requests.size(), 1) << "never saved: the dialog is shown";
    EXPECT_TRUE(keeper->isRunning()) << "nothing happened";
    EXPECT_TRUE(document->fileName.isEmpty());

    answer({path("plan")}, 1);
    ASSERT_TRUE(saveProject(context, false, false));
    addSquare();
    ASSERT_TRUE(saveProject(context, false, false));
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(shapesIn(path("plan.qvpj2")), 2);
}

TEST_F(SaveCommands, AFailedSaveLeavesTheOldFileAndTheNameAsTheyWere)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir("kept"));
    const QString file = path("kept/plan.qvpj2");
    addSquare();
    answer({file}, 1);
    ASSERT_TRUE(saveProject(context, true, false));
    const QByteArray before = readTestFile(file);
    ASSERT_FALSE(before.isEmpty());
    addSquare();

    ReadOnlyFolder readOnly(path("kept"));
    if (readOnly.unusable())
        GTEST_SKIP() << "this system lets every file be created";
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_FALSE(saveProject(context, false, false));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Save failed");
        EXPECT_TRUE(boxes.seen()[0].text.contains("was unable to create")) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(readTestFile(file), before);
    EXPECT_EQ(QDir(path("kept")).entryList(QDir::Files), QStringList({"plan.qvpj2"})) << "no backup or partial file";
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(keeper->isRunning());

    // Save As into the same folder: the document keeps its name.
    answer({path("kept/renamed")}, 1);
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
        EXPECT_FALSE(saveProject(context, true, false));
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(document->fileName, file);
    EXPECT_FALSE(QFile::exists(path("kept/renamed.qvpj2")));
}

TEST_F(SaveCommands, ATemplateKeepsTheDocumentsNameAndState)
{
    addSquare();
    document->fileName = path("plan.qvpj2");
    answer({path("base")}, 0);
    ASSERT_TRUE(saveProject(context, true, true));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filters, QStringList({"Corvane Project Template (*.qvt)"}));
    EXPECT_EQ(requests[0].caption, "Save Template");
    EXPECT_EQ(requests[0].defaultName, "plan");
    EXPECT_EQ(requests[0].startFolder, temp.path());

    qint32 version = -1;
    EXPECT_EQ(shapesIn(path("base.qvt"), &version), 1);
    EXPECT_EQ(version, 1) << "templates are written in the new format";
    EXPECT_EQ(document->fileName, path("plan.qvpj2"));
    EXPECT_TRUE(document->modified);
    EXPECT_EQ(prefs->RecentTemplates.value(0), path("base.qvt"));
    EXPECT_TRUE(prefs->RecentFiles.isEmpty());
    EXPECT_FALSE(document->writeAllLayers) << "only while the template is written";
}

TEST_F(SaveCommands, OneBitmapExportsToAnImageNamedInCapitals)
{
    BitmapShape* bitmap = addPicture();
    context.shapes.list.add(bitmap);
    const int pngFilter = int(exportFileFilter().size());
    answer({path("X.PNG")}, pngFilter);
    exportShapes(context);

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Export selected vectors to file");
    EXPECT_EQ(requests[0].filters.mid(pngFilter), QStringList({"PNG file (*.png)", "JPG file (*.jpg)", "BMP file (*.bmp)"}));
    EXPECT_EQ(prefs->LastExportType, "PNG file (*.png)");
    EXPECT_EQ(prefs->LastExportPath, temp.path());

    QImageReader reader(path("X.PNG"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    // The processed (engraving) image, its rows bottom up as the canvas shows them.
    EXPECT_EQ(pixels(image), pixels(bitmap->ProcessedImage().mirrored(false, true)));
    EXPECT_EQ(image.size(), testPicture().size());
}

TEST_F(SaveCommands, AnExportWithoutSelectionWritesEveryShapeThroughItsTranslator)
{
    class CountingTranslator : public Translator
    {
    public:
        QString GetName() const override { return "Count"; }
        bool Export(const QList<Shape*>& shapes, QIODevice* device) override
        {
            return device->write(QByteArray::number(shapes.size()) + " shapes") > 0;
        }
    };
    const ScopedTranslator counting("Count", {"cnt"}, false, true, [] () -> Translator* { return new CountingTranslator; });
    addSquare();
    addSquare();
    const QStringList filters = exportFileFilter();
    answer({path("out")}, int(filters.indexOf("Count Files (*.cnt)")));
    exportShapes(context);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Export project vectors to file");
    EXPECT_EQ(requests[0].filters, filters) << "no image filters for several shapes";
    EXPECT_EQ(readTestFile(path("out.cnt")), "2 shapes");
}

TEST_F(SaveCommands, AFailedBitmapWriteIsShown)
{
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    EXPECT_FALSE(saveBitmapFile(nullptr, prefs.get(), testPicture(), path("missing/folder/p.png")));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Save failed");
    EXPECT_TRUE(saveBitmapFile(nullptr, prefs.get(), testPicture(), path("p.bmp")));
    EXPECT_EQ(pixels(QImage(path("p.bmp"))), pixels(testPicture()));
}

TEST_F(SaveCommands, SaveBitmapAsksWithThePngSuffix)
{
    answer({path("capture")}, 0);
    EXPECT_TRUE(saveBitmapFile(nullptr, prefs.get(), testPicture(), QString()));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Save bitmap");
    EXPECT_EQ(requests[0].filters, QStringList({"Bitmap files (*.png *.bmp)"}));
    EXPECT_TRUE(QImageReader(path("capture.png")).canRead());
}

TEST_F(SaveCommands, TheBackgroundCaptureIsSavedAsTheDeviceOutputsIt)
{
    EXPECT_FALSE(saveBackgroundCapture(nullptr, prefs.get(), nullptr)) << "no capture: nothing happens";
    EXPECT_TRUE(requests.isEmpty());

    BitmapShape* capture = addPicture();
    struct Case {
        bool mirrorX, mirrorY;
        const char* file;
    };
    const Case cases[] = {{false, false, "plain"}, {true, false, "mirror-x"}, {true, true, "mirror-both"}};
    for (const Case& c : cases) {
        setDeviceMirror(c.mirrorX, c.mirrorY);
        answer({path(c.file)});
        ASSERT_TRUE(saveBackgroundCapture(nullptr, prefs.get(), capture)) << c.file;
        // The picture back from the device's orientation, as the canvas shows it.
        const QImage expected = capture->ProcessedImage().mirrored(c.mirrorX, c.mirrorY);
        EXPECT_EQ(pixels(QImage(path(c.file) + ".png")), pixels(expected)) << c.file;
    }
}
