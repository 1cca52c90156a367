// The maker's files at start-up, against https servers on loopback that the
// preferences name: the documentation index and the current-version file are
// fetched by the window's start-up checks, a newer version opens the update
// dialog, and the help links (disabled, with a tool tip saying why, until an
// index exists) open the index's pages through the documentation service's
// URL opener when clicked in the Help menu.
#include "app/MainWindowFixture.h"
#include "app/road/RoadSteps.h"

#include "HttpEchoServer.h"

#include "dialogs/EULAViewer.h"
#include "theme/BuildVersion.h"
#include "theme/SettingsFolder.h"
#include "web/CheckForUpdatesDialog.h"
#include "web/Core_WebToolsLoader.h"
#include "web/WebHosts.h"
#include "web/WebServices.h"
#include "window/WebFileChecks.h"

#include "AppStartupRecord.h"
#include "base/Core_Docs.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <memory>

using namespace road;

class WebFilesRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(site.isListening()) << "openssl could not make a certificate";
        ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("settings")));
        appStartupRecord().settingsFolderCache = path(QStringLiteral("settings"));
        prefs->DocsResourcesServer = QString::fromLatin1(site.baseAddress()) + QStringLiteral("/");
        prefs->ReleaseFilesServer = QString::fromLatin1(site.baseAddress());
        prefs->LastAcceptedEULA = QString::fromLatin1(EULAViewer(nullptr).fingerprint());
        prefs->AutoCheckForUpdates = true;
        prefs->LastUpdateCheck = 0;
        selectNewDevice();
        indexPath = QUrl(Core_Docs::indexUrlFor(QString::fromLatin1(site.baseAddress()), appProductName(),
                                                currentVersion()))
                        .path()
                        .toUtf8();
        versionPath = QUrl(currentVersionFileUrl(prefs->ReleaseFilesServer)).path().toUtf8();
        site.setBody(indexPath, R"({"Home": "https://docs.example.org/start", "Forum": "https://forum.example.org/"})");
    }
    void TearDown() override
    {
        services.reset();
        MainWindowFixture::TearDown();
    }

    // The program's services over the settings folder and the configured servers, as the session makes them.
    void startServices()
    {
        services = std::make_unique<WebServices>(
            createWebServices(settingsFolder(), {prefs->DocsResourcesServer, prefs->ReleaseFilesServer}));
        services->docs->setUrlOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
    }

    HttpEchoServer site{HttpEchoServer::Transport::Tls};
    TrustServerCertificate trust{site};
    QByteArray indexPath;
    QByteArray versionPath;
    std::unique_ptr<WebServices> services;
    QStringList opened;
};

TEST_F(WebFilesRoad, StartUpFetchesTheIndexAndNoticesANewerVersion)
{
    site.setBody(versionPath, R"({"version": "99.0.0"})");
    startServices();
    window->commandStatesChanged();
    QAction* home = form().actionOnline_Documentation;
    EXPECT_FALSE(home->isEnabled()) << "no index yet";
    EXPECT_TRUE(home->toolTip().contains(QStringLiteral("not been downloaded"))) << home->toolTip().toStdString();

    windowParts(*window).runStartupChecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requestCount(indexPath) == 1; }, 20000)) << "the index is fetched";
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->isEnabled(); }, 20000)) << "the links follow the index";
    EXPECT_FALSE(home->toolTip().contains(QStringLiteral("not been downloaded")));
    EXPECT_TRUE(QFile::exists(settingsFolder() + QStringLiteral("/docs.json")));

    CheckForUpdatesDialog* update = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            update = WebFileChecks::of(*window).updateCheck().dialog();
            return update && update->isVisible();
        },
        20000))
        << "a newer version opens the update dialog";
    EXPECT_EQ(site.requestCount(versionPath), 1);
    EXPECT_EQ(update->offeredVersion(), QStringLiteral("99.0.0"));
    EXPECT_EQ(prefs->LastUpdateCheck, QDate::currentDate().dayOfYear());
    update->reject();

    // The links open the index's pages; a key the index lacks opens its topic's page.
    clickMenus(*window->menuBar(), {form().menuHelp}, *home);
    clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionSupport_Forum);
    clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionOnline_Video_Tutorials);
    EXPECT_EQ(opened, QStringList({"https://docs.example.org/start", "https://forum.example.org/",
                                   documentationHomeUrl() + "help/Tutorials"}));

    // Once a day: the next start on the same day checks nothing.
    windowParts(*window).runStartupChecks();
    QTest::qWait(WebFileChecks::updateCheckDelayMs + 500);
    EXPECT_EQ(site.requestCount(versionPath), 1);
}

