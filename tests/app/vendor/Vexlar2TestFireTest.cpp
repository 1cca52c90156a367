// The Vexlar test fire and its macros on the real Vexlar 2 driver, talking to
// the fake controller over a pty pair; and its beam on the program's ways out.
#include "app/vendor/VexlarMachineFixture.h"

#include "NextModalDialog.h"
#include "Screenshots.h"

#include "context/MachineSession.h"
#include "macros/MacroEditDialog.h"
#include "vendor/Vexlar2TestFire.h"

#include "laser/gcode/Protocol_Vexlar2.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

class VexlarTestFire : public VendorMachine
{
protected:
    void SetUp() override
    {
        VendorMachine::SetUp();
        useDriver<Protocol_Vexlar2>();
        dialog = std::make_unique<Vexlar2TestFire>(machine);
        dialog->protocol = driver.get();
        dialog->device = &record;
    }
    void TearDown() override
    {
        dialog.reset();
        VendorMachine::TearDown();
    }

    QPushButton* fireButton() const { return dialog->findChild<QPushButton*>("pbFireLaser"); }
    QDoubleSpinBox* powerBox() const { return dialog->findChild<QDoubleSpinBox*>("sbLaserValue"); }
    QPushButton* macroButton(char letter) const
    {
        return dialog->findChild<QPushButton*>(QStringLiteral("pbMacro") + QLatin1Char(letter));
    }
    // The fire lines the controller got, in order.
    QList<QByteArray> fireLines() const
    {
        QList<QByteArray> fired;
        for (const QByteArray& line : commands())
            if (line.startsWith("fire"))
                fired << line;
        return fired;
    }

    MachineSession machine; // the program's, whose driver the fixture connects
    std::unique_ptr<Vexlar2TestFire> dialog;
};

} // namespace

TEST(VexlarFireCommand, PowerIsWrittenInItsShortestFormAndZeroIsOff)
{
    const struct {
        float power;
        QByteArray line;
    } cases[] = {
        {0.0f, "fire off\n"}, {37.5f, "fire 37.5\n"}, {100.0f, "fire 100\n"}, {0.01f, "fire 0.01\n"},
        {std::nanf(""), "fire nan\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vexlar2TestFire::fireCommand(c.power), c.line) << c.power;
}

TEST_F(VexlarTestFire, TheToggleFiresAtThePowerAndPowerChangesFollowOnlyWhileFiring)
{
    dialog->show();
    QTest::mouseClick(fireButton(), Qt::LeftButton);
    EXPECT_EQ(fireButton()->text(), "Laser FIRING");
    ASSERT_TRUE(fake.waitForLine("fire off", kEventWaitMs)) << "power 0 fires as off";
    // A power change is sent as it comes: the driver takes it once the line before is answered.
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 3000));
    powerBox()->setValue(37.5);
    ASSERT_TRUE(fake.waitForLine("fire 37.5", kEventWaitMs)) << joinedLines(commands());
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 3000));
    powerBox()->setValue(100.0);
    ASSERT_TRUE(fake.waitForLine("fire 100", kEventWaitMs)) << joinedLines(commands());

    // Off right away, while the driver still waits for the power's answer: not lost.
    QTest::mouseClick(fireButton(), Qt::LeftButton);
    EXPECT_EQ(fireButton()->text(), "Laser off");
    ASSERT_TRUE(fake.waitForLine("fire off", kEventWaitMs, 2));
    powerBox()->setValue(50.0);
    EXPECT_EQ(commandsAfterAWhile(), (QList<QByteArray>{"fire off", "fire 37.5", "fire 100", "fire off"}))
        << "a power change while off sends nothing";
}

TEST_F(VexlarTestFire, ClosingWhileFiringHandsFireOffOverBeforeTheDialogIsGone)
{
    dialog->show();
    powerBox()->setValue(20.0);
    QTest::mouseClick(fireButton(), Qt::LeftButton);
    ASSERT_TRUE(fake.waitForLine("fire 20", kEventWaitMs));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    // No wait here: the destructor returned only once the controller had the line.
    EXPECT_EQ(fireLines(), (QList<QByteArray>{"fire 20", "fire off"}));
}

