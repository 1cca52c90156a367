// The companion receiver send wizard against a loopback announcement
// responder and a loopback receiver, with GRBL (which saves machine files but
// stores none) as the window's driver.
#include "DebianTool.h"
#include "HttpEchoServer.h"
#include "LoopbackResponder.h"
#include "NextModalDialog.h"
#include "Screenshots.h"
#include "app/job/JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "base/SecretStore.h"
#include "job/OperationsExport.h"
#include "job/WendrixSendWizard.h"
#include "laser/transport/ConnectionKindNames.h"
#include "laser/transport/WendrixLinkCode.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

constexpr int kCode = 0x12AB34;

class WendrixWizard : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        setSecretStore(&secrets);
    }
    void TearDown() override
    {
        wizard.reset();
        setSecretStore(nullptr);
        JobWindowFixture::TearDown();
    }
    // A wizard aimed at the loopback responder and receiver; the writer
    // records each path and writes a small file there (none when it fails).
    void makeWizard(bool exportSucceeds = true)
    {
        wizard = std::make_unique<WendrixSendWizard>(
            record, QString(),
            [this, exportSucceeds](const QString& path) {
                written << path;
                if (!exportSucceeds)
                    return false;
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && file.write("G0 X0 Y0\n") > 0;
            },
            window.get());
        WendrixConnection& link = wizard->connection();
        link.announcePort = responder.port();
        link.httpPort = receiver.port();
        link.setAnnouncementTargets([] { return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}; });
        wizard->show();
    }
    void storeReceiver(int code)
    {
        record.Settings.insert("WendrixName", "Bench PC");
        record.Settings.insert("WendrixNetworkAddress", "127.0.0.1");
        storeWendrixLinkCode(record, code, secrets);
    }
    template <typename W>
    W* child(const char* name) const
    {
        return wizard->findChild<W*>(QLatin1String(name));
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    QStringList listed(const char* name) const
    {
        QStringList texts;
        auto* list = child<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void chooseReceiver(const QString& name)
    {
        auto* list = child<QListWidget>("_lwWendrixs");
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect place = list->visualItemRect(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    }
    // Searches and waits until the list shows that many receivers.
    void search(int expected)
    {
        click("_pbFindWendrixs");
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed("_lwWendrixs").size() >= expected; }, 5000))
            << listed("_lwWendrixs").join(", ").toStdString();
    }
    void typeCode(const QString& code)
    {
        auto* field = child<QLineEdit>("_leLinkCode");
        field->clear();
        QTest::keyClicks(field, code);
        click("_pbLinkCodeValidation");
    }
    // The Send Files page with the stored receiver chosen and linked.
    void toSendPage()
    {
        storeReceiver(kCode);
        makeWizard();
        search(1);
        chooseReceiver("Bench PC");
        wizard->next();
        ASSERT_EQ(wizard->currentId(), WendrixSendWizard::OutputPage);
        wizard->next();
        ASSERT_EQ(wizard->currentId(), WendrixSendWizard::SendPage);
    }
    QList<HttpEchoServer::Request> requestsTo(const QByteArray& path) const
    {
        QList<HttpEchoServer::Request> found;
        for (const HttpEchoServer::Request& r : receiver.requests())
            if (r.target == path)
                found << r;
        return found;
    }

    InMemorySecretStore secrets;
    LoopbackResponder responder{{"Zed", "Alpha"}};
    HttpEchoServer receiver;
    std::unique_ptr<WendrixSendWizard> wizard;
    QStringList written;
};

} // namespace

TEST_F(WendrixWizard, TheStoredReceiverJoinsTheAnnouncedOnesAndItsCodeSkipsTheLinkPage)
{
    storeReceiver(kCode);
    makeWizard();
    search(3);
    EXPECT_EQ(listed("_lwWendrixs"), QStringList({"Alpha", "Bench PC", "Zed"}));
    EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("WendrixWizard-receivers")));

    wizard->next();
    EXPECT_EQ(wizard->currentId(), WendrixSendWizard::LinkPage) << "no receiver chosen yet: its code is not in use";
    wizard->back();
    chooseReceiver("Bench PC");
    EXPECT_TRUE(requestsTo("/link").isEmpty()) << "a linked receiver is not asked for a new code";
    wizard->next();
    EXPECT_EQ(wizard->currentId(), WendrixSendWizard::OutputPage);

    // Another receiver has no code: it is asked to show one.
    wizard->back();
    chooseReceiver("Alpha");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo("/link").isEmpty(); }, 5000));
    wizard->next();
    EXPECT_EQ(wizard->currentId(), WendrixSendWizard::LinkPage);
}

