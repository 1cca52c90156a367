// The Web Tools menu on the real loader and main window: the notice, the
// tool in the browser, and the small window that imports its download.
#include "BrowserRecorder.h"
#include "ShapesWindowFixture.h"
#include "Screenshots.h"
#include "TestPaths.h"

#include "messages/MessageBoxDriver.h"
#include "prefs/Preferences.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebTool.h"
#include "web/WebToolNotice.h"
#include "widgets/FileDialog.h"

#include "canvas/EditWindow.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

class MainWindowWebTools : public ShapesWindowFixture
{
protected:
    // The loader is installed before the window, as main does, so that the
    // window installs its tool windows' factory.
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid());
        QFile list(settings.filePath(QStringLiteral("webtools.json")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(R"({"Box Maker": {"URL": "https://box.example.org/start", "Category": "Design"},
                       "Nest": {"URL": "https://nest.example.org/"}})");
        list.close();
        loader = std::make_unique<Core_WebToolsLoader>(QStringLiteral("http://127.0.0.1:1/none.json"), settings.path());
        Core_WebToolsLoader::install(loader.get());
        ShapesWindowFixture::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        setFileDialogRunner({});
        ShapesWindowFixture::TearDown();
        Core_WebToolsLoader::install(nullptr);
        loader.reset();
    }

    WebTool* toolWindow(const QString& name) const { return dynamic_cast<WebTool*>(loader->toolWindow(name)); }
    // Chooses the tool in the menu, answering the notice with the given button.
    WebTool* choose(const QString& name, QList<MessageBoxDriver::Action> answers = {})
    {
        MessageBoxDriver boxes(answers);
        loader->toolAction(name)->trigger();
        noticesSeen += int(boxes.seen().size());
        return toolWindow(name);
    }
    QJsonObject toolSettings(const QString& key) const { return globalPreferences()->Misc.value(key).toObject(); }
    // Answers the next file dialog with a copy of the test file put into a temporary folder.
    void answerFileDialogWith(const QString& testFile, const QString& name)
    {
        const QString copy = downloads.filePath(name);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(testFile, copy));
        setFileDialogRunner([this, copy](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            return FileDialogAnswer{{copy}, 0};
        });
    }
    static MessageBoxDriver::Action agree() { return MessageBoxDriver::clickButton("Agree && Continue"); }
    static void click(QWidget* window, const char* button)
    {
        auto* widget = window->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QTemporaryDir settings;
    QTemporaryDir downloads;
    std::unique_ptr<Core_WebToolsLoader> loader;
    BrowserRecorder browser;
    QList<FileDialogRequest> requests;
    int noticesSeen = 0;
};

} // namespace

TEST_F(MainWindowWebTools, TheNoticeComesFirstAndAnAgreedToolOpensInTheBrowserEveryTime)
{
    ASSERT_TRUE(loader->toolAction("Nest")->isEnabled()) << "the window installed its factory";

    WebTool* nest = choose("Nest", {MessageBoxDriver::clickButton("Reject")});
    EXPECT_EQ(noticesSeen, 1);
    EXPECT_TRUE(browser.opened.isEmpty()) << "rejected: nothing opened";
    ASSERT_NE(nest, nullptr);
    EXPECT_FALSE(nest->isVisible());

    nest = choose("Nest", {agree()});
    EXPECT_EQ(noticesSeen, 2);
    ASSERT_NE(nest, nullptr);
    EXPECT_TRUE(nest->isVisible());
    EXPECT_FALSE(nest->isModal());
    EXPECT_EQ(nest->windowTitle(), "Nest");
    EXPECT_EQ(nest->parentWidget(), window.get());
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://nest.example.org/")});
    EXPECT_EQ(toolSettings("WebTool_Nest").value("DisclosureHash").toString(), QString(webToolNoticeDigest()));

    // Shown or closed, every later choice opens the page again without asking.
    choose("Nest");
    nest->close();
    EXPECT_FALSE(nest->isVisible());
    EXPECT_EQ(choose("Nest"), nest);
    EXPECT_TRUE(nest->isVisible());
    EXPECT_EQ(noticesSeen, 2);
    EXPECT_EQ(browser.opened.size(), 3);

    auto* address = nest->findChild<QLineEdit*>("urlDisplay");
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isReadOnly());
    EXPECT_EQ(address->text(), "https://nest.example.org/");
    click(nest, "btnCopyUrl");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://nest.example.org/");
    EXPECT_EQ(nest->findChild<QPushButton*>("btnCopyUrl")->toolTip(), "Copy URL to clipboard");
    click(nest, "btnOpenInBrowser");
    EXPECT_EQ(browser.opened.size(), 4);
    EXPECT_EQ(browser.opened.last(), QUrl("https://nest.example.org/"));
    EXPECT_TRUE(saveScreenshot(*nest, QStringLiteral("WebTool")));
}