TEST_F(WebFilesRoad, TheSameVersionStaysQuietAndTheOffSwitchChecksNothing)
{
    site.setBody(versionPath, QStringLiteral(R"({"version": "%1"})").arg(appVersionText()).toUtf8());
    startServices();
    windowParts(*window).runStartupChecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requestCount(versionPath) == 1; }, 20000));
    QTest::qWait(200);
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CheckForUpdatesDialog*>(shown) && shown->isVisible()) << "nothing to offer";

    prefs->LastUpdateCheck = 0;
    prefs->AutoCheckForUpdates = false;
    windowParts(*window).runStartupChecks();
    QTest::qWait(WebFileChecks::updateCheckDelayMs + 500);
    EXPECT_EQ(site.requestCount(versionPath), 1) << "the preference keeps the check off";
    EXPECT_EQ(prefs->LastUpdateCheck, 0);
}

TEST_F(WebFilesRoad, SkipThisVersionIsKeptAndTheNextStartStaysQuiet)
{
    site.setBody(versionPath, R"({"version": "99.0.0"})");
    startServices();
    windowParts(*window).runStartupChecks();
    CheckForUpdatesDialog* update = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            update = WebFileChecks::of(*window).updateCheck().dialog();
            return update && update->isVisible();
        },
        20000));
    QTest::mouseClick(update->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Abort), Qt::LeftButton);
    EXPECT_EQ(prefs->UpdateSkipVersion, QStringLiteral("99.0.0"));

    prefs->LastUpdateCheck = 0;
    windowParts(*window).runStartupChecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requestCount(versionPath) == 2; }, 20000));
    QTest::qWait(200);
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CheckForUpdatesDialog*>(shown) && shown->isVisible()) << "the skipped version";
}

// With the update check off a start asks the network nothing; the Help menu
// asks for the index its links need when it opens without one, the web tools
// menu for its list when it first opens in the run, each once.
TEST_F(WebFilesRoad, WithTheCheckOffAStartAsksNothingAndEachMenuAsksForWhatItNeeds)
{
    prefs->AutoCheckForUpdates = false;
    site.setBody(versionPath, R"({"version": "99.0.0"})");
    startServices();
    window->commandStatesChanged();
    windowParts(*window).runStartupChecks();
    QTest::qWait(WebFileChecks::updateCheckDelayMs + 500);
    QByteArrayList asked;
    for (const HttpEchoServer::Request& request : site.requests())
        asked.append(request.target);
    EXPECT_TRUE(asked.isEmpty()) << "asked at start: " << asked.join(", ").toStdString();

    QAction* home = form().actionOnline_Documentation;
    const auto openMenu = [](QMenu* menu) {
        menu->popup(QPoint(0, 0));
        QTest::qWait(50);
        menu->hide();
    };
    openMenu(form().menuHelp);
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requestCount(indexPath) == 1; }, 20000)) << "the Help menu's index";
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->isEnabled(); }, 20000)) << "the links follow the index";
    openMenu(form().menuHelp);
    openMenu(form().menuWeb_Tools);
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.requests().size() == 2; }, 20000)) << "the tools menu's list";
    EXPECT_TRUE(site.requests().last().target.startsWith("/WebTools_private/"))
        << site.requests().last().target.toStdString();
    openMenu(form().menuWeb_Tools);
    QTest::qWait(300);
    EXPECT_EQ(site.requests().size(), 2) << "each is asked for once";
    EXPECT_EQ(site.requestCount(versionPath), 0) << "no update check";
}
