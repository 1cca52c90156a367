#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"
#include "context/MachineSession.h"

#include "app/machine/ConnectedMachine.h"

#include <QTest>

// The console's entry line with GRBL on the far end of a pty: what the
// controller reads of what the user pasted or typed.
class ConsoleOnGrbl : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        connectGrblWithoutPolling();
    }

    void enter(const QString& text)
    {
        console.entry()->setText(text); // as pasted: line ends and control characters kept
        QTest::keyClick(console.entry(), Qt::Key_Return);
    }

    MachineSession machine; // the program's, whose driver the test sets
    ConsoleWidget console{machine};
};

TEST_F(ConsoleOnGrbl, PastedLinesGoOutOneCommandEachInOrder)
{
    enter(QStringLiteral("G0 X1\r\nG0 Y1"));
    EXPECT_EQ(received(2), (QList<QByteArray>{"G0 X1", "G0 Y1"}));
    EXPECT_TRUE(driver->IsIdle()) << "each line's ok was taken for that line";
    EXPECT_TRUE(console.entry()->text().isEmpty());
}

// A line whose answer never comes holds the lines after it: they stay in the
// entry, unsent, and the console says so; none is dropped.
TEST_F(ConsoleOnGrbl, LinesAfterAnUnansweredLineStayInTheEntry)
{
    QStringList said;
    console.setEcho([&](int, const QString& text) { said << text; });
    fake.setReply("G4 P1", {}); // its answer lost
    enter(QStringLiteral("G4 P1\nG0 X1\r\nG0 Y1"));
    EXPECT_EQ(console.entry()->text(), QStringLiteral("G0 X1\nG0 Y1"));
    EXPECT_EQ(commands(), QList<QByteArray>{"G4 P1"});
    EXPECT_TRUE(said.contains(QStringLiteral("Not sent from line 2 on: the controller had not answered the line before.")))
        << said.join(" | ").toStdString();
}

// A pasted reset byte, or a realtime character typed outside a comment,
// refuses the entry: GRBL would act on it wherever it stands. The program's
// own buttons and status poll send those commands.
TEST_F(ConsoleOnGrbl, TypedRealtimeCommandsAndPastedControlBytesNeverReachTheController)
{
    for (const QString& text : {QStringLiteral("G0 X1\x18 Y2"), QStringLiteral("?"), QStringLiteral("!"),
                                QStringLiteral("G0 X1\n~")}) {
        enter(text);
        EXPECT_EQ(console.entry()->text(), text) << "kept in the entry";
        console.entry()->clear();
    }
    QTest::qWait(300);
    EXPECT_TRUE(commands().isEmpty()) << joined(commands());
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();
}

TEST_F(ConsoleOnGrbl, AnEmptyEntrySendsALineEnd)
{
    enter(QString());
    EXPECT_TRUE(fake.waitForLine(QByteArray(), kEventWaitMs));
    EXPECT_EQ(fake.lines(), QList<QByteArray>{QByteArray()});
}

// GRBL's reader takes every byte from 0x80 out of the line, comments
// included (0x84 to 0xA1 are commands), and "!" is its feed hold: a comment
// goes with its letters folded and the rest replaced, so no byte of it is a
// realtime command. (It used to arrive as "; caf" 0xE9 " ?", both realtime.)
TEST_F(ConsoleOnGrbl, ACommentArrivesWithoutAnyRealtimeByte)
{
    enter(QString::fromUtf8("G0 X1 ; caf\u00e9 \u20ac go!"));
    EXPECT_EQ(received(1), (QList<QByteArray>{"G0 X1 ; cafe _ go_"}));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();
}
