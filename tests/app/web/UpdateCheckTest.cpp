#include "HttpEchoServer.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"
#include "base/Core_Docs.h"
#include "base/Core_Downloader.h"
#include "web/CheckForUpdatesDialog.h"
#include "web/Core_WebToolsLoader.h"
#include "web/UpdateCheck.h"
#include "web/WebHosts.h"
#include "theme/BuildVersion.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QImage>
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
    CheckForUpdatesDialog dialog(server.url("/none"), releaseHostBase(), releaseFilesBase());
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
    server.setBody("/cv_private/Release.json", QStringLiteral(R"({"version": "%1"})").arg(appVersionText()).toUtf8());
    check->showUpdateCheckDialog(false);
    QPointer<CheckForUpdatesDialog> first = check->dialog();
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_EQ(first->statusText(), "Checking for updates...");
    ASSERT_TRUE(waitForCheck()); // starts after a short delay
    // Nothing to offer: Cancel has become Close.
    QTest::mouseClick(first->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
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
    // The check has ended: Close, not Cancel, ends the dialog.
    auto* buttons = failing.dialog()->findChild<QDialogButtonBox*>();
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Close);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_EQ(failing.dialog(), nullptr);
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

namespace {

// Takes every address the program hands to the desktop's opener while it
// lives, whatever its scheme, so a test sees it and nothing starts.
class OpenerRecorder : public QObject
{
    Q_OBJECT
public:
    OpenerRecorder()
    {
        for (const QString& scheme : schemes())
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenerRecorder() override
    {
        for (const QString& scheme : schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    static QStringList schemes() { return {"http", "https", "file"}; }
};

// The offer against two https servers on loopback: the release host (where
// installers live) and the release files server (the version file and the
// change logs), each on its own port.
class UpdateOfferFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isListening() && installers.isListening()) << "openssl could not make a certificate";
        check = std::make_unique<UpdateCheck>(&mainWindow, files.url("/cv_private/Release.json"),
                                              QString::fromLatin1(installers.baseAddress()),
                                              QString::fromLatin1(files.baseAddress()));
    }

    // Runs one check on the version file and waits until it settled (the
    // change log too, when one was asked for). The dialog, or null once it
    // was released.
    QPointer<CheckForUpdatesDialog> runCheck(const QByteArray& versionFile, bool automatic)
    {
        files.setBody("/cv_private/Release.json", versionFile);
        check->showUpdateCheckDialog(automatic);
        QPointer<CheckForUpdatesDialog> dialog = check->dialog();
        QSignalSpy done(dialog->downloader(), &Core_Downloader::complete);
        EXPECT_TRUE(done.wait(20000));
        if (dialog && dialog->changeLogDownloader()) {
            QSignalSpy changeLogDone(dialog->changeLogDownloader(), &Core_Downloader::complete);
            EXPECT_TRUE(changeLogDone.wait(20000));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog;
    }
    static QDialogButtonBox* buttons(CheckForUpdatesDialog& dialog) { return dialog.findChild<QDialogButtonBox*>(); }
    static QTextBrowser* changeLog(CheckForUpdatesDialog& dialog)
    {
        return dialog.findChild<QTextBrowser*>("txtChangeLog");
    }
    int changeLogRequests() const
    {
        int count = 0;
        for (const HttpEchoServer::Request& request : files.requests())
            count += request.target.contains("CHANGELOG") ? 1 : 0;
        return count;
    }
    QByteArray installer(const QByteArray& folder = "/releases/99.0.0") const
    {
        return installers.baseAddress() + folder + "/Corvane-99.0.0.deb";
    }
    static QByteArray file(const QByteArray& version, const QByteArray& download = {})
    {
        return R"({"version": ")" + version + '"' + (download.isEmpty() ? "" : R"(, "download": ")" + download + '"') +
               "}";
    }

    HttpEchoServer files{HttpEchoServer::Transport::Tls};
    HttpEchoServer installers{HttpEchoServer::Transport::Tls};
    TrustServerCertificate trustFiles{files};
    TrustServerCertificate trustInstallers{installers};
    OpenerRecorder opener;
    QWidget mainWindow;
    std::unique_ptr<UpdateCheck> check;
};

constexpr auto offerButtons = QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Abort;

} // namespace

