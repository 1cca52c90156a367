#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"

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

    ConsoleWidget console;
};

TEST_F(ConsoleOnGrbl, PastedLinesGoOutOneCommandEachInOrder)
{
    enter(QStringLiteral("G0 X1\r\nG0 Y1"));
    EXPECT_EQ(received(2), (QList<QByteArray>{"G0 X1", "G0 Y1"}));
    EXPECT_TRUE(driver->IsIdle()) << "each line's ok was taken for that line";
    EXPECT_TRUE(console.entry()->text().isEmpty());
}

TEST_F(ConsoleOnGrbl, APastedResetByteNeverReachesTheController)
{
    enter(QStringLiteral("G0 X1\x18 Y2"));
    EXPECT_EQ(received(1), (QList<QByteArray>{"G0 X1 Y2"}));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();
}

TEST_F(ConsoleOnGrbl, AQuestionMarkAloneIsStillTheStatusQuery)
{
    enter(QStringLiteral("?"));
    EXPECT_TRUE(fake.waitForRealtime('?', 3000));
    EXPECT_TRUE(commands().isEmpty()) << joined(commands());
}

TEST_F(ConsoleOnGrbl, AnEmptyEntrySendsALineEnd)
{
    enter(QString());
    EXPECT_TRUE(fake.waitForLine(QByteArray(), 3000));
    EXPECT_EQ(fake.lines(), QList<QByteArray>{QByteArray()});
}

// GRBL's reader takes every byte from 0x80 out of the line (and drops those
// it has no command for), and the driver sends a "?" as the status query: the
// fake records both bytes as realtime ones, the rest of the line as typed.
TEST_F(ConsoleOnGrbl, TextArrivesInLatin1WithQuestionMarksForTheRest)
{
    enter(QString::fromUtf8("; caf\u00e9 \u20ac"));
    ASSERT_TRUE(fake.waitForRealtime('\xe9', 3000)) << fake.realtimeBytes().toHex().toStdString();
    EXPECT_TRUE(fake.realtimeBytes().contains('?')) << fake.realtimeBytes().toHex().toStdString();
    EXPECT_EQ(received(1), (QList<QByteArray>{"; caf "}));
}
