#include "HttpEchoServer.h"
#include "base/Core_Docs.h"
#include "base/Core_Downloader.h"
#include "web/CheckForUpdatesDialog.h"
#include "web/Core_WebToolsLoader.h"
#include "web/UpdateCheck.h"
#include "theme/BuildVersion.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QVersionNumber>

namespace {

class UpdateCheckFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening()) << "openssl could not make a certificate";
        server.setBody("/cv_private/Release.json", R"({"version": "2.1.02"})");
        check = std::make_unique<UpdateCheck>(&mainWindow, server.url("/cv_private/Release.json"));
    }

    // Waits for the open dialog's download to end.
    bool waitForCheck()
    {
        QSignalSpy spy(check->dialog()->downloader(), &Core_Downloader::complete);
        return spy.wait(20000);
    }
    static void releaseDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The maker's release site: https on loopback, trusted as the real one is.
    HttpEchoServer server{HttpEchoServer::Transport::Tls};
    TrustServerCertificate trust{server};
    QWidget mainWindow;
    std::unique_ptr<UpdateCheck> check;
};

} // namespace

TEST_F(UpdateCheckFixture, FormAsDesigned)
{
    CheckForUpdatesDialog dialog(server.url("/none"));
    EXPECT_EQ(dialog.objectName(), "CheckForUpdatesDialog");
    EXPECT_EQ(dialog.windowTitle(), "Check for Updates");
    EXPECT_EQ(dialog.size(), QSize(781, 875));
    auto* changeLog = dialog.findChild<QTextBrowser*>("txtChangeLog");
    auto* status = dialog.findChild<QLabel*>("lblStatus");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_TRUE(changeLog && status && buttons);
    EXPECT_EQ(changeLog->minimumSize(), QSize(640, 640));
    EXPECT_TRUE(changeLog->isHidden());
    EXPECT_EQ(status->text(), "Checking for updates...");
    EXPECT_EQ(status->font().pointSize(), 12);
    EXPECT_TRUE(status->font().bold());
    EXPECT_EQ(status->alignment(), Qt::AlignCenter);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Cancel);
}

TEST_F(UpdateCheckFixture, AutomaticCheckRunsHidden)
{
    server.setBody("/cv_private/Release.json", QStringLiteral(R"({"version": "%1"})").arg(appVersionText()).toUtf8());
    check->showUpdateCheckDialog(true);
    ASSERT_NE(check->dialog(), nullptr);
    EXPECT_TRUE(check->dialog()->isAutomatic());
    EXPECT_FALSE(check->dialog()->isVisible());
    QPointer<CheckForUpdatesDialog> dialog = check->dialog();
    ASSERT_TRUE(waitForCheck());
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(check->dialog(), nullptr) << "nothing newer: the check ended unseen and let its dialog go";
    EXPECT_EQ(server.requestCount("/cv_private/Release.json"), 1);
}

TEST_F(UpdateCheckFixture, ANewerVersionShowsTheAutomaticCheck)
{
    struct Case {
        QByteArray file;
        bool offered;
    };
    const QVersionNumber running = QVersionNumber::fromString(appVersionText());
    const QByteArray nextPatch = running.segmentCount() >= 3
                                     ? QVersionNumber(running.majorVersion(), running.minorVersion(), running.microVersion() + 1)
                                           .toString()
                                           .toUtf8()
                                     : QByteArray("99.0.0");
    const QByteArray same = appVersionText().toUtf8();
    for (const Case& c : {Case{R"({"version": ")" + nextPatch + R"("})", true}, Case{R"({"version": "99.0.0"})", true},
                          Case{R"({"version": ")" + same + R"("})", false}, Case{R"({"version": "0.0.1"})", false},
                          Case{R"({"version": 3})", false}, Case{R"(<html>portal</html>)", false}}) {
        server.setBody("/cv_private/Release.json", c.file);
        check->showUpdateCheckDialog(true);
        QPointer<CheckForUpdatesDialog> dialog = check->dialog();
        ASSERT_TRUE(waitForCheck()) << c.file.constData();
        if (c.offered) {
            ASSERT_TRUE(dialog) << c.file.constData();
            EXPECT_TRUE(dialog->isVisible()) << c.file.constData();
            EXPECT_TRUE(dialog->statusText().contains(dialog->offeredVersion())) << c.file.constData();
            EXPECT_FALSE(dialog->offeredVersion().isEmpty()) << c.file.constData();
            dialog->reject();
        } else {
            EXPECT_TRUE(!dialog || !dialog->isVisible()) << c.file.constData();
            if (dialog)
                dialog->reject();
        }
        releaseDeferred();
    }
}

