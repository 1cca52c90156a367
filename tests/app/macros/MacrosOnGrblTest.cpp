#include "macros/MacroSend.h"
#include "macros/MacroWidget.h"

#include "app/machine/ConnectedMachine.h"

#include "laser/framework/ProtocolMessageQueue.h"

#include <QPushButton>
#include <QTest>

// Macros clicked in the dock with GRBL on the far end of a pty: what the
// controller reads of a macro's text, and which road the driver took.

namespace {

// GRBL that records the blocks handed to SendJob (a "$" text must go
// through the command sequence instead, which is not virtual).
class JobRecordingGrbl : public Protocol_GRBL
{
public:
    int SendJob(const QByteArray& data, int machineFileForm, bool isMachineControl) override
    {
        jobs.append({data, isMachineControl});
        return Protocol_GRBL::SendJob(data, machineFileForm, isMachineControl);
    }
    QList<std::pair<QByteArray, bool>> jobs;
};

class MacrosOnGrbl : public ConnectedMachine
{
protected:
    void SetUp() override
    {
        ConnectedMachine::SetUp();
        connectGrblWithoutPolling();
        driver->setMsgCallback(&messages);
    }
    void TearDown() override
    {
        driver->setMsgCallback(nullptr);
        driver->stopThreads(); // as owners do before deleting a driver
        ConnectedMachine::TearDown();
    }
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<JobRecordingGrbl>(); }
    JobRecordingGrbl& recording() { return static_cast<JobRecordingGrbl&>(*driver); }

    // Clicks the button of the macro at index in a dock widget built on the record.
    void click(int index)
    {
        widget.refreshMacros();
        ASSERT_LT(index, widget.macroButtons().size());
        QTest::mouseClick(widget.macroButtons()[index], Qt::LeftButton);
    }
    // The warnings the console would show.
    QStringList warnings()
    {
        QStringList texts;
        while (const std::optional<QueuedProtocolMessage> message = messages.takeNext())
            if (message->level >= MsgError)
                texts << message->text;
        return texts;
    }

    ProtocolMessageQueue messages;
    MacroWidget widget{machineSession};
};

TEST_F(MacrosOnGrbl, SystemCommandsGoAsACommandSequenceAndOthersAsAMachineBlock)
{
    record.Macros = {{QStringLiteral("Home"), QStringLiteral("$H\n")},
                     {QStringLiteral("Corner"), QStringLiteral("G0 X10\nG0 Y10\n")}};
    click(0);
    EXPECT_EQ(received(1), QList<QByteArray>{"$H"});
    EXPECT_TRUE(recording().jobs.isEmpty()) << "a \"$\" text is no job block";

    fake.clearRecord();
    click(1);
    EXPECT_EQ(received(2), (QList<QByteArray>{"G0 X10", "G0 Y10"}));
    ASSERT_EQ(recording().jobs.size(), 1);
    EXPECT_EQ(recording().jobs[0].first, "G0 X10\nG0 Y10\n");
    EXPECT_TRUE(recording().jobs[0].second) << "a machine-control block, not the user's job";
    EXPECT_TRUE(warnings().isEmpty());
}

// A macro from a bundle or a hand-edited profile: a lone CR is a line end
// like any other; a control byte (GRBL takes 0x18 as a soft reset, 0x85 as
// a jog cancel) refuses the macro with the reason; a comment's "!" (feed
// hold) is replaced.
TEST_F(MacrosOnGrbl, HiddenLineEndsSplitControlBytesRefuseAndCommentsLoseTheirRealtimeCharacters)
{
    record.Macros = {{QStringLiteral("Two"), QString::fromUtf8("G0 X1\rG0 Y1 ; go!\n")},
                     {QStringLiteral("Set"), QString::fromUtf8("$32=1\r\n\x7f$$")},
                     {QStringLiteral("Reset"), QString::fromUtf8("G0\x18 Y1\u0085\n")}};
    click(0);
    EXPECT_EQ(received(2), (QList<QByteArray>{"G0 X1", "G0 Y1 ; go_"}));
    ASSERT_EQ(recording().jobs.size(), 1);
    EXPECT_EQ(recording().jobs[0].first, "G0 X1\nG0 Y1 ; go_\n");
    EXPECT_TRUE(warnings().isEmpty());

    fake.clearRecord();
    click(1);
    click(2);
    QTest::qWait(300);
    EXPECT_TRUE(commands().isEmpty()) << joined(commands());
    EXPECT_EQ(recording().jobs.size(), 1);
    EXPECT_EQ(warnings(), (QStringList{"Cannot send macro Set. Line 2: it holds the control character U+007F, "
                                       "which cannot be sent.",
                                       "Cannot send macro Reset. Line 1: it holds the control character U+0018, "
                                       "which cannot be sent."}));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();
}

TEST_F(MacrosOnGrbl, ShortenedListsKeepTheirFirstButtonsWorking)
{
    for (int i = 0; i < 5; ++i)
        record.Macros.append({QStringLiteral("M%1").arg(i), QStringLiteral("G0 X%1\n").arg(i)});
    widget.refreshMacros();
    record.Macros.resize(2);
    click(0);
    EXPECT_EQ(received(1), QList<QByteArray>{"G0 X0"});
    EXPECT_EQ(widget.macroButtons().size(), 2);
    fake.clearRecord();
    click(1);
    EXPECT_EQ(received(1), QList<QByteArray>{"G0 X1"});
}

TEST_F(MacrosOnGrbl, ABusyDriverSendsNothingAndTheConsoleSaysSo)
{
    record.Macros = {{QStringLiteral("Home"), QStringLiteral("$H\n")}, {QStringLiteral("Park"), QStringLiteral("G0 X0\n")}};
    // A slow controller: the block is still streaming when the macros are clicked.
    fake.setReceiveBuffer(32, 250);
    QByteArray block;
    for (int i = 0; i < 40; ++i)
        block += "G1 X" + QByteArray::number(i) + " F600\n";
    ASSERT_EQ(driver->SendJob(block, 0, true), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, 3000));
    warnings();
    click(0);
    click(1);
    EXPECT_EQ(warnings(), (QStringList{"Cannot send macro Home", "Cannot send macro Park"}));
    driver->Stop();
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }, 10000));
    QTest::qWait(300);
    const QList<QByteArray> lines = commands();
    EXPECT_FALSE(lines.contains("$H")) << joined(lines);
    EXPECT_FALSE(lines.contains("G0 X0")) << joined(lines);
}

TEST_F(MacrosOnGrbl, AnUnconnectedDriverSendsNothingAndTheConsoleSaysSo)
{
    record.Macros = {{QStringLiteral("Home"), QStringLiteral("$H\n")}, {QStringLiteral("Park"), QStringLiteral("G0 X0\n")},
                     {QStringLiteral("Empty"), QStringLiteral("\x18\n")}};
    click(2);
    const QStringList refused = warnings();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().startsWith("Cannot send macro Empty. Line 1: ")) << refused.first().toStdString();

    // A second GRBL machine, selected but never connected.
    Protocol_GRBL offline;
    offline.ApplySettings(&record);
    offline.setMsgCallback(&messages);
    setCurrentProtocol(&offline);
    click(0);
    click(1);
    EXPECT_EQ(warnings(), (QStringList{"Cannot send macro Home", "Cannot send macro Park"}));
    sendMacro(machineSession, 3); // past the list: nothing, and no warning
    EXPECT_TRUE(warnings().isEmpty());
    setCurrentProtocol(driver.get());
    QTest::qWait(300);
    EXPECT_TRUE(commands().isEmpty()) << joined(commands());
}

} // namespace
