// The Vexlar Pro's Wi-Fi set-up with the real driver over a pty to the fake
// controller, which answers the network requests in status lines as the
// machine does.
#include "discovery/Vexlar3WifiWizard.h"

#include "CoreGui/laser/framework/ConnectedDriverFixture.h"
#include "MessageCapture.h"
#include "Screenshots.h"

#include "base/DebugLogFlag.h"
#include "laser/gcode/Protocol_Vexlar3.h"

#include <QListWidget>

class Vexlar3WifiWizardTest : public ConnectedDriver<Protocol_Vexlar3>
{
protected:
    void SetUp() override
    {
        ConnectedDriver::SetUp();
        record.HomeOnStartup = false;
        record.ConnectionKind = 0;
        record.Info = QStringLiteral("old");
        connect(false);
        ASSERT_TRUE(waitForIdle());
        fake.clearRecord();
        fake.setReply("WIFI-SCAN", {"<NETSCAN:Home,Guest,>", "ok"});
    }

    void TearDown() override
    {
        wizard.reset();
        ConnectedDriver::TearDown();
    }

    void open()
    {
        wizard = std::make_unique<Vexlar3WifiWizard>(driver.get(), &record, nullptr, [this] { return clockMs; });
        QObject::connect(wizard.get(), &Vexlar3WifiWizard::joined, [this] { ++joins; });
        wizard->show();
    }

    bool waitForPage(int page) { return QTest::qWaitFor([&] { return wizard->currentId() == page; }, 5000); }

    template <class T>
    T* child(const char* name)
    {
        return wizard->findChild<T*>(QLatin1String(name));
    }

    QStringList networks()
    {
        QStringList texts;
        auto* list = child<QListWidget>("lwNetworkList");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Scans, picks the row and types the password: the wizard then stands on
    // the password page with Next as the typing left it.
    void choose(int row, const QString& typed)
    {
        open();
        ASSERT_TRUE(waitForPage(Vexlar3WifiWizard::SelectPage));
        child<QListWidget>("lwNetworkList")->setCurrentRow(row);
        saveScreenshot(*wizard, QStringLiteral("vexlar3-wifi-networks"));
        if (!wizard->button(QWizard::NextButton)->isEnabled())
            return;
        wizard->next();
        ASSERT_EQ(wizard->currentId(), Vexlar3WifiWizard::PasswordPage);
        auto* password = child<QLineEdit>("lePassword");
        password->setText(typed);
        emit password->textEdited(typed);
    }

    QString connectMessage() { return child<QLabel>("lblConnectMsg")->text(); }

    bool joinsSent() const
    {
        return std::any_of(fake.lines().cbegin(), fake.lines().cend(),
                           [](const QByteArray& line) { return line.startsWith("WIFI-JOIN"); });
    }

    std::unique_ptr<Vexlar3WifiWizard> wizard;
    int joins = 0; // the wizard's announcements that the machine joined
    qint64 clockMs = 0;
};

TEST_F(Vexlar3WifiWizardTest, JoinsTheChosenNetworkAndPointsTheDeviceAtIt)
{
    driver->setVerboseEcho(true);
    setDebugLogFlag(true);
    MessageCapture log;
    fake.setReply("WIFI-JOIN:Home,pa,ss", {"<NETJOIN:success,127.0.0.5,x>", "ok"});
    choose(0, QStringLiteral("pa,ss"));
    EXPECT_EQ(networks(), (QStringList{"Home", "Guest", ""}));
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
    EXPECT_EQ(child<QLabel>("lblEnterPw")->text(), "Enter the network password for Home and click 'Next':");
    saveScreenshot(*wizard, QStringLiteral("vexlar3-wifi-password"));
    wizard->next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectMessage() == "Connection successful"; }, 5000))
        << connectMessage().toStdString();
    saveScreenshot(*wizard, QStringLiteral("vexlar3-wifi-connected"));
    setDebugLogFlag(false);

    EXPECT_EQ(fake.count("WIFI-SCAN"), 1);
    EXPECT_EQ(fake.count("WIFI-JOIN:Home,pa,ss"), 1) << "name and password with their commas, unchanged";
    EXPECT_EQ(record.ConnectionKind, 3);
    EXPECT_EQ(record.Info, "127.0.0.5");
    EXPECT_EQ(joins, 1);

    const QStringList echoed = messagesAt(MsgEchoSent);
    EXPECT_EQ(echoed.filter("WIFI-JOIN:Home,********").size(), 1) << echoed.join('|').toStdString();
    EXPECT_TRUE(echoed.filter("pa,ss").isEmpty());
    EXPECT_TRUE(log.messages().filter("pa,ss").isEmpty()) << log.messages().filter("pa,ss").join('\n').toStdString();
}

