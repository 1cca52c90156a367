#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"
#include "context/MachineSession.h"

#include "GlobalStateFixture.h"
#include "app/window/ScriptedWindowDriver.h"

#include "laser/framework/ProtocolMsgCallback.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ConsoleWidgetTest : public GlobalStateFixture
{
protected:
    QStringList lines() const { return console.textView()->toPlainText().split(QLatin1Char('\n')); }
    void type(const QString& text)
    {
        console.entry()->setText(text); // typed keys would be ASCII only
        QTest::keyClick(console.entry(), Qt::Key_Return);
    }

    MachineSession machine; // the program's, whose driver the test sets
    ConsoleWidget console{machine};
};

TEST_F(ConsoleWidgetTest, CompactViewKeepsTheQueryAndItsReplyOnOneLastLine)
{
    console.addMessage(QStringLiteral("ok"), MsgEchoAck);
    console.addMessage(QStringLiteral("?"), MsgEchoRealtime);
    console.addMessage(QStringLiteral("<Idle|MPos:0.000,0.000,0.000>"), MsgEchoStatusReport);
    console.addMessage(QStringLiteral("?"), MsgEchoRealtime);
    console.addMessage(QStringLiteral("<Run|MPos:1.0>"), MsgEchoStatusReport);
    // The shorter reply is padded, so the line keeps its width.
    const QString pair = "?" + QStringLiteral("<Run|MPos:1.0>").leftJustified(29, QLatin1Char(' '));
    EXPECT_EQ(lines(), (QStringList{"ok", pair}));

    // Another query ends the pairing: it is its own line and the new query half,
    // which its reply then joins.
    console.addMessage(QStringLiteral("$G"), MsgEchoRealtime);
    EXPECT_EQ(lines(), (QStringList{"ok", pair, "$G"}));
    console.addMessage(QStringLiteral("<Idle>"), MsgEchoStatusReport);
    EXPECT_EQ(lines(), (QStringList{"ok", pair, "$G<Idle>"}));

    // An ordinary line clears both halves: the next reply starts a new line.
    console.addMessage(QStringLiteral("Grbl 1.1h"), MsgInfo);
    console.addMessage(QStringLiteral("<Idle>"), MsgEchoStatusReport);
    EXPECT_EQ(lines().mid(3), (QStringList{"Grbl 1.1h", "<Idle>"}));
}

// The console follows the stream, shown or not (another dock in front of it
// while the job runs), and the alarm that brings it to the front after a Stop
// stands at its end in view, as does every line after it.
TEST_F(ConsoleWidgetTest, TheViewFollowsNewLinesAfterAStop)
{
    console.resize(400, 200);
    console.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
    QScrollBar* bar = console.textView()->verticalScrollBar();
    console.hide(); // behind the layer dock while the job streams
    for (int i = 0; i < 300; ++i) {
        console.addMessage(QStringLiteral("G1 X%1 Y1 S100").arg(i), MsgEchoSent);
        console.addMessage(QStringLiteral("?"), MsgEchoRealtime);
        console.addMessage(QStringLiteral("<Run|MPos:%1.000,1.000,0.000|FS:600,100>").arg(i), MsgEchoStatusReport);
    }
    const std::pair<const char*, int> afterTheStop[] = {
        {"Job stopped", MsgStatus},
        {"ALARM:3", MsgControllerError},
        {"Reset while in motion. Cannot guarantee position. Lost steps are likely. Re-homing is highly recommended.",
         MsgError},
        {"Grbl 1.1h ['$' for help]", MsgInfo},
        {"[MSG:'$H'|'$X' to unlock]", MsgInfo},
        {"?", MsgEchoRealtime},
        {"<Alarm|MPos:299.000,1.000,0.000|FS:0,0>", MsgEchoStatusReport},
    };
    for (const auto& [text, level] : afterTheStop) {
        console.addMessage(QString::fromLatin1(text), level);
        if (level >= MsgError && !console.isVisible()) { // what the window's raise does
            console.show();
            console.raise();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), bar->maximum()) << "after " << text;
    }
    EXPECT_TRUE(lines().contains("ALARM:3"));
}

TEST_F(ConsoleWidgetTest, VerboseWritesEveryQueryAndReplyAndOtherLevelsAddNothing)
{
    console.verboseBox()->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        console.addMessage(QStringLiteral("?"), MsgEchoRealtime);
        console.addMessage(QStringLiteral("<Idle>"), MsgEchoStatusReport);
    }
    for (int level : {-5, -6, -7, -8, -9, 4, 10})
        console.addMessage(QStringLiteral("hidden %1").arg(level), level);
    EXPECT_EQ(lines(), (QStringList{"?", "<Idle>", "?", "<Idle>"}));
}

TEST_F(ConsoleWidgetTest, ClearingTheConsoleStartsANewStatusLine)
{
    console.addMessage(QStringLiteral("?"), MsgEchoRealtime);
    console.addMessage(QStringLiteral("<Idle>"), MsgEchoStatusReport);
    console.textView()->clear();
    console.clearStatusPair();
    console.addMessage(QStringLiteral("ok"), MsgEchoAck);
    console.addMessage(QStringLiteral("<Idle>"), MsgEchoStatusReport);
    EXPECT_EQ(lines(), (QStringList{"ok", "<Idle>"}));
}

