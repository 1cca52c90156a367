// The wireless device scan on a fake sweep environment: no ping leaves the
// test and no real table is read.
#include "discovery/VexlarWirelessWizard.h"

#include "FakeSweepEnvironment.h"
#include "Screenshots.h"
#include "app/discovery/DiscoveryBrowserRecorder.h"

#include <QListWidget>
#include <QImage>
#include <QProgressBar>

class VexlarWirelessWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake.interfaces = {{"lo-test", 0x7F000001u}};
        fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.2", "24:0a:c4:11:22:33"}});
    }

    std::unique_ptr<VexlarWirelessWizard> open(bool toScanPage = true)
    {
        auto wizard = std::make_unique<VexlarWirelessWizard>(nullptr, fake.environment, [this] {
            if (slowTicks)
                clockMs += 600; // each reading 600 ms after the last
            return clockMs;
        });
        wizard->show();
        if (toScanPage)
            wizard->next();
        return wizard;
    }

    static void runToEnd(VexlarWirelessWizard& wizard)
    {
        for (int tick = 0; tick < 100 && wizard.scanRunning(); ++tick)
            wizard.scanTick();
    }

    template <class T>
    static T* child(QWidget& wizard, const char* name)
    {
        return wizard.findChild<T*>(QLatin1String(name));
    }

    static QStringList rows(QWidget& wizard)
    {
        QStringList texts;
        auto* list = child<QListWidget>(wizard, "lwList");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    FakeSweepEnvironment fake;
    qint64 clockMs = 0;
    bool slowTicks = false;
};

TEST_F(VexlarWirelessWizardTest, AFullScanListsTheEsp32HostAndEndsAt256)
{
    fake.neighbours = FakeSweepEnvironment::arpText(
        {{"127.0.0.2", "24:0a:c4:11:22:33"}, {"127.0.0.3", "aa:bb:cc:11:22:33"}, {"127.0.0.4", "24-A-C4-1-2-3"}});
    auto wizard = open(false);
    EXPECT_TRUE(fake.log->started.isEmpty()) << "nothing before the scan page";
    saveScreenshot(*wizard, QStringLiteral("vexlar-wireless-welcome"));
    wizard->next();
    ASSERT_TRUE(wizard->scanRunning());
    wizard->scanTick();
    EXPECT_EQ(child<QLabel>(*wizard, "lblScanning")->text(), "Scanning subnet of 127.0.0.1");
    runToEnd(*wizard);
    EXPECT_EQ(fake.log->started.size(), 256);
    EXPECT_EQ(fake.lastWaitSeconds, 4);
    EXPECT_EQ(child<QProgressBar>(*wizard, "pbProgress")->value(), 256);
    EXPECT_EQ(rows(*wizard), (QStringList{"127.0.0.2", "127.0.0.4"})) << "not the host of another maker";
    EXPECT_EQ(child<QLabel>(*wizard, "lblScanning")->text(), "Possible Vexlar devices found:");
    saveScreenshot(*wizard, QStringLiteral("vexlar-wireless-scan"));
}

TEST_F(VexlarWirelessWizardTest, AHostGoneFromTheFinalPassIsNotListed)
{
    auto wizard = open();
    wizard->scanTick();
    EXPECT_TRUE(rows(*wizard).isEmpty()) << "a quick tick reads no table";

    slowTicks = true; // each tick now lasts longer than 500 ms: the table is read on the way
    wizard->scanTick();
    EXPECT_EQ(rows(*wizard), QStringList{"127.0.0.2"});

    fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.3", "aa:bb:cc:11:22:33"}});
    runToEnd(*wizard);
    EXPECT_EQ(rows(*wizard), QStringList{"(none found)"});
}

TEST_F(VexlarWirelessWizardTest, UpdateOpensTheFirmwarePageOfAListedHostOnly)
{
    DiscoveryBrowserRecorder browser;
    fake.neighbours.clear();
    auto wizard = open();
    runToEnd(*wizard);
    auto* list = child<QListWidget>(*wizard, "lwList");
    auto* update = child<QPushButton>(*wizard, "pbUpdate");
    ASSERT_EQ(rows(*wizard), QStringList{"(none found)"});
    list->setCurrentRow(0);
    EXPECT_FALSE(update->isEnabled());
    update->click();
    EXPECT_TRUE(browser.opened.isEmpty());

    fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.2", "24:0a:c4:11:22:33"}});
    child<QPushButton>(*wizard, "pbRescan")->click();
    runToEnd(*wizard);
    ASSERT_EQ(rows(*wizard), QStringList{"127.0.0.2"});
    EXPECT_FALSE(update->isEnabled()) << "nothing selected";
    list->setCurrentRow(0);
    ASSERT_TRUE(update->isEnabled());
    update->click();
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("http://127.0.0.2/firmware")});
}

TEST_F(VexlarWirelessWizardTest, RescanStartsAgainAtHostZeroWithoutWaiting)
{
    fake.log->hang = true;
    auto wizard = open();
    for (int tick = 0; tick < 3; ++tick)
        wizard->scanTick();
    ASSERT_EQ(wizard->subnetSweep().nextHost(), 30);
    child<QPushButton>(*wizard, "pbRescan")->click();
    EXPECT_EQ(wizard->subnetSweep().nextHost(), 0);
    wizard->scanTick();
    EXPECT_EQ(fake.log->started.at(30), "127.0.0.0");
    EXPECT_EQ(wizard->subnetSweep().runningCount(), 40) << "the earlier pings are kept and reaped later";
}

TEST_F(VexlarWirelessWizardTest, FiftyRunningPingsHoldTheSweepAndHalfOfThemShow)
{
    fake.log->hang = true;
    auto wizard = open();
    for (int tick = 0; tick < 8; ++tick)
        wizard->scanTick();
    EXPECT_EQ(wizard->subnetSweep().runningCount(), 50);
    EXPECT_EQ(fake.log->started.size(), 50);
    EXPECT_EQ(child<QProgressBar>(*wizard, "pbProgress")->value(), 50 - 25);
    wizard.reset();
    EXPECT_EQ(fake.log->killed.size(), 50) << "closing stops the pings";
}

TEST_F(VexlarWirelessWizardTest, WithoutAnAddressOfItsOwnNothingIsPinged)
{
    fake.interfaces.clear();
    auto wizard = open();
    EXPECT_FALSE(wizard->scanRunning());
    EXPECT_TRUE(fake.log->started.isEmpty());
    EXPECT_EQ(rows(*wizard), QStringList{"(none found)"});
    EXPECT_FALSE(child<QPushButton>(*wizard, "pbUpdate")->isEnabled());
}

TEST_F(VexlarWirelessWizardTest, ItsBackgroundPictureIsCompiledIn)
{
    auto wizard = open(false);
    const QPixmap background = wizard->pixmap(QWizard::BackgroundPixmap);
    ASSERT_FALSE(background.isNull()) << VexlarWirelessWizard::kBackgroundPixmap;
    EXPECT_EQ(background.size(), QImage(QString::fromLatin1(VexlarWirelessWizard::kBackgroundPixmap)).size());
    // The style that draws the background, for reviewing it beside the pages.
    wizard->setWizardStyle(QWizard::MacStyle);
    EXPECT_TRUE(saveScreenshot(*wizard, QStringLiteral("vexlar-wireless-background")));
}