TEST_F(UpdateOfferFixture, OfferWithChangeLogFromTheReleaseFilesServer)
{
    files.setBody("/releases/99.0.0/CHANGELOG", "# Corvane 99.0.0\n\n- Faster **engraving**\n", "text/markdown");
    for (bool automatic : {true, false}) {
        QPointer<CheckForUpdatesDialog> dialog = runCheck(file("99.0.0", installer()), automatic);
        ASSERT_TRUE(dialog) << automatic;
        EXPECT_TRUE(dialog->isVisible()) << automatic;
        EXPECT_EQ(buttons(*dialog)->standardButtons(), offerButtons);
        EXPECT_EQ(buttons(*dialog)->button(QDialogButtonBox::Abort)->text(), "Skip this Version");
        EXPECT_TRUE(dialog->statusText().contains("99.0.0")) << dialog->statusText().toStdString();
        ASSERT_FALSE(changeLog(*dialog)->isHidden()) << automatic;
        EXPECT_TRUE(changeLog(*dialog)->toPlainText().contains("Faster engraving"))
            << "shown as Markdown: " << changeLog(*dialog)->toPlainText().toStdString();
        if (!automatic) {
            QCoreApplication::processEvents(); // the button box lays out its new buttons
            saveScreenshot(*dialog, "update-offer");
        }
        dialog->reject();
    }
    EXPECT_EQ(files.requestCount("/releases/99.0.0/CHANGELOG"), 2);
    EXPECT_EQ(installers.requests().size(), 0) << "the installer is never fetched by the program";
}

TEST_F(UpdateOfferFixture, YesHandsTheInstallerToTheBrowserAndSaysWhatToDo)
{
    struct Case {
        QByteArray file;
        QList<QUrl> opened;
    };
    for (const Case& c : {Case{file("99.0.0", installer()), {QUrl(QString::fromLatin1(installer()))}},
                          Case{file("99.0.0"), {}}}) {
        opener.opened.clear();
        QPointer<CheckForUpdatesDialog> dialog = runCheck(c.file, false);
        ASSERT_TRUE(dialog);
        QSignalSpy accepted(dialog.data(), &QDialog::accepted);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        QTest::mouseClick(buttons(*dialog)->button(QDialogButtonBox::Yes), Qt::LeftButton);
        EXPECT_EQ(accepted.count(), 1) << c.file.constData();
        EXPECT_EQ(opener.opened, c.opened) << c.file.constData();
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(boxes.seen().isEmpty()) << "without an address Yes only accepts";
        } else {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Check version");
            EXPECT_EQ(boxes.seen()[0].text, "The download will be handled by your browser. Please quit Corvane and "
                                            "run the installer when the download completes.");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(check->dialog(), nullptr);
    }
}

TEST_F(UpdateOfferFixture, OfferWithoutChangeLog)
{
    files.setReply("/releases/99.0.0/CHANGELOG", {404, "missing", {}});
    struct Case {
        const char* what;
        QByteArray file;
        int changeLogRequests;
    };
    for (const Case& c : {Case{"no download address", file("99.0.0"), 0},
                          Case{"change log missing", file("99.0.0", installer()), 1}}) {
        for (bool automatic : {true, false}) {
            const int before = changeLogRequests();
            QPointer<CheckForUpdatesDialog> dialog = runCheck(c.file, automatic);
            ASSERT_TRUE(dialog) << c.what;
            EXPECT_TRUE(dialog->isVisible()) << c.what;
            EXPECT_EQ(buttons(*dialog)->standardButtons(), offerButtons) << c.what;
            EXPECT_TRUE(changeLog(*dialog)->isHidden()) << c.what;
            EXPECT_EQ(changeLogRequests() - before, c.changeLogRequests) << c.what;
            dialog->reject();
        }
    }
}

TEST_F(UpdateOfferFixture, DownloadOutsideTheReleaseHostIsRefused)
{
    const QByteArray host = "127.0.0.1:" + QByteArray::number(installers.port());
    for (const QByteArray& download :
         {QByteArray("https://downloads.elsewhere.example/releases/Corvane-99.0.0.deb"),
          "http://" + host + "/releases/Corvane-99.0.0.deb", QByteArray("file:///tmp/releases/Corvane-99.0.0.deb"),
          // the release files server: the right machine, not the release host's port
          files.baseAddress() + "/releases/Corvane-99.0.0.deb", "https://user@" + host + "/releases/a.deb",
          QByteArray("javascript:alert(1)"), QByteArray("releases/Corvane-99.0.0.deb")}) {
        for (bool automatic : {true, false}) {
            QPointer<CheckForUpdatesDialog> dialog = runCheck(file("99.0.0", download), automatic);
            ASSERT_TRUE(dialog) << download.constData();
            EXPECT_EQ(dialog->isVisible(), !automatic) << download.constData();
            EXPECT_TRUE(dialog->statusText().startsWith("Unable to check for updates: "))
                << download.constData() << " " << dialog->statusText().toStdString();
            EXPECT_EQ(buttons(*dialog)->standardButtons(), QDialogButtonBox::Close) << "no offer, nothing to cancel";
            dialog->reject();
        }
    }
    EXPECT_EQ(changeLogRequests(), 0);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(installers.requests().size(), 0);
}