TEST_F(VexlarTestFire, AMacroRunsAsTheRuleSLinesOnlyWhenTheDriverIsFree)
{
    // A reset or jog-cancel byte hidden in the stored text (a bundle, a hand
    // edit) refuses the macro: nothing of it goes.
    record.Settings.insert("MacroA_Content", QStringLiteral("G0 X10 Y5\rM117 Caf\u00e9\u0018\u0085\n"));
    dialog->show();
    QTest::mouseClick(macroButton('A'), Qt::LeftButton);
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joinedLines(commands());
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();

    // A lone CR is a line end like any other: the lines are those the editor shows.
    record.Settings.insert("MacroA_Content", QStringLiteral("G0 X10 Y5\rM117 Cafe\n"));
    QTest::mouseClick(macroButton('A'), Qt::LeftButton);
    ASSERT_TRUE(fake.waitForLine("M117 Cafe", kEventWaitMs)) << joinedLines(commands());
    EXPECT_EQ(commands(), (QList<QByteArray>{"G0 X10 Y5", "M117 Cafe"}));
    EXPECT_TRUE(fake.realtimeBytes().isEmpty()) << fake.realtimeBytes().toHex().toStdString();
    ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, 3000));

    // A macro without content, and one while a job streams, send nothing.
    fake.clearRecord();
    QTest::mouseClick(macroButton('B'), Qt::LeftButton);
    fake.setReceiveBuffer(64, 100);
    QByteArray job;
    for (int i = 0; i < 200; ++i)
        job += "G1 X" + QByteArray::number(i) + " Y1\n";
    ASSERT_EQ(driver->SendJob(job, 0, false), TransferOk);
    ASSERT_TRUE(waitUntil([&] { return driver->IsBusy(); }, 3000));
    QTest::mouseClick(macroButton('A'), Qt::LeftButton);
    driver->Stop();
    ASSERT_TRUE(waitUntil([&] { return !driver->IsBusy(); }, 10000));
    EXPECT_FALSE(commandsAfterAWhile().contains("G0 X10 Y5")) << joinedLines(commands());
}

TEST_F(VexlarTestFire, MacroLabelsComeFromTheRecordAndEditsAreStoredTrimmed)
{
    record.Settings.insert("MacroC_Label", 7); // not a text: the name stands
    dialog->show();
    for (char letter = 'A'; letter <= 'G'; ++letter)
        EXPECT_EQ(macroButton(letter)->text(), QStringLiteral("Macro") + QLatin1Char(letter));

    onNextModalDialog<MacroEditDialog>([](MacroEditDialog& editor) {
        EXPECT_TRUE(saveScreenshot(editor, "macro-edit"));
        editor.findChild<QLineEdit*>("leLabel")->setText(" Home ");
        editor.findChild<QPlainTextEdit*>("teContent")->setPlainText("G28");
        editor.accept();
    });
    emit macroButton('B')->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(record.Settings.value("MacroB_Label").toString(), "Home");
    EXPECT_EQ(record.Settings.value("MacroB_Content").toString(), "G28\n");
    EXPECT_EQ(macroButton('B')->text(), "Home");

    // Cancelled: nothing changes; an empty label field keeps the old label.
    onNextModalDialog<MacroEditDialog>([](MacroEditDialog& editor) {
        editor.findChild<QPlainTextEdit*>("teContent")->setPlainText("M5");
        editor.reject();
    });
    emit macroButton('B')->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(record.Settings.value("MacroB_Content").toString(), "G28\n");
    onNextModalDialog<MacroEditDialog>([](MacroEditDialog& editor) {
        editor.findChild<QLineEdit*>("leLabel")->clear();
        editor.accept();
    });
    emit macroButton('B')->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(record.Settings.value("MacroB_Label").toString(), "Home");
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << "editing sends nothing: " << joinedLines(commands());
    EXPECT_TRUE(saveScreenshot(*dialog, "vexlar-test-fire"));
}
