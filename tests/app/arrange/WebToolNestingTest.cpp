#include "arrange/WebToolNesting.h"

#include "CoreGui/shapes/path/PathFixtures.h"
#include "CoreGui/undo/UndoFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "arrange/NestedSvgImport.h"
#include "widgets/FileDialog.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Takes the pages the desktop services would hand to the browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    BrowserRecorder()
    {
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~BrowserRecorder() override
    {
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    static constexpr const char* schemes[] = {"http", "https", "file"};
};

// Runs the command with a writer that records what it was given and a file
// dialog that "returns" the given SVG text from the temporary folder.
class WebToolNestingTest : public UndoFixture
{
protected:
    PathShape* square(int id, float x, float y, float size)
    {
        auto* p = tagged(pathfix::polyline(pathfix::square(x, y, size), true).release(), id, 0);
        document->AddShape(p, true);
        return p;
    }

    bool run(const QByteArray& returned, QList<MessageBoxDriver::Action> boxes = {MessageBoxDriver::key(Qt::Key_Return)})
    {
        if (environment.toolAddress.isEmpty())
            environment.toolAddress = "http://127.0.0.1:9/nest";
        environment.writeSvg = [this](const QString& path, const QList<PathShape*>& outlines, const XForm& flip) {
            written = path;
            writtenFlip = flip;
            writtenBounds.clear();
            for (PathShape* outline : outlines)
                writtenBounds.append(outline->Bounds());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("<svg xmlns='http://www.w3.org/2000/svg'/>") > 0;
        };
        setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            dialog = request;
            folderDuringDialog = QFileInfo(request.startFolder);
            folderPermissions = folderDuringDialog.permissions();
            if (returned.isNull())
                return std::nullopt;
            const QString path = QDir(request.startFolder).filePath("nested.svg");
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(returned);
            return FileDialogAnswer{{path}, 0};
        });
        MessageBoxDriver driver(boxes);
        config.setViewMirror(false, false);
        const bool moved = exportForNesting(config, documentShapes(), environment, undoHistory());
        setFileDialogRunner({});
        seen = driver.seen();
        return moved;
    }

    NestConfig config;
    NestEnvironment environment;
    BrowserRecorder browser;
    QList<QUrl>& opened = browser.opened;
    QString written;
    XForm writtenFlip;
    QList<Rect2> writtenBounds;
    FileDialogRequest dialog;
    QFileInfo folderDuringDialog;
    QFile::Permissions folderPermissions;
    QList<MessageBoxDriver::SeenBox> seen;
};

const char* quarterTurn = R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <n:g xmlns:n="http://www.w3.org/2000/svg" transform="translate(50 -10)">
    <n:path id="1" transform="rotate(90)" d="M0 0"/>
  </n:g>
  <path id="9" transform="translate(5 5)" d="M0 0"/>
</svg>)svg";

} // namespace

TEST_F(WebToolNestingTest, TheToolsTurnAndMoveReachTheShapesInOneUndoStep)
{
    PathShape* outer = square(1, 0, 0, 10);
    PathShape* hole = square(2, 3, 3, 4);
    PathShape* other = square(3, 20, 0, 10);
    const DocumentSnapshot before = snap();
    config.spacing = 2;

    ASSERT_TRUE(run(quarterTurn));
    // Only the two outermost outlines are written, each grown by 1 mm.
    ASSERT_EQ(writtenBounds.size(), 2);
    EXPECT_NEAR(writtenBounds[0].x, -1.0f, 0.01f);
    EXPECT_NEAR(writtenBounds[0].w, 12.0f, 0.01f);
    EXPECT_NEAR(writtenBounds[1].x, 19.0f, 0.01f);
    EXPECT_EQ(writtenFlip, XForm(1, 0, 0, -1, 0, 0)) << "y is negated unless the view mirrors it";
    EXPECT_EQ(QFileInfo(written).fileName(), "CorvaneNest.svg");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(written));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("http://127.0.0.1:9/nest")});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, "Waiting for nesting...");
    EXPECT_EQ(seen[0].text,
              "The filename to import has been copied to the Clipboard.  Click OK when nesting is complete.");
    EXPECT_EQ(dialog.caption, "Import Nested SVG");
    EXPECT_EQ(dialog.filters, QStringList{"SVG files (*.svg)"});
    EXPECT_EQ(folderDuringDialog.absoluteFilePath(), QFileInfo(written).absolutePath());
    EXPECT_TRUE(folderPermissions.testFlag(QFile::WriteOwner));
    EXPECT_EQ(folderPermissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                   QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions()) << "the folder is the user's own";
    EXPECT_FALSE(QFileInfo::exists(folderDuringDialog.absoluteFilePath())) << "the folder is gone afterwards";

    // In the file's frame (y negated) the square turns a quarter and moves by
    // (50, -10); back in the document it covers x 50..60, y 0..10, the hole with it.
    const Rect2 b = outer->Bounds();
    EXPECT_NEAR(b.x, 50.0f, 1e-3f);
    EXPECT_NEAR(b.y, 0.0f, 1e-3f);
    EXPECT_NEAR(b.w, 10.0f, 1e-3f);
    EXPECT_NEAR(hole->Bounds().x, 53.0f, 1e-3f);
    EXPECT_NEAR(hole->Bounds().y, 3.0f, 1e-3f);
    EXPECT_EQ(other->transform, XForm()) << "an outline without a returned id stays";

    EXPECT_EQ(undoHistory().undoList().count, 1u);
    EXPECT_EQ(undoHistory().undoText(), "Nest Shapes");
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(WebToolNestingTest, RefusedFilesMoveNothing)
{
    square(1, 0, 0, 10);
    const DocumentSnapshot before = snap();
    const QByteArray scaled = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><path id="1" transform="scale(2)"/></svg>)svg";
    const QByteArray entity = R"svg(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaa">]>