TEST_F(ConsoleWidgetTest, HistoryKeepsTheNewest33AndUpAndDownBrowseIt)
{
    for (int i = 1; i <= 40; ++i) {
        console.entry()->setText(QStringLiteral("G0 X%1").arg(i));
        QTest::keyClick(console.entry(), Qt::Key_Return);
    }
    ASSERT_EQ(console.entry()->history().size(), ConsoleLineEdit::historyLimit);
    EXPECT_EQ(console.entry()->history().first(), "G0 X40");
    EXPECT_EQ(console.entry()->history().last(), "G0 X8");

    console.entry()->clear();
    QTest::keyClick(console.entry(), Qt::Key_Up);
    EXPECT_EQ(console.entry()->text(), "G0 X40");
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(console.entry(), Qt::Key_Up);
    EXPECT_EQ(console.entry()->text(), "G0 X8") << "Up past the oldest keeps the oldest";
    for (int i = 0; i < 32; ++i)
        QTest::keyClick(console.entry(), Qt::Key_Down);
    EXPECT_EQ(console.entry()->text(), "G0 X40");
    QTest::keyClick(console.entry(), Qt::Key_Down);
    EXPECT_TRUE(console.entry()->text().isEmpty());
    console.entry()->setText(QStringLiteral("typed"));
    QTest::keyClick(console.entry(), Qt::Key_Down);
    EXPECT_EQ(console.entry()->text(), "typed") << "Down with nothing shown does nothing";
}

// Outside a comment only printable ASCII goes: an entry with anything else
// stays in the entry line with the reason, and nothing of it is sent.
TEST_F(ConsoleWidgetTest, EnteredCommandsAreEchoedAndSentAsAsciiLinesOrRefusedWithTheReason)
{
    QList<std::pair<int, QString>> echoed;
    console.setEcho([&](int level, const QString& text) { echoed.append({level, text}); });

    type(QStringLiteral("$H"));
    EXPECT_EQ(console.entry()->text(), "$H") << "without a driver the command stays in the entry";

    ScriptedWindowDriver driver;
    setCurrentProtocol(&driver);
    console.entry()->clear();
    type(QStringLiteral("M3 S10 \u00e9\u20ac"));
    EXPECT_TRUE(driver.commands.isEmpty());
    EXPECT_EQ(console.entry()->text(), QStringLiteral("M3 S10 \u00e9\u20ac")) << "kept to be mended";
    ASSERT_EQ(echoed.size(), 3);
    EXPECT_EQ(echoed.at(2).first, int(MsgError));
    EXPECT_THAT(echoed.at(2).second.toStdString(), ::testing::HasSubstr("Line 1:"));
    EXPECT_THAT(echoed.at(2).second.toStdString(), ::testing::HasSubstr("U+00E9"));

    type(QStringLiteral("M3 S10 ; caf\u00e9"));
    QTest::keyClick(console.entry(), Qt::Key_Return);
    setCurrentProtocol(nullptr);

    EXPECT_EQ(driver.commands, (QList<QByteArray>{"M3 S10 ; caf\xc3\xa9\n", "\n"}));
    EXPECT_TRUE(console.entry()->text().isEmpty());
    ASSERT_EQ(echoed.size(), 5);
    EXPECT_EQ(echoed.at(0), std::make_pair(int(MsgInfo), QStringLiteral("$H")));
    EXPECT_EQ(echoed.at(4).second, QString());
    EXPECT_EQ(console.entry()->history().first(), QString()) << "an empty line is recorded";
}

// A pasted entry goes to the driver one command per line, so that the driver
// waits for each answer in turn; an entry with what would act on the
// controller unseen (a control character) never goes at all.
TEST_F(ConsoleWidgetTest, PastedEntriesAreSentOneCommandPerNonEmptyLine)
{
    struct Case {
        QString entry;
        QList<QByteArray> commands;
    } cases[] = {
        {"G0 X1\r\nG0 Y1", {"G0 X1\n", "G0 Y1\n"}},
        {"G0 X10\n\n$32=0\r", {"G0 X10\n", "$32=0\n"}},
        {QString::fromUtf8("G0\x18 X1\u0085"), {}},
        {"G0 X1\r\n\x18", {}},
        // This driver names no realtime family: "?" is an ordinary character.
        {"?", {"?\n"}},
    };
    ScriptedWindowDriver driver;
    setCurrentProtocol(&driver);
    for (const Case& c : cases) {
        driver.commands.clear();
        type(c.entry);
        EXPECT_EQ(driver.commands, c.commands) << c.entry.toStdString();
    }
    setCurrentProtocol(nullptr);
}

TEST_F(ConsoleWidgetTest, VerboseSwitchIsReported)
{
    QList<bool> reported;
    QObject::connect(&console, &ConsoleWidget::verboseChanged, [&](bool on) { reported << on; });
    console.show();
    QTest::mouseClick(console.verboseBox(), Qt::LeftButton, {}, QPoint(4, console.verboseBox()->height() / 2));
    console.verboseBox()->setChecked(false);
    EXPECT_EQ(reported, (QList<bool>{true, false}));
    EXPECT_FALSE(console.isVerbose());
}

} // namespace

// A line the driver refuses (busy with another command) stays in the entry,
// unsent, so that Enter sends it once the driver takes it.
TEST_F(ConsoleWidgetTest, ALineTheDriverRefusesStaysInTheEntry)
{
    struct BusyDriver : ScriptedWindowDriver {
        bool takes = false;
        bool SendCommand(const QByteArray& text, bool wait) override
        {
            return takes && ScriptedWindowDriver::SendCommand(text, wait);
        }
    } driver;
    setCurrentProtocol(&driver);
    type(QStringLiteral("$120=2000"));
    QTest::keyClick(console.entry(), Qt::Key_Return);
    EXPECT_EQ(console.entry()->text(), "$120=2000");
    driver.takes = true;
    QTest::keyClick(console.entry(), Qt::Key_Return);
    setCurrentProtocol(nullptr);
    EXPECT_EQ(driver.commands, QList<QByteArray>{"$120=2000\n"});
    EXPECT_TRUE(console.entry()->text().isEmpty());
}
