#include "app/web/WebToolsFixture.h"

#include "HttpEchoServer.h"
#include "MessageCapture.h"
#include "base/Core_Downloader.h"
#include "base/VersionNumber.h"
#include "web/Base64Icon.h"
#include "web/WebToolNotice.h"

#include <QAction>
#include <QSignalSpy>

TEST(Core_WebToolsLoaderUrl, NamesTheMinorVersionAndTheStartTime)
{
    EXPECT_EQ(Core_WebToolsLoader::listUrlFor("https://rel.example.org", "Corvane", VersionNumber("2.1.02"), 1234),
              "https://rel.example.org/WebTools_private/Corvane/v2.1.json?timestamp=1234");
}

TEST_F(WebToolsFixture, ListBuildsMenuAsWritten)
{
    const QString icon = pngBase64(16);
    writeList(QStringLiteral(R"({
        "Nest": {"URL": "https://nest.example.org/app", "Category": "Layout"},
        "Align": {"URL": "https://align.example.org/", "Category": "Layout", "Icon": "%1"},
        "Convert": {"URL": "https://convert.example.org/", "AllowedDomains": ["convert.example.org", "cdn.example.org"],
                    "UserAgentSuffix": "Corvane/2.1", "AllowAll": "yes", "Icon": "not base64 png!"},
        "Open": {"URL": "https://open.example.org/", "AllowAll": true},
        "NoUrl": {"Category": "Layout"},
        "EmptyUrl": {"URL": ""},
        "": {"URL": "https://nameless.example.org/"},
        "Text": "https://text.example.org/",
        "Array": ["https://array.example.org/"]
    })").arg(icon).toUtf8());
    loader->setupWebTools();

    EXPECT_EQ(loader->toolNames(), QStringList({"Align", "Convert", "Nest", "Open"}));
    // Key order; a category's submenu is made where its first tool comes.
    EXPECT_EQ(menuLayout(), QStringList({"Layout>", " Align", " Nest", "Convert", "Open"}));
    EXPECT_TRUE(menu.menuAction()->isVisible());

    EXPECT_TRUE(loader->toolAction("Nest")->icon().isNull());
    EXPECT_FALSE(loader->toolAction("Align")->icon().isNull());
    EXPECT_TRUE(loader->toolAction("Convert")->icon().isNull());

    const WebToolInfo* convert = loader->tool("Convert");
    ASSERT_NE(convert, nullptr);
    EXPECT_FALSE(convert->allowAll); // "yes" is no boolean
    EXPECT_EQ(convert->allowedDomains, QStringList({"convert.example.org", "cdn.example.org"}));
    EXPECT_EQ(convert->userAgentSuffix, "Corvane/2.1");
    EXPECT_TRUE(loader->tool("Open")->allowAll);
    EXPECT_EQ(loader->tool("Nest")->url, QUrl("https://nest.example.org/app"));
}

TEST_F(WebToolsFixture, UnsafeToolsAreLeftOut)
{
    writeList(R"json({
        "Plain": {"URL": "http://plain.example.org/"},
        "Local": {"URL": "file:///home/user/tool.html"},
        "Script": {"URL": "javascript:alert(1)"},
        "BadDomain": {"URL": "https://a.example.org/", "AllowedDomains": ["a.example.org", "evil.example.org/path"]},
        "NumberDomain": {"URL": "https://b.example.org/", "AllowedDomains": [5]},
        "Good": {"URL": "https://good.example.org/", "AllowedDomains": ["good.example.org"]}
    })json");
    MessageCapture messages;
    loader->setupWebTools();
    EXPECT_EQ(loader->toolNames(), QStringList({"Good"}));
    EXPECT_EQ(menuLayout(), QStringList({"Good"}));
}

TEST_F(WebToolsFixture, IconsAboveTheLimitAreNotDecoded)
{
    // Noise does not compress: 4 bytes a pixel.
    const QString small = pngBase64(200, true);
    const QString large = pngBase64(300, true);
    ASSERT_LT(QByteArray::fromBase64(small.toLatin1()).size(), maxBase64IconBytes);
    ASSERT_GT(QByteArray::fromBase64(large.toLatin1()).size(), maxBase64IconBytes);
    EXPECT_FALSE(iconFromBase64Png(small).isNull());
    EXPECT_TRUE(iconFromBase64Png(large).isNull());
    EXPECT_TRUE(iconFromBase64Png(QString()).isNull());
    EXPECT_TRUE(iconFromBase64Png("@@@").isNull());
}