<svg xmlns="http://www.w3.org/2000/svg"><path id="1" transform="translate(1 1)"/></svg>)svg";
    const QByteArray unmoved = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><path id="1"/></svg>)svg";
    struct Case {
        const char* name;
        QByteArray returned;
        qint64 limit;
        const char* warning; // start of the warning shown; none when silent
    } cases[] = {
        {"scaled", scaled, 50LL << 20, "The nested file scales or shears"},
        {"over the size limit", scaled, 40, "The nested file is larger than"},
        {"document type", entity, 50LL << 20, "The nested file could not be read"},
        {"not XML", "<svg", 50LL << 20, "The nested file could not be read"},
        {"nothing moves", unmoved, 50LL << 20, nullptr},
        {"cancelled", QByteArray(), 50LL << 20, nullptr},
    };
    for (const Case& c : cases) {
        environment.maxReturnedBytes = c.limit;
        QList<MessageBoxDriver::Action> boxes{MessageBoxDriver::key(Qt::Key_Return)};
        if (c.warning)
            boxes.append(MessageBoxDriver::key(Qt::Key_Return));
        EXPECT_FALSE(run(c.returned, boxes)) << c.name;
        ASSERT_EQ(seen.size(), c.warning ? 2 : 1) << c.name;
        if (c.warning) {
            EXPECT_TRUE(seen[1].text.startsWith(c.warning)) << c.name << ": " << seen[1].text.toStdString();
        }
        EXPECT_EQ(snap(), before) << c.name;
        EXPECT_FALSE(undoHistory().canUndo()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folderDuringDialog.absoluteFilePath())) << c.name;
    }
}

// The preference reaches the browser only as a web page, as every outside
// address does (openWebAddress); anything else is reported before a file is written.
TEST_F(WebToolNestingTest, AToolAddressThatIsNoWebPageIsRefused)
{
    square(1, 0, 0, 10);
    const DocumentSnapshot before = snap();
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://"}) {
        environment.toolAddress = QString::fromLatin1(address);
        written.clear();
        EXPECT_FALSE(run(quarterTurn)) << address;
        ASSERT_EQ(seen.size(), 1) << address;
        EXPECT_TRUE(seen[0].text.startsWith("The nesting web tool address")) << seen[0].text.toStdString();
        EXPECT_TRUE(opened.isEmpty()) << address;
        EXPECT_TRUE(written.isEmpty()) << address;
        EXPECT_EQ(snap(), before) << address;
    }
    environment.toolAddress = "127.0.0.1:9/nest";
    ASSERT_TRUE(run(quarterTurn));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://127.0.0.1:9/nest")}) << "a page without a scheme is https";
}

TEST_F(WebToolNestingTest, WithoutAToolAddressTheCommandSaysSo)
{
    square(1, 0, 0, 10);
    environment.writeSvg = [this](const QString& path, const QList<PathShape*>&, const XForm&) {
        written = path;
        return true;
    };
    MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_FALSE(exportForNesting(config, documentShapes(), environment, undoHistory()));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_TRUE(driver.seen()[0].text.contains("NestingWebToolAddress"));
    EXPECT_TRUE(written.isEmpty()) << "nothing is written";
}

#include "WebToolNestingTest.moc"

// The spacing grows each outline with the offset engine; an outline with a
// point the engine cannot take (beyond its range, as a damaged file's
// transform makes) is said so before anything is written or opened.
TEST_F(WebToolNestingTest, AnOutlineTheOffsetEngineRefusesIsToldBeforeAnythingIsWritten)
{
    config.spacing = 2;
    square(1, 0, 0, 10);
    square(2, 3.0e6f, 0, 10);
    const DocumentSnapshot before = snap();
    EXPECT_FALSE(run(quarterTurn));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].text.contains("too far away or not a number")) << seen[0].text.toStdString();
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(snap(), before);
    EXPECT_FALSE(undoHistory().canUndo());
}