TEST_F(MainWindowWebTools, AnImportedSvgLandsAtTheViewCentreInOneStepAndClosesTheWindow)
{
    WebTool* tool = choose("Box Maker", {agree()});
    ASSERT_NE(tool, nullptr);
    answerFileDialogWith(testpaths::testData(QStringLiteral("svg/shapes.svg")), QStringLiteral("box.svg"));
    const int stepsBefore = undoSteps();
    click(tool, "btnImportDownload");

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().mode, int(OpenOneFile));
    EXPECT_EQ(requests.first().startFolder, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    EXPECT_TRUE(requests.first().filters.first().contains("*.svg")) << requests.first().filters.first().toStdString();
    ASSERT_FALSE(shapes().isEmpty());
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    const Rect2 bounds = drawingBounds();
    const QPointF centre = window->canvas()->viewCentre();
    EXPECT_NEAR(bounds.x + bounds.w / 2.0f, centre.x(), 0.05);
    EXPECT_NEAR(bounds.y + bounds.h / 2.0f, centre.y(), 0.05);
    EXPECT_FALSE(tool->isVisible()) << "a successful import closes the window";
    EXPECT_TRUE(QFile::exists(downloads.filePath("box.svg"))) << "the download stays where the user saved it";
}

TEST_F(MainWindowWebTools, AnArchiveIsRefusedAndTheWindowStays)
{
    WebTool* tool = choose("Nest", {agree()});
    ASSERT_NE(tool, nullptr);
    answerFileDialogWith(testpaths::testData(QStringLiteral("svg/shapes.svg")), QStringLiteral("parts.zip"));
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    click(tool, "btnImportDownload");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Download not imported");
    EXPECT_TRUE(boxes.seen().first().text.contains("parts.zip"));
    EXPECT_TRUE(shapes().isEmpty());
    EXPECT_TRUE(tool->isVisible());

    // A cancelled choice imports nothing either.
    setFileDialogRunner([](const FileDialogRequest&) { return std::optional<FileDialogAnswer>(); });
    click(tool, "btnImportDownload");
    EXPECT_TRUE(shapes().isEmpty());
    EXPECT_TRUE(tool->isVisible());
}

TEST_F(MainWindowWebTools, ClearingForgetsTheToolUnderItsNameWithoutBlanks)
{
    QPointer<WebTool> tool = choose("Box Maker", {agree()});
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->settingsKey(), "WebTool_BoxMaker");
    EXPECT_TRUE(globalPreferences()->Misc.contains("WebTool_BoxMaker"));
    EXPECT_FALSE(globalPreferences()->Misc.contains("WebTool_Box Maker"));

    QSignalSpy hidden(tool.data(), &WebTool::hidden);
    QSignalSpy finished(tool.data(), &QDialog::finished);
    tool->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.data()));
    QTest::keyClick(tool.data(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(hidden.size(), 1);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(globalPreferences()->Misc.contains("WebTool_BoxMaker")) << "not written again on the way out";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool.isNull());

    const int opened = int(browser.opened.size());
    WebTool* again = choose("Box Maker", {MessageBoxDriver::clickButton("Reject")});
    EXPECT_EQ(noticesSeen, 2) << "the notice is asked again";
    EXPECT_EQ(browser.opened.size(), opened);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(MainWindowWebTools, TheWindowComesBackWhereItWasAfterARestart)
{
    WebTool* tool = choose("Nest", {agree()});
    ASSERT_NE(tool, nullptr);
    const QRect placed(140, 120, 520, 160);
    tool->setGeometry(placed);
    tool->close();
    const QJsonObject saved = globalPreferences()->toJson();
    EXPECT_EQ(toolSettings("WebTool_Nest").value("WinW").toInt(), placed.width());

    window.reset();
    EXPECT_FALSE(loader->toolAction("Nest")->isEnabled()) << "the factory went with its window";
    auto restarted = std::make_unique<Preferences>();
    ASSERT_TRUE(restarted->fromJson(saved));
    setGlobalPreferences(restarted.get());
    prefs = std::move(restarted);
    window = std::make_unique<MainWindow>();
    window->show();

    tool = choose("Nest");
    EXPECT_EQ(noticesSeen, 1) << "the agreement was kept";
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->parentWidget(), window.get());
    EXPECT_EQ(tool->geometry(), placed);
}

