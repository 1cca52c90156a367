// The Vexlar 2 lens cleaning guides: what each page sends when it is left,
// forward, backward and on a rejection, with a recording sender; the
// connection watch of page 0 on the real driver's transport.
#include "app/vendor/VexlarMachineFixture.h"

#include "Screenshots.h"

#include "vendor/VexlarLensCleanWizard.h"

#include "laser/gcode/Protocol_Vexlar2.h"

#include <QAbstractButton>
#include <QTest>

namespace {

const QByteArray lensStartBlock = "G0X250Y150\nG0Z-10\nG28.3Z0\n";
const QByteArray lensRaiseBlock = "G0Z60\nG28.3Z50\n";
const QByteArray lensLowerBlock = "G0Z-10\nG28.3Z0\n";
const QByteArray lensFinishBlock = "G0Z60\nG28.3Z50\nG0X0Y300\n";

class VexlarLensCleaning : public VendorMachine
{
protected:
    void stepTo(QWizard& wizard, int page)
    {
        while (wizard.currentId() < page)
            wizard.next();
        while (wizard.currentId() > page)
            wizard.back();
    }

    QList<QByteArray> sent;
    GCodeSender recorder = [this](const QByteArray& bytes) { sent << bytes; };
};

} // namespace

TEST_F(VexlarLensCleaning, LeavingAPageSendsItsBlockInTheDirectionItWasLeft)
{
    VexlarLensCleanWizard wizard(recorder);
    wizard.show();
    wizard.next();
    EXPECT_EQ(sent, QList<QByteArray>{lensStartBlock}) << "Continue on page 0, once";

    sent.clear();
    wizard.next(); // page 1 to 2
    wizard.next(); // page 2 to 3: the raise
    wizard.back(); // page 3 to 2: the lowering
    EXPECT_EQ(sent, (QList<QByteArray>{lensRaiseBlock, lensLowerBlock}));

    // Pages 1 and 4 to 8 send nothing, either way.
    sent.clear();
    wizard.back(); // 2 to 1
    wizard.next(); // 1 to 2
    EXPECT_TRUE(sent.isEmpty());
    stepTo(wizard, 4);
    sent.clear();
    stepTo(wizard, 9);
    stepTo(wizard, 4);
    stepTo(wizard, 9);
    EXPECT_TRUE(sent.isEmpty()) << sent.join("|").toStdString();

    sent.clear();
    stepTo(wizard, 11);
    EXPECT_EQ(sent, QList<QByteArray>{lensLowerBlock}) << "Continue on page 9 lowers the unit";
    sent.clear();
    wizard.button(QWizard::FinishButton)->click();
    EXPECT_EQ(sent, QList<QByteArray>{lensFinishBlock}) << "Finish on page 11, once";
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(VexlarLensCleaning, ARejectionTakesBackTheVisitedPagesNewestFirst)
{
    const struct {
        int page;
        QList<QByteArray> expected;
    } cases[] = {
        {11, {lensRaiseBlock, lensLowerBlock}}, // step 10's block, then step 3's
        {5, {lensLowerBlock}},
        {2, {}},
        {1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        VexlarLensCleanWizard wizard(recorder);
        wizard.show();
        stepTo(wizard, c.page);
        sent.clear();
        // Closing the window, as the user does (there is no Cancel).
        wizard.close();
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
        EXPECT_EQ(sent, c.expected) << sent.join("|").toStdString();
    }
}

TEST_F(VexlarLensCleaning, PageZeroWaitsForTheMachineAndTheSecondGenerationGuideDoesNot)
{
    useDriver<Protocol_Vexlar2>();
    appStartupRecord().connection = nullptr; // no transport yet
    VexlarLensCleanWizard wizard(recorder);
    EXPECT_EQ(wizard.button(QWizard::NextButton)->text(), "Continue");
    wizard.show();
    EXPECT_FALSE(wizard.button(QWizard::CancelButton)->isVisible());
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
    QTest::qWait(600);
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
    appStartupRecord().connection = &serial;
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.button(QWizard::NextButton)->isEnabled(); }, 3000));
    fake.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard.button(QWizard::NextButton)->isEnabled(); }, 5000))
        << "a drop on page 0 disables Continue again";

    VexlarLensCleanWizard2 gen2;
    gen2.show();
    for (int page = 0; page < VexlarLensCleanWizard2::pageCount; ++page) {
        EXPECT_EQ(gen2.currentId(), page);
        EXPECT_TRUE(saveScreenshot(gen2, QStringLiteral("vexlar2-lens-clean-gen2-%1").arg(page)));
        if (page + 1 < VexlarLensCleanWizard2::pageCount) {
            EXPECT_TRUE(gen2.button(QWizard::NextButton)->isEnabled());
            gen2.button(QWizard::NextButton)->click();
        }
    }
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(commandsAfterAWhile().isEmpty()) << joinedLines(commands());
}

TEST_F(VexlarLensCleaning, EveryPageIsShown)
{
    VexlarLensCleanWizard wizard(recorder);
    wizard.show();
    for (int page = 0; page < VexlarLensCleanWizard::pageCount; ++page) {
        stepTo(wizard, page);
        EXPECT_TRUE(saveScreenshot(wizard, QStringLiteral("vexlar2-lens-clean-%1").arg(page)));
    }
}