TEST_F(UpdateOfferFixture, NothingToOfferAndTheSkippedVersion)
{
    struct Case {
        const char* what;
        QByteArray version;
        QString skipped;
        bool automatic;
        QString status; // empty: released unseen
    };
    const QByteArray running = appVersionText().toUtf8();
    const QString latest = QStringLiteral("Corvane %1 is the latest version.").arg(appVersionText());
    const QString offer = QStringLiteral("99.0.0");
    for (const Case& c : {Case{"same, automatic", running, {}, true, {}}, Case{"same, manual", running, {}, false, latest},
                          Case{"older, manual", "0.0.1", {}, false, latest},
                          Case{"skipped, automatic", "99.0.0", "99.0.0", true, {}},
                          Case{"skipped, manual", "99.0.0", "99.0.0", false, offer},
                          Case{"another skipped, automatic", "99.0.0", "98.0.0", true, offer}}) {
        check->setSkippedVersion(c.skipped);
        QPointer<CheckForUpdatesDialog> dialog = runCheck(file(c.version), c.automatic);
        if (c.status.isEmpty()) {
            EXPECT_FALSE(dialog) << c.what << ": never shown, and released";
            EXPECT_EQ(check->dialog(), nullptr) << c.what;
            continue;
        }
        ASSERT_TRUE(dialog) << c.what;
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        EXPECT_TRUE(dialog->statusText().contains(c.status)) << c.what << ": " << dialog->statusText().toStdString();
        EXPECT_EQ(buttons(*dialog)->standardButtons(), c.status == latest ? QDialogButtonBox::Close : offerButtons)
            << c.what;
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UpdateOfferFixture, SkipThisVersionNamesTheOfferedVersion)
{
    QSignalSpy skipped(check.get(), &UpdateCheck::versionSkipped);
    QPointer<CheckForUpdatesDialog> dialog = runCheck(file("99.0.0"), false);
    ASSERT_TRUE(dialog);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    QTest::mouseClick(buttons(*dialog)->button(QDialogButtonBox::Abort), Qt::LeftButton);
    ASSERT_EQ(skipped.count(), 1);
    EXPECT_EQ(skipped[0][0].toString(), "99.0.0");
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(runCheck(file("99.0.0"), true).isNull()) << "the next automatic check stays silent";
}

TEST_F(UpdateOfferFixture, ChangeLogLoadsNothingAndOpensLinksAsWebPagesOnly)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("local.png");
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QByteArray remote = files.baseAddress() + "/tracker.png";
    files.setBody("/releases/99.0.0/CHANGELOG",
                  "![local](" + QUrl::fromLocalFile(picture).toEncoded() + ") ![remote](" + remote +
                      ") [notes](https://notes.example.org/99)\n",
                  "text/markdown");
    QPointer<CheckForUpdatesDialog> dialog = runCheck(file("99.0.0", installer()), false);
    ASSERT_TRUE(dialog);
    QTextBrowser* log = changeLog(*dialog);
    ASSERT_FALSE(log->isHidden());
    log->grab(); // lays out and paints, loading what it would load
    const QVariant local = log->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    EXPECT_TRUE(local.toByteArray().isEmpty() && qvariant_cast<QImage>(local).isNull()) << "the local file is not read";
    EXPECT_EQ(files.requestCount("/tracker.png"), 0);
    EXPECT_FALSE(log->openLinks());
    for (const QString& link : {QStringLiteral("https://notes.example.org/99"), QStringLiteral("file:///etc/passwd")})
        emit log->anchorClicked(QUrl(link));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://notes.example.org/99")}) << "a file is no web page";
    EXPECT_TRUE(log->source().isEmpty()) << "the browser widget follows no link itself";
}

#include "UpdateCheckTest.moc"