TEST_F(UpdateCheckFixture, SecondCheckBringsTheOpenDialogForward)
{
    check->showUpdateCheckDialog(true);
    QPointer<CheckForUpdatesDialog> first = check->dialog();
    check->showUpdateCheckDialog(false);
    EXPECT_EQ(check->dialog(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isAutomatic());
    ASSERT_TRUE(waitForCheck());
    EXPECT_EQ(mainWindow.findChildren<CheckForUpdatesDialog*>().size(), 1);
}

TEST_F(UpdateCheckFixture, ClosingReleasesTheDialogAndTheNextCheckMakesAFreshOne)
{
    check->showUpdateCheckDialog(false);
    QPointer<CheckForUpdatesDialog> first = check->dialog();
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_EQ(first->statusText(), "Checking for updates...");
    ASSERT_TRUE(waitForCheck()); // starts after a short delay
    QTest::mouseClick(first->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(check->dialog(), nullptr);
    releaseDeferred();
    EXPECT_FALSE(first);
    check->showUpdateCheckDialog(false);
    ASSERT_NE(check->dialog(), nullptr);
    QPointer<CheckForUpdatesDialog> second = check->dialog();
    releaseDeferred();
    EXPECT_TRUE(second); // nothing of the first dialog touches the second
}

TEST_F(UpdateCheckFixture, FailedCheckSaysSo)
{
    UpdateCheck failing(&mainWindow, server.url("/missing"));
    server.setReply("/missing", {404, {}, {}});
    failing.showUpdateCheckDialog(true);
    QSignalSpy spy(failing.dialog()->downloader(), &Core_Downloader::complete);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_TRUE(failing.dialog()->statusText().startsWith("Unable to check for updates: "));
}

TEST_F(UpdateCheckFixture, CommandAlsoRefreshesDocumentationAndWebTools)
{
    QTemporaryDir folder;
    server.setBody("/docs.json", "{}");
    server.setBody("/webtools.json", "{}");
    Core_Docs docs("https://docs.example.org/", server.url("/docs.json"), folder.filePath("docs.json"));
    Core_WebToolsLoader webTools(server.url("/webtools.json"), folder.path());
    Core_Docs::install(&docs);
    Core_WebToolsLoader::install(&webTools);
    QSignalSpy docsDone(docs.downloader(), &Core_Downloader::complete);
    QSignalSpy toolsDone(webTools.downloader(), &Core_Downloader::complete);
    check->checkForUpdatesCommand();
    EXPECT_TRUE(check->dialog()->isVisible());
    ASSERT_TRUE(waitForCheck());
    ASSERT_TRUE(docsDone.count() > 0 || docsDone.wait(20000));
    ASSERT_TRUE(toolsDone.count() > 0 || toolsDone.wait(20000));
    EXPECT_EQ(server.requestCount("/docs.json"), 1);
    EXPECT_EQ(server.requestCount("/webtools.json"), 1);
    EXPECT_EQ(server.requestCount("/cv_private/Release.json"), 1);
    Core_Docs::install(nullptr);
    Core_WebToolsLoader::install(nullptr);
}
