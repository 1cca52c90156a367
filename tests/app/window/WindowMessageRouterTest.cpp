#include "window/WindowMessageRouter.h"

#include "app/PreferencesFixture.h"
#include "app/window/ScriptedWindowDriver.h"
#include "console/ConsoleWidget.h"
#include "context/MachineSession.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A router with a console and a status label, whose notices are recorded
// instead of scheduled.
class WindowMessageRouterTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        router.setConsole(&console);
        router.setStatusLabel(&status);
        router.setPreferences(prefs.get());
        router.setConsoleRaiser([this] { ++raised; });
        router.setNoticeHandler([this](WindowMessageRouter::Notice notice) { notices << notice; });
        router.setScheduler([this](int delayMs, std::function<void()> work) {
            delays << delayMs;
            work();
        });
        setCurrentProtocol(&driver);
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        PreferencesFixture::TearDown();
    }

    QStringList consoleLines() const { return console.textView()->toPlainText().split(QLatin1Char('\n')); }

    WindowMessageRouter router;
    MachineSession machine; // the program's, whose driver the test sets
    ConsoleWidget console{machine};
    QLabel status;
    ScriptedWindowDriver driver;
    int raised = 0;
    QList<WindowMessageRouter::Notice> notices;
    QList<int> delays;
};

TEST_F(WindowMessageRouterTest, RoutesConsoleDriverMessagesByLevel)
{
    ProtocolMsgCallback* sender = router.newDriverSender();
    sender->message(MsgInfo, QStringLiteral("Grbl 1.1h ['$' for help]"));
    sender->message(MsgStatus, QStringLiteral("Homing  "));
    sender->message(MsgControllerError, QStringLiteral("error:9"));
    sender->message(MsgWorkAreaMismatch, QStringLiteral("Machine size mismatch"));
    EXPECT_EQ(raised, 0) << "nothing is routed before the drain";
    router.drain(&driver);

    EXPECT_EQ(status.text(), "Homing");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(notices, QList{WindowMessageRouter::Notice::SizeMismatch});
    EXPECT_EQ(delays, QList{WindowMessageRouter::noticeDelayMs});
    EXPECT_EQ(consoleLines(), (QStringList{"Grbl 1.1h ['$' for help]", "Homing", "error:9", "Machine size mismatch"}));
    EXPECT_TRUE(router.queue().isEmpty());
}

TEST_F(WindowMessageRouterTest, WithoutConsoleEveryMessageGoesToTheStatusLabel)
{
    driver.console = false;
    ProtocolMsgCallback* sender = router.newDriverSender();
    sender->message(MsgControllerError, QStringLiteral("Job halted"));
    router.drain(&driver);
    EXPECT_EQ(status.text(), "Job halted");
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(console.textView()->toPlainText().isEmpty());
}

TEST_F(WindowMessageRouterTest, WithoutDriverMessagesStayQueued)
{
    router.newDriverSender()->message(MsgError, QStringLiteral("error:2"));
    router.drain(nullptr);
    EXPECT_FALSE(router.queue().isEmpty());
    EXPECT_EQ(raised, 0);
}

TEST_F(WindowMessageRouterTest, HelpNoticesFollowTheirPreferences)
{
    struct Case {
        const char* text;
        bool alarmHelper;
        bool lostHelper;
        QList<WindowMessageRouter::Notice> expected;
    };
    using Notice = WindowMessageRouter::Notice;
    const Case cases[] = {
        {"ALARM:2", true, true, {Notice::Alarm2}},
        {"ALARM:2", false, true, {}},
        {"Connection lost", true, true, {Notice::ConnectionLost}},
        {"Connection lost", true, false, {}},
        {"ALARM:1", true, true, {}},
    };
    ProtocolMsgCallback* sender = router.newDriverSender();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.alarmHelper ? " alarm helper" : "") + (c.lostHelper ? " lost helper" : ""));
        notices.clear();
        prefs->ShowAlarm2Helper = c.alarmHelper;
        prefs->ShowConnectionLostHelper = c.lostHelper;
        sender->message(MsgControllerError, QString::fromLatin1(c.text));
        router.drain(&driver);
        // As vectors: comparing two empty lists of plain values trips the sanitizer inside Qt.
        EXPECT_EQ(std::vector(notices.begin(), notices.end()), std::vector(c.expected.begin(), c.expected.end()));
    }
}

TEST_F(WindowMessageRouterTest, AJogLimitErrorDoesNotRaiseTheConsole)
{
    driver.jogLimitErrors = {QStringLiteral("error:15")};
    ProtocolMsgCallback* sender = router.newDriverSender();
    sender->message(MsgError, QStringLiteral("error:15"));
    router.drain(&driver);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(consoleLines(), QStringList{"error:15"});
    sender->message(MsgError, QStringLiteral("error:16"));
    router.drain(&driver);
    EXPECT_EQ(raised, 1);
}

TEST_F(WindowMessageRouterTest, MessagesOfAReleasedDriverShowInTheConsoleOnly)
{
    ProtocolMsgCallback* released = router.newDriverSender();
    released->message(MsgControllerError, QStringLiteral("Connection lost"));
    released->message(MsgControllerError, QStringLiteral("ALARM:2"));
    released->message(MsgStatus, QStringLiteral("Idle"));
    ProtocolMsgCallback* current = router.newDriverSender();
    current->message(MsgInfo, QStringLiteral("Grbl 1.1h"));
    router.drain(&driver);

    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_EQ(consoleLines(), (QStringList{"Connection lost", "ALARM:2", "Idle", "Grbl 1.1h"}));

    // Untagged reports (the queue handed over as it is) count as the current driver's.
    router.queue().message(MsgControllerError, QStringLiteral("ALARM:2"));
    router.drain(&driver);
    EXPECT_EQ(notices, QList{WindowMessageRouter::Notice::Alarm2});
}

} // namespace