TEST_F(WebToolsFixture, FirstDefinitionWinsAndDebugListComesSecond)
{
    writeList(R"({"Nest": {"URL": "https://nest.example.org/"}})");
    writeList(R"({"Nest": {"URL": "https://debug.example.org/"}, "Debug": {"URL": "https://debug.example.org/"}})",
              "debug_webtools.json");
    loader->setupWebTools();
    EXPECT_EQ(loader->toolNames(), QStringList({"Nest"})); // the debug list is for development builds
    Core_WebToolsLoader debugLoader("http://127.0.0.1:1/none.json", folder.path(), true);
    debugLoader.setupWebTools();
    EXPECT_EQ(debugLoader.toolNames(), QStringList({"Debug", "Nest"}));
    EXPECT_EQ(debugLoader.tool("Nest")->url, QUrl("https://nest.example.org/"));
}

TEST_F(WebToolsFixture, MissingEmptyOrBrokenListHidesTheMenu)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("{}"), QByteArray("{\"Nest\": "), QByteArray("[]")}) {
        if (!content.isNull())
            writeList(content);
        MessageCapture messages;
        loader->setupWebTools();
        EXPECT_TRUE(loader->toolNames().isEmpty()) << content.constData();
        EXPECT_FALSE(menu.menuAction()->isVisible()) << content.constData();
        EXPECT_TRUE(menu.actions().isEmpty());
    }
}

TEST_F(WebToolsFixture, EntriesCanBeChosenOnlyWhileToolWindowsCanBeMade)
{
    writeList(R"({"Nest": {"URL": "https://nest.example.org/"}, "Align": {"URL": "https://align.example.org/"}})");
    loader->setWindowFactory({}, &mainWindow);
    loader->setupWebTools();
    ASSERT_EQ(loader->toolNames().size(), 2);
    EXPECT_FALSE(loader->toolAction("Nest")->isEnabled());
    loader->toolAction("Nest")->trigger();
    EXPECT_EQ(loader->toolWindow("Nest"), nullptr);

    loader->setWindowFactory([this](const WebToolInfo& tool, QWidget* parent) {
        return new FakeWebToolWindow(tool, parent, savedHashes);
    }, &mainWindow);
    EXPECT_TRUE(loader->toolAction("Nest")->isEnabled());
    EXPECT_TRUE(loader->toolAction("Align")->isEnabled());
}

TEST_F(WebToolsFixture, ReloadReplacesMenuAndToolWindows)
{
    writeList(R"({"Nest": {"URL": "https://nest.example.org/", "Category": "Layout"}})");
    loader->setupWebTools();
    savedHashes.insert("Nest", webToolNoticeDigest());
    loader->openWebTool("Nest");
    QPointer<QWidget> window = loader->toolWindow("Nest")->widget();
    ASSERT_TRUE(window);
    loader->setupWebTools();
    EXPECT_FALSE(window); // deleted with its entry
    EXPECT_EQ(menuLayout(), QStringList({"Layout>", " Nest"}));
    EXPECT_EQ(loader->toolWindow("Nest"), nullptr);
}

TEST_F(WebToolsFixture, DownloadKeepsOnlyAList)
{
    const QByteArray previous = R"({"Nest": {"URL": "https://nest.example.org/"}})";
    const QByteArray fresh = R"({"Align": {"URL": "https://align.example.org/"}})";
    HttpEchoServer server;
    server.setBody("/portal", "<html>Sign in to the network</html>", "text/html");
    server.setReply("/missing", {404, {}, {}});
    server.setBody("/list", fresh);
    struct Case {
        QByteArray path;
        QByteArray stored;
        QStringList tools;
    };
    const Case cases[] = {
        {"/portal", previous, {"Nest"}},
        {"/missing", previous, {"Nest"}},
        {"/list", fresh, {"Align"}},
    };
    for (const Case& c : cases) {
        writeList(previous);
        Core_WebToolsLoader downloading(server.url(c.path), folder.path());
        downloading.setMenu(&menu);
        MessageCapture messages;
        QSignalSpy spy(downloading.downloader(), &Core_Downloader::complete);
        downloading.download();
        ASSERT_TRUE(spy.wait(20000)) << c.path.constData();
        EXPECT_EQ(readList(), c.stored) << c.path.constData();
        EXPECT_EQ(downloading.toolNames(), c.tools) << c.path.constData();
        EXPECT_TRUE(menu.menuAction()->isVisible());
    }
}