TEST_F(WendrixWizard, OnlySixHexadecimalDigitsAreTakenAndAConfirmedLinkIsKeptOutOfTheRecord)
{
    makeWizard();
    search(2);
    chooseReceiver("Alpha");
    wizard->next();
    ASSERT_EQ(wizard->currentId(), WendrixSendWizard::LinkPage);
    EXPECT_EQ(child<QLabel>("unencryptedNotice")->text(), wendrixUnencryptedLinkNotice());
    EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("WendrixWizard-link")));

    for (const char* refused : {"12AB3", "12AG34", "12 B34"}) {
        SCOPED_TRACE(refused);
        typeCode(refused);
        EXPECT_TRUE(child<QLineEdit>("_leLinkCode")->text().isEmpty());
        EXPECT_TRUE(child<QLabel>("codeWarning")->isVisible());
        EXPECT_TRUE(child<QPushButton>("_pbLinkCodeValidation")->isEnabled());
    }
    EXPECT_TRUE(requestsTo("/check").isEmpty());

    // Upper and lower case give the same code: the same proof reaches the receiver.
    // The first check is refused: the button comes back and nothing is stored.
    receiver.setReply("/check", {403, "no", {}});
    typeCode("12AB34");
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("_pbLinkCodeValidation")->isEnabled(); }, 5000));
    EXPECT_EQ(child<QPushButton>("_pbLinkCodeValidation")->text(), "Confirm Link");
    EXPECT_FALSE(record.Settings.contains("WendrixName"));
    receiver.setReply("/check", {200, "ok", {}});
    typeCode("12ab34");
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("_pbLinkCodeValidation")->text() == "Link Confirmed"; }, 5000));
    EXPECT_FALSE(child<QLineEdit>("_leLinkCode")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("_pbLinkCodeValidation")->isEnabled());
    ASSERT_EQ(requestsTo("/check").size(), 2);
    const QByteArray proof = QByteArray::number(qint64(kCode) * QDate::currentDate().toString("yyMMdd").toLongLong());
    for (const HttpEchoServer::Request& check : requestsTo("/check"))
        EXPECT_EQ(check.headers.value("authorization"), proof);

    EXPECT_EQ(record.Settings.value("WendrixName").toString(), "Alpha");
    EXPECT_EQ(record.Settings.value("WendrixNetworkAddress").toString(), "127.0.0.1");
    EXPECT_EQ(readWendrixLinkCode(record, secrets), kCode);
    QJsonObject json;
    ASSERT_TRUE(record.WriteJson(json, false, connectionKindNames()));
    QTemporaryDir dir;
    QFile file(dir.filePath("device.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(json).toJson());
    file.close();
    if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const DebianToolRun values =
        runDebianTool("jq", {"-r", "[paths(scalars) as $p | getpath($p) | tostring] | .[]", file.fileName()});
    ASSERT_EQ(values.exitCode, 0) << values.errors.constData();
    const QList<QByteArray> lines = values.output.split('\n');
    EXPECT_TRUE(lines.contains("Alpha"));
    for (const QByteArray& code : {QByteArray::number(kCode), QByteArray("12AB34"), QByteArray("12ab34")})
        EXPECT_FALSE(lines.contains(code)) << "the code stays out of the device record";
}

TEST_F(WendrixWizard, SendFilesUploadsEachFileWithItsFolderRetryingTwiceThenListsTheReceiver)
{
    toSendPage();
    EXPECT_TRUE(listed("_lwRemoteFiles").isEmpty());
    const QString folder = wizard->folder();
    // A second copy in a sub-folder, as an export that organizes its files makes it.
    ASSERT_TRUE(QDir(folder).mkpath("plates"));
    {
        QFile copy(folder + "/plates/job.gc");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("G0 X1\n");
    }
    receiver.setReply("/upload", {500, "busy", {}});
    receiver.setBody("/list", R"({"files": [{"Path": "plates/", "Name": "job.gc", "Size": 10}]})");
    int failures = 0;
    QObject::connect(&wizard->connection(), &WendrixConnection::requestFail, [&] {
        if (++failures == 2)
            receiver.setReply("/upload", {200, "ok", {}});
    });
    child<QLineEdit>("leOutputFile")->setText("job");
    click("_pbSendFiles");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed("_lwRemoteFiles").isEmpty(); }, 10000));

    const QList<HttpEchoServer::Request> uploads = requestsTo("/upload");
    ASSERT_EQ(uploads.size(), 4) << "three attempts for the first file, one for the second";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(uploads[i].headers.contains("path")) << "the first file sits at the top";
    EXPECT_EQ(uploads[0].headers.value("name"), "job");
    EXPECT_EQ(uploads[0].headers.value("extension"), "gc");
    EXPECT_EQ(uploads[3].headers.value("name"), "job");
    EXPECT_EQ(uploads[3].headers.value("path"), "plates/");
    EXPECT_EQ(uploads[3].body, "G0 X1\n");
    EXPECT_EQ(receiver.requestCount("/list"), 1) << "the list is asked for after the last file";
    EXPECT_EQ(listed("_lwRemoteFiles"), QStringList({"plates/job.gc\tSize: 1kB"}));
    EXPECT_TRUE(wizard->queue().isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "/job.gc")) << "a sent file leaves the folder";
    EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("WendrixWizard-send")));

    wizard.reset();
    EXPECT_FALSE(QDir(folder).exists()) << "closing removes the folder";
}

