#include "app/messages/MessageBoxDriver.h"
#include "app/web/WebToolsFixture.h"

#include "web/WebToolNotice.h"

#include <QAction>
#include <QCryptographicHash>

namespace {

class OpenWebToolFixture : public WebToolsFixture
{
protected:
    void SetUp() override
    {
        WebToolsFixture::SetUp();
        writeList(QStringLiteral(R"({
            "Nest": {"URL": "https://nest.example.org/", "AllowedDomains": ["nest.example.org"],
                     "Icon": "%1", "UserAgentSuffix": "Corvane"},
            "Open": {"URL": "https://open.example.org/", "AllowedDomains": ["open.example.org"], "AllowAll": true}
        })").arg(pngBase64(16)).toUtf8());
        loader->setupWebTools();
    }

    FakeWebToolWindow* window(const QString& name) const
    {
        return static_cast<FakeWebToolWindow*>(loader->toolWindow(name));
    }
    static MessageBoxDriver::Action agree() { return MessageBoxDriver::clickButton("Agree && Continue"); }
    static MessageBoxDriver::Action reject() { return MessageBoxDriver::clickButton("Reject"); }
};

} // namespace

TEST(WebToolNotice, DigestIsBase64OfMd5)
{
    const QString text = webToolNoticeText();
    EXPECT_EQ(webToolNoticeDigest(), QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toBase64());
    EXPECT_NE(webToolNoticeDigest(text), webToolNoticeDigest(QString(text).replace(0, 1, "t")));
}

TEST_F(OpenWebToolFixture, AgreeingShowsTheWindowAndIsNotAskedAgain)
{
    MessageBoxDriver boxes({agree()});
    loader->toolAction("Nest")->trigger();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Third-Party Service Notice");
    EXPECT_EQ(boxes.seen().first().text, webToolNoticeText());
    EXPECT_EQ(boxes.seen().first().buttons, QStringList({"Agree && Continue", "Reject"}));
    ASSERT_NE(window("Nest"), nullptr);
    EXPECT_TRUE(window("Nest")->isVisible());
    EXPECT_EQ(window("Nest")->parentWidget(), &mainWindow);
    EXPECT_FALSE(window("Nest")->windowIcon().isNull());
    EXPECT_EQ(window("Nest")->info.userAgentSuffix, "Corvane");
    EXPECT_EQ(savedHashes.value("Nest"), webToolNoticeDigest());

    // Closed and destroyed: made anew, and the saved agreement still holds.
    delete window("Nest");
    EXPECT_EQ(loader->toolWindow("Nest"), nullptr);
    loader->openWebTool("Nest");
    EXPECT_EQ(boxes.seen().size(), 1);
    ASSERT_NE(window("Nest"), nullptr);
    EXPECT_TRUE(window("Nest")->isVisible());
    EXPECT_EQ(windowsMade, 2);
}

TEST_F(OpenWebToolFixture, RejectingLeavesTheWindowHiddenAndAsksAgain)
{
    MessageBoxDriver boxes({reject(), MessageBoxDriver::key(Qt::Key_Escape), agree()});
    loader->openWebTool("Nest");
    ASSERT_NE(window("Nest"), nullptr);
    EXPECT_FALSE(window("Nest")->isVisible());
    EXPECT_TRUE(savedHashes.value("Nest").isEmpty());
    loader->openWebTool("Nest");
    EXPECT_FALSE(window("Nest")->isVisible());
    loader->openWebTool("Nest");
    EXPECT_EQ(boxes.seen().size(), 3);
    EXPECT_TRUE(window("Nest")->isVisible());
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(OpenWebToolFixture, ChangedNoticeIsAskedAgainOnce)
{
    savedHashes.insert("Nest", webToolNoticeDigest(webToolNoticeText() + " "));
    MessageBoxDriver boxes({agree()});
    loader->openWebTool("Nest");
    loader->openWebTool("Nest");
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(savedHashes.value("Nest"), webToolNoticeDigest());
}

TEST_F(OpenWebToolFixture, AllowAllToolGetsNoDomainListAndUnknownNamesDoNothing)
{
    savedHashes.insert("Open", webToolNoticeDigest());
    loader->openWebTool("Open");
    ASSERT_NE(window("Open"), nullptr);
    EXPECT_TRUE(window("Open")->info.allowAll);
    EXPECT_TRUE(window("Open")->info.allowedDomains.isEmpty());
    loader->openWebTool("Missing");
    loader->openWebTool("nest"); // names are exact
    EXPECT_EQ(windowsMade, 1);
}
