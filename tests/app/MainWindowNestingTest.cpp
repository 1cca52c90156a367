// "Nest Selected" from the window and the developer's device kind list.
#include "app/ShapesWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "prefs/Preferences.h"
#include "arrange/NestingSvgWriter.h"
#include "job/JobPanel.h"
#include "widgets/FileDialog.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QDesktopServices>
#include <QDomDocument>
#include <QFile>
#include <QSet>
#include <QUrl>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Takes the web tool's page in place of the desktop's browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class MainWindowNesting : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        QDesktopServices::setUrlHandler("http", &browser, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("http");
        ShapesWindowFixture::TearDown();
    }
    BrowserRecorder browser;
};

} // namespace

TEST_F(MainWindowNesting, NestSelectedMovesTheSelectionAsTheToolReturnsIt)
{
    RectShape* moved = addRect(0, 0, 10, 10);
    RectShape* kept = addRect(50, 0, 10, 10);
    select({moved});
    globalPreferences()->NestingWebToolAddress = "http://127.0.0.1:9/";
    int written = 0;
    windowParts(*window).jobPanel()->setNestSvgWriter([&](const QString& path, const QList<PathShape*>& outlines, const XForm&) {
        written = int(outlines.size());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("<svg/>") > 0;
    });
    setFileDialogRunner([](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        const QString path = request.startFolder + "/back.svg";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg"><path id="1" transform="translate(30 -5)"/></svg>)svg");
        return FileDialogAnswer{{path}, 0};
    });
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    form().actionNest_Selected->trigger();
    setFileDialogRunner({});

    EXPECT_EQ(written, 1) << "only the selection is written";
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/")});
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Waiting for nesting...");
    // (30, -5) in the file's frame, whose y runs the other way: (30, 5) on the bed.
    EXPECT_NEAR(moved->Bounds().x, 30.0f, 1e-3f);
    EXPECT_NEAR(moved->Bounds().y, 5.0f, 1e-3f);
    EXPECT_NEAR(kept->Bounds().x, 50.0f, 1e-3f);
    EXPECT_EQ(undoHistory().undoText(), "Nest Shapes");
}

// The program's writer numbers the outlines 1..n in the file, which xmllint
// accepts, with the coordinates mirrored into the file's downward y.
TEST_F(MainWindowNesting, TheProgramsSvgWriterNumbersTheOutlines)
{
    QTemporaryDir temp;
    const QString path = temp.filePath("nest.svg");
    const std::unique_ptr<PathShape> first = pathfix::polyline(pathfix::square(0, 0, 10), true);
    const std::unique_ptr<PathShape> second = pathfix::polyline(pathfix::square(20, 5, 10), true);
    ASSERT_TRUE(writeNestingSvg(path, {first.get(), second.get()}, XForm(1, 0, 0, -1, 0, 0)));
    QProcess xmllint;
    xmllint.start("/usr/bin/xmllint", {"--noout", path});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    QStringList ids;
    const QDomNodeList paths = document.elementsByTagName("path");
    for (int i = 0; i < paths.size(); ++i)
        ids << paths.at(i).toElement().attribute("id");
    EXPECT_EQ(ids, QStringList({"1", "2"}));
}

TEST_F(MainWindowNesting, InspectProjectShapesWritesTheKindListWhereTheDeveloperChooses)
{
    QTemporaryDir temp;
    const QString target = temp.filePath("lists/devs.json");
    FileDialogRequest asked;
    setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        asked = request;
        return FileDialogAnswer{{target}, 0};
    });
    windowParts(*window).jobPanel()->inspectProjectShapes();
    setFileDialogRunner({});
    EXPECT_EQ(asked.mode, SaveFile);
    EXPECT_EQ(asked.defaultName, "devs.json");
    QProcess jq;
    jq.start("/usr/bin/jq", {"keys|length", target});
    ASSERT_TRUE(jq.waitForFinished());
    QSet<QString> kinds;
    for (const ProtocolDescriptor* kind = firstProtocolDescriptor(); kind; kind = kind->nextDescriptor())
        kinds.insert(kind->name);
    EXPECT_EQ(jq.readAllStandardOutput().trimmed(), QByteArray::number(kinds.size()));
}

#include "MainWindowNestingTest.moc"