TEST_F(WendrixWizard, TheExportStaysInTheFolderAndItsFailureOrNoMatchingFileSendsNothing)
{
    record.Settings.insert("SaveFileExtension", "nc");
    toSendPage();
    EXPECT_EQ(wizard->fileFilter(), "*.nc");
    child<QLineEdit>("leOutputFile")->setText("../x");
    click("_pbSendFiles");
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written.first()).absolutePath(), QDir(wizard->folder()).absolutePath());
    EXPECT_EQ(QFileInfo(written.first()).fileName(), "x.nc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.requestCount("/list") == 1; }, 5000));
    ASSERT_EQ(requestsTo("/upload").size(), 1);
    EXPECT_EQ(requestsTo("/upload").first().headers.value("extension"), "nc");

    // A file the filter does not take: only the list is asked for.
    child<QLineEdit>("leOutputFile")->setText("notes.txt");
    click("_pbSendFiles");
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.requestCount("/list") == 2; }, 5000));
    EXPECT_EQ(requestsTo("/upload").size(), 1);

    wizard.reset();
    makeWizard(false);
    wizard->next();
    wizard->next();
    wizard->next();
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    click("_pbSendFiles");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Writing Files Error");
    EXPECT_EQ(receiver.requestCount("/list"), 2) << "nothing sent";
}

TEST_F(WendrixWizard, SendOnTheWindowAsksTheChecklistThenOpensTheWizardForADriverThatStoresNoFiles)
{
    ASSERT_FALSE(driver->CanUploadFiles());
    ASSERT_TRUE(form().pbSendFile->isVisible());
    ASSERT_TRUE(form().pbSendFile->isEnabled());
    record.Settings.insert("Checklist", true);
    record.Checklist = QStringLiteral("Lid closed?");
    QString opened;
    onNextModalDialog<WendrixSendWizard>([&](WendrixSendWizard& shown) {
        opened = shown.currentPage()->objectName();
        shown.reject();
    });
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
        QTest::mouseClick(form().pbSendFile, Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Confirm Start");
        EXPECT_TRUE(opened.isEmpty()) << "No stops the send";
    }
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
    QTest::mouseClick(form().pbSendFile, Qt::LeftButton);
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(opened, "selectWendrix");
}
