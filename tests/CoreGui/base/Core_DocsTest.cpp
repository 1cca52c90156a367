#include "HttpEchoServer.h"
#include "MessageCapture.h"
#include "base/Core_Docs.h"
#include "base/Core_Downloader.h"
#include "base/VersionNumber.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString home = "https://docs.example.org/";

// A documentation service over a temporary settings folder whose URL opener
// only notes what it was given.
class DocsFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::unique_ptr<Core_Docs> makeDocs(const QString& indexUrl = "http://127.0.0.1:1/none.json")
    {
        auto docs = std::make_unique<Core_Docs>(home, indexUrl, indexFile());
        docs->setUrlOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        return docs;
    }
    QString indexFile() const { return folder.filePath("docs.json"); }
    void writeIndex(const QByteArray& content)
    {
        QFile file(indexFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray readIndex() const
    {
        QFile file(indexFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The index server: https on loopback, trusted as the maker's site is.
    struct IndexServer {
        HttpEchoServer server{HttpEchoServer::Transport::Tls};
        TrustServerCertificate trust{server};
    };
    void downloadAndWait(Core_Docs& docs)
    {
        QSignalSpy spy(docs.downloader(), &Core_Downloader::complete);
        docs.download();
        ASSERT_TRUE(spy.wait(20000));
    }

    QTemporaryDir folder;
    QStringList opened;
};

} // namespace

TEST(Core_DocsIndexUrl, NamesTheMinorVersion)
{
    EXPECT_EQ(Core_Docs::indexUrlFor("https://res.example.org", "Corvane", VersionNumber("2.1.02")),
              "https://res.example.org/CorvaneSoftware/DocsResources/main/AppDocs/Corvane/v2.1.json");
}

// Offline, or before the index came, each link still opens its own topic.
TEST_F(DocsFixture, WithoutIndexEveryKeyOpensItsTopicSilently)
{
    auto docs = makeDocs();
    MessageCapture messages;
    docs->loadIndex();
    EXPECT_FALSE(docs->isLoaded());
    EXPECT_TRUE(docs->open("Forum"));
    EXPECT_TRUE(docs->open("MachineSizeMismatch"));
    EXPECT_EQ(opened, QStringList({home + "help/Forum", home + "help/MachineSizeMismatch"}));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join("\n").toStdString();
}

TEST_F(DocsFixture, IndexEntriesAndFallBacks)
{
    writeIndex(R"json({"Home": "https://docs.example.org/start", "Tutorials": "http://video.example.org/t",
                   "Number": 5, "Local": "file:///etc/passwd", "Script": "javascript:alert(1)",
                   "Mailto": "mailto:a@example.org", "Case": "https://docs.example.org/case"})json");
    auto docs = makeDocs();
    docs->loadIndex();
    ASSERT_TRUE(docs->isLoaded());
    struct Case {
        QString key;
        QString page;
        QString logged; // start of the one expected log line, empty for none
    };
    const Case cases[] = {
        {"Home", "https://docs.example.org/start", {}},
        {"Tutorials", "http://video.example.org/t", {}},
        {"Forum", home + "help/Forum", "Docs key not found: Forum"},
        {"case", home + "help/case", "Docs key not found: case"}, // keys are case-sensitive
        {"Number", home + "help/Number", "Docs entry is not a web address:"},
        {"Local", home + "help/Local", "Docs entry is not a web address:"},
        {"Script", home + "help/Script", "Docs entry is not a web address:"},
        {"Mailto", home + "help/Mailto", "Docs entry is not a web address:"},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        opened.clear();
        EXPECT_TRUE(docs->open(c.key));
        EXPECT_EQ(opened, QStringList({c.page})) << c.key.toStdString();
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.key.toStdString();
        } else {
            ASSERT_EQ(messages.messages().size(), 1) << c.key.toStdString();
            EXPECT_TRUE(messages.messages().first().contains(c.logged)) << messages.messages().first().toStdString();
        }
    }
}

TEST_F(DocsFixture, BrokenIndexLogsItsOffsetAndLeavesNoIndex)
{
    writeIndex(R"({"Home": "https://docs.example.org/start",)");
    auto docs = makeDocs();
    MessageCapture messages;
    docs->loadIndex();
    EXPECT_FALSE(docs->isLoaded());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().contains("Docs file parse error:"));
    EXPECT_TRUE(messages.messages().first().contains(QRegularExpression(" \\d+$")))
        << messages.messages().first().toStdString();
    docs->open("Home");
    EXPECT_EQ(opened, QStringList({home}));
}

TEST_F(DocsFixture, DownloadedIndexIsStoredAndUsed)
{
    IndexServer indexSite;
    ASSERT_TRUE(indexSite.server.isListening()) << "openssl could not make a certificate";
    HttpEchoServer& server = indexSite.server;
    const QByteArray index = "{\n  \"Forum\": \"https://forum.example.org/\"\n}\n";
    server.setBody("/v2.1.json", index);
    auto docs = makeDocs(server.url("/v2.1.json"));
    downloadAndWait(*docs);
    EXPECT_EQ(readIndex(), index);
    EXPECT_TRUE(docs->isLoaded());
    docs->open("Forum");
    EXPECT_EQ(opened, QStringList({"https://forum.example.org/"}));
}

TEST_F(DocsFixture, DownloadsThatAreNoIndexLeaveTheFileByteIdentical)
{
    const QByteArray previous = R"({"Forum": "https://forum.example.org/"})";
    IndexServer indexSite;
    ASSERT_TRUE(indexSite.server.isListening()) << "openssl could not make a certificate";
    HttpEchoServer& server = indexSite.server;
    server.setBody("/portal", "<html><body>Please log in to the hotel network</body></html>", "text/html");
    server.setBody("/array", "[1, 2]");
    server.setReply("/missing", {404, "{}", {}});
    for (const QByteArray path : {"/portal", "/array", "/missing"}) {
        writeIndex(previous);
        auto docs = makeDocs(server.url(path));
        docs->loadIndex();
        MessageCapture messages;
        downloadAndWait(*docs);
        EXPECT_EQ(readIndex(), previous) << path.constData();
        EXPECT_TRUE(docs->isLoaded());
        docs->open("Forum");
        EXPECT_EQ(opened.last(), "https://forum.example.org/") << path.constData();
        EXPECT_FALSE(messages.messages().isEmpty());
    }
}

TEST_F(DocsFixture, InstalledServiceAnswersTheStaticCall)
{
    EXPECT_FALSE(Core_Docs::openDocs("Home"));
    {
        auto docs = makeDocs();
        Core_Docs::install(docs.get());
        EXPECT_TRUE(Core_Docs::openDocs("Home"));
        EXPECT_EQ(opened, QStringList({home}));
    }
    EXPECT_EQ(Core_Docs::installed(), nullptr); // a destroyed service uninstalls itself
}

TEST_F(DocsFixture, RepeatedDownloadConnectsOnce)
{
    IndexServer indexSite;
    ASSERT_TRUE(indexSite.server.isListening()) << "openssl could not make a certificate";
    HttpEchoServer& server = indexSite.server;
    server.setBody("/portal", "<html>Sign in</html>", "text/html");
    auto docs = makeDocs(server.url("/portal"));
    MessageCapture messages;
    docs->download();
    downloadAndWait(*docs); // the second start replaces the first download
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.messages().filter("Docs download is not an index").size(), 1)
        << messages.messages().join("\n").toStdString();
}