TEST_F(Vexlar3WifiWizardTest, AGarbledSuccessLeavesTheRecordAndOffersRetry)
{
    fake.setReply("WIFI-JOIN:Home,secret", {"<NETJOIN:Success,,x>", "ok"});
    choose(0, QStringLiteral("secret"));
    wizard->next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("pbRetryPassword")->isEnabled(); }, 5000));
    EXPECT_TRUE(connectMessage().startsWith("Connection failed")) << connectMessage().toStdString();
    EXPECT_EQ(record.ConnectionKind, 0);
    EXPECT_EQ(record.Info, "old");
    EXPECT_EQ(joins, 0);
}

TEST_F(Vexlar3WifiWizardTest, OnlyFailInItsOwnCapitalsFailsAndOneCommaKeepsWaiting)
{
    fake.setReply("WIFI-JOIN:Guest,secret", {"ok"});
    choose(1, QStringLiteral("secret"));
    wizard->next();
    ASSERT_TRUE(fake.waitForLine("WIFI-JOIN:Guest,secret", kEventWaitMs));
    auto* retry = child<QPushButton>("pbRetryPassword");
    for (const QByteArray& reply : {QByteArray("<NETJOIN:FAIL>"), QByteArray("<NETJOIN:Success,127.0.0.5>")}) {
        fake.sendLines({reply});
        QTest::qWait(400); // four polls
        EXPECT_EQ(connectMessage(), "Attempting connection...") << reply.constData();
        EXPECT_FALSE(retry->isEnabled());
    }
    fake.sendLines({"<NETJOIN:Fail>"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry->isEnabled(); }, 5000));
    EXPECT_EQ(connectMessage(), "Connection failed - Password likely incorrect");
    EXPECT_EQ(record.Info, "old");
    saveScreenshot(*wizard, QStringLiteral("vexlar3-wifi-failed"));

    retry->click(); // back to the password; Next sends the join again
    ASSERT_EQ(wizard->currentId(), Vexlar3WifiWizard::PasswordPage);
}

TEST_F(Vexlar3WifiWizardTest, AnOverdueScanOffersRetryWhichAsksAgain)
{
    fake.setReply("WIFI-SCAN", {"ok"});
    open();
    ASSERT_TRUE(fake.waitForLine("WIFI-SCAN", kEventWaitMs));
    auto* retry = child<QPushButton>("pbRetryScan");
    QTest::qWait(300);
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    saveScreenshot(*wizard, QStringLiteral("vexlar3-wifi-scanning"));
    clockMs = 15000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry->isEnabled(); }, 2000));
    retry->click();
    EXPECT_TRUE(fake.waitForLine("WIFI-SCAN", kEventWaitMs, 2));
}

TEST_F(Vexlar3WifiWizardTest, PasswordsWithControlOrNonLatin1CharactersAreRefused)
{
    for (const QString& password : {QStringLiteral("pa\nss"), QStringLiteral("pa\rss"), QStringLiteral("pa€ss")}) {
        choose(0, password);
        EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled()) << password.toStdString();
        EXPECT_FALSE(child<QLabel>("lblPasswordProblem")->text().isEmpty());
        wizard->next();
        EXPECT_EQ(wizard->currentId(), Vexlar3WifiWizard::PasswordPage);
        wizard.reset();
    }
    QTest::qWait(200);
    EXPECT_FALSE(joinsSent());
}

TEST_F(Vexlar3WifiWizardTest, ANameWithAControlCharacterIsRefusedAndOthersGoBackAsReported)
{
    fake.setReply("WIFI-SCAN", {QByteArray("<NETSCAN:Ho\x01me,Caf\xE9>"), "ok"});
    choose(0, QString());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(child<QLabel>("lblNetworkProblem")->text().isEmpty());
    wizard->next();
    EXPECT_EQ(wizard->currentId(), Vexlar3WifiWizard::SelectPage);
    wizard.reset();
    EXPECT_FALSE(joinsSent());

    choose(1, QStringLiteral("pw"));
    EXPECT_EQ(networks().at(1), QStringLiteral("Caf\u00E9"));
    wizard->next();
    // The fake, as GRBL, takes a byte from 0x80 out of the line as a realtime
    // byte: the line arrives without it, the byte itself beside it.
    EXPECT_TRUE(fake.waitForLine("WIFI-JOIN:Caf,pw", kEventWaitMs));
    EXPECT_TRUE(fake.realtimeBytes().contains('\xE9')) << "the byte the machine reported, not \"?\"";
    EXPECT_EQ(fake.count("WIFI-JOIN:Caf?,pw"), 0);
}
