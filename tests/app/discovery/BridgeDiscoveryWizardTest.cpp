// The bridge discovery wizard on a fake sweep environment, its probes going
// to loopback peers: 127.0.0.2 accepts as a bridge with no laser behind it,
// others refuse or never answer. No ping leaves the test.
#include "discovery/BridgeDiscoveryWizard.h"

#include "FakeRuidaController.h"
#include "FakeSweepEnvironment.h"
#include "MessageCapture.h"
#include "Screenshots.h"
#include "app/discovery/DiscoveryBrowserRecorder.h"
#include "app/discovery/RelayBridgePeer.h"

#include <QHostAddress>
#include <QImage>
#include <QProgressBar>
#include <QTcpServer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A host that takes no connection and refuses none: its listening queue is
// full, so the kernel drops every further connection request unanswered.
class SilentHost
{
public:
    SilentHost(const char* address, quint16 port)
    {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        inet_pton(AF_INET, address, &where.sin_addr);
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int reuse = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        ok = ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && ::listen(listener, 0) == 0;
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ok = ok && ::connect(filler, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~SilentHost()
    {
        ::close(filler);
        ::close(listener);
    }
    bool ok = false;

private:
    int listener = -1;
    int filler = -1;
};

QStringList bridgeRows(QWidget& wizard, int column = 0)
{
    QStringList texts;
    auto* tree = wizard.findChild<QTreeWidget*>(QStringLiteral("tvDevices"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class BridgeDiscoveryWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bridge.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        port = bridge.serverPort();
    }

    std::unique_ptr<BridgeDiscoveryWizard> open(bool select = false)
    {
        auto wizard = std::make_unique<BridgeDiscoveryWizard>(nullptr, fake.environment, [this] { return clockMs; });
        wizard->setProbePort(port);
        wizard->setSelectMode(select);
        wizard->show();
        while (wizard->currentId() != BridgeDiscoveryWizard::ScanPage)
            wizard->next();
        return wizard;
    }

    // Ticks (letting the probes' threads work) until the condition holds.
    static bool tickUntil(BridgeDiscoveryWizard& wizard, const std::function<bool()>& done, int ticks = 400)
    {
        for (int tick = 0; tick < ticks && !done(); ++tick) {
            wizard.scanTick();
            QTest::qWait(10);
        }
        return done();
    }

    template <class T>
    static T* child(QWidget& wizard, const char* name)
    {
        return wizard.findChild<T*>(QLatin1String(name));
    }

    FakeSweepEnvironment fake;
    QTcpServer bridge; // accepts and never answers: no laser behind it
    quint16 port = 0;
    qint64 clockMs = 0;
};

TEST_F(BridgeDiscoveryWizardTest, ASweepThatFindsNothingEndsWithTheEmptyRow)
{
    fake.routes = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                  "lo\t00000000\t0500007F\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"; // gateway 127.0.0.5
    auto wizard = open();
    ASSERT_EQ(bridgeRows(*wizard), QStringList{"Checking found devices..."});
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    ASSERT_TRUE(tickUntil(*wizard, [&] { return !wizard->scanRunning(); }));
    EXPECT_EQ(child<QProgressBar>(*wizard, "pbProgress")->value(), 512);
    EXPECT_EQ(child<QLabel>(*wizard, "lblScanStatus")->text(), "Network scan complete.");
    EXPECT_EQ(bridgeRows(*wizard), QStringList{"No Corvane Bridge devices found."});
    EXPECT_EQ(fake.log->started.size(), 256);
    EXPECT_EQ(fake.log->started.first(), "127.0.0.0") << "the gateway's network";
    EXPECT_EQ(fake.lastWaitSeconds, 3);
    saveScreenshot(*wizard, QStringLiteral("bridge-discovery-empty"));
}

TEST_F(BridgeDiscoveryWizardTest, FortyHangingPingsStartNoMore)
{
    fake.log->hang = true;
    auto wizard = open();
    for (int tick = 0; tick < 8; ++tick)
        wizard->scanTick();
    EXPECT_EQ(wizard->subnetSweep().runningCount(), 40);
    EXPECT_EQ(fake.log->started.size(), 40);
    EXPECT_TRUE(wizard->scanRunning());

    wizard->back(); // leaving the page stops the sweep
    EXPECT_FALSE(wizard->scanRunning());
    EXPECT_EQ(fake.log->killed.size(), 40);
    EXPECT_EQ(wizard->subnetSweep().runningCount(), 0);
}

TEST_F(BridgeDiscoveryWizardTest, WithoutAnAddressOfItsOwnNothingIsPinged)
{
    fake.interfaces.clear();
    auto wizard = open();
    EXPECT_FALSE(wizard->scanRunning());
    EXPECT_TRUE(fake.log->started.isEmpty());
    EXPECT_EQ(bridgeRows(*wizard), QStringList{"No Corvane Bridge devices found."});
}

TEST_F(BridgeDiscoveryWizardTest, ABridgeWithoutLaserLeadsToTheNoLaserPage)
{
    // Two lines of one address: probed once.
    fake.neighbours = FakeSweepEnvironment::arpText(
        {{"127.0.0.2", "aa:bb:cc:dd:ee:01"}, {"127.0.0.2", "aa:bb:cc:dd:ee:01"}, {"127.0.0.9", "00:00:00:00:00:00"}});
    auto wizard = open();
    ASSERT_TRUE(tickUntil(*wizard, [&] { return !wizard->foundDevices().empty(); }));
    EXPECT_EQ(wizard->probedAddresses(), QStringList{"127.0.0.2"}) << "the incomplete entry is no candidate";
    EXPECT_EQ(bridgeRows(*wizard), QStringList{"No Laser Connected"});
    EXPECT_EQ(bridgeRows(*wizard, 1), QStringList{"Corvane Bridge"});
    EXPECT_EQ(bridgeRows(*wizard, 2), QStringList{"127.0.0.2"});

    auto* next = wizard->button(QWizard::NextButton);
    auto* finish = wizard->button(QWizard::FinishButton);
    ASSERT_TRUE(child<QTreeWidget>(*wizard, "tvDevices")->currentItem()) << "the first row is selected";
    EXPECT_EQ(next->text(), "Continue");
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(finish->isVisible());
    saveScreenshot(*wizard, QStringLiteral("bridge-discovery-found"));

    child<QTreeWidget>(*wizard, "tvDevices")->clearSelection();
    EXPECT_EQ(next->text(), "Add Device");
    EXPECT_FALSE(next->isEnabled());

    child<QTreeWidget>(*wizard, "tvDevices")->setCurrentItem(
        child<QTreeWidget>(*wizard, "tvDevices")->topLevelItem(0));
    wizard->next();
    EXPECT_EQ(wizard->currentId(), BridgeDiscoveryWizard::NoLaserPage);
    saveScreenshot(*wizard, QStringLiteral("bridge-discovery-no-laser"));
    wizard->accept();
    EXPECT_EQ(wizard->address, "127.0.0.2");
    EXPECT_EQ(wizard->label, "No Laser Connected");
    EXPECT_EQ(wizard->deviceKind, "");
    EXPECT_EQ(wizard->connectionKind, 4);
}

TEST_F(BridgeDiscoveryWizardTest, ALaserBehindABridgeIsListedWithItsWorkArea)
{
    FakeRuidaController ruida;
    ruida.setRegister(FakeRuidaController::kTravelX, 600900); // µm
    ruida.setRegister(FakeRuidaController::kTravelY, 400200);
    const quint16 controllerPort = ruida.listenUdp();
    ASSERT_NE(controllerPort, 0);
    RelayBridgePeer relaying(QHostAddress(QStringLiteral("127.0.0.3")), port, controllerPort);
    ASSERT_TRUE(relaying.listening());
    fake.neighbours =
        FakeSweepEnvironment::arpText({{"127.0.0.2", "aa:bb:cc:dd:ee:02"}, {"127.0.0.3", "aa:bb:cc:dd:ee:03"}});
    auto wizard = open();
    ASSERT_TRUE(tickUntil(*wizard, [&] { return wizard->foundDevices().size() == 2; }, 1500));
    const QStringList rows = bridgeRows(*wizard);
    ASSERT_EQ(rows.size(), 2);
    const int laserRow = rows.indexOf(QRegularExpression("^Ruida .+ \\(600mm x 400mm\\)$"));
    ASSERT_GE(laserRow, 0) << rows.join('|').toStdString();
    EXPECT_EQ(rows.at(1 - laserRow), "No Laser Connected");
    saveScreenshot(*wizard, QStringLiteral("bridge-discovery-laser"));

    auto* tree = child<QTreeWidget>(*wizard, "tvDevices");
    tree->setCurrentItem(tree->topLevelItem(laserRow));
    auto* finish = wizard->button(QWizard::FinishButton);
    EXPECT_EQ(finish->text(), "Add Device");
    EXPECT_TRUE(finish->isVisible());
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    wizard->accept();
    EXPECT_EQ(wizard->deviceKind, "Ruida");
    EXPECT_EQ(wizard->address, "127.0.0.3");
    EXPECT_FLOAT_EQ(wizard->width, 600.9f);
    EXPECT_FLOAT_EQ(wizard->height, 400.2f);
}

TEST_F(BridgeDiscoveryWizardTest, SelectModeChoosesABridgeRowWithFinish)
{
    fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.2", "aa:bb:cc:dd:ee:01"}});
    auto wizard = open(true);
    EXPECT_EQ(wizard->startId(), BridgeDiscoveryWizard::ScanPage);
    ASSERT_TRUE(tickUntil(*wizard, [&] { return !wizard->foundDevices().empty(); }));
    auto* finish = wizard->button(QWizard::FinishButton);
    EXPECT_EQ(finish->text(), "Select Device");
    EXPECT_TRUE(finish->isVisible());
    EXPECT_TRUE(finish->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
}

TEST_F(BridgeDiscoveryWizardTest, ASilentHostIsGivenUpAfterFiveSecondsUntilTheNextScan)
{
    SilentHost silent("127.0.0.4", port);
    ASSERT_TRUE(silent.ok);
    fake.neighbours = FakeSweepEnvironment::arpText({{"127.0.0.4", "aa:bb:cc:dd:ee:04"}});
    MessageCapture log;
    auto wizard = open();
    wizard->scanTick();
    ASSERT_EQ(wizard->pendingProbes(), 1);
    clockMs = 4999;
    wizard->scanTick();
    EXPECT_EQ(wizard->pendingProbes(), 1) << "still waiting";
    clockMs = 5001;
    wizard->scanTick();
    EXPECT_EQ(wizard->pendingProbes(), 0);
    EXPECT_EQ(log.messages().filter("test purged -  127.0.0.4").size(), 1) << log.messages().join('\n').toStdString();
    for (int tick = 0; tick < 3; ++tick)
        wizard->scanTick();
    EXPECT_EQ(log.messages().filter("Added to tests - 127.0.0.4").size(), 1) << "not probed again in this scan";

    wizard->back();
    wizard->next(); // a new scan
    wizard->scanTick();
    EXPECT_EQ(log.messages().filter("Added to tests - 127.0.0.4").size(), 2);
}

TEST_F(BridgeDiscoveryWizardTest, TenPendingProbesLeaveAnEleventhHostForLater)
{
    QList<std::pair<QByteArray, QByteArray>> entries;
    std::vector<std::unique_ptr<SilentHost>> hosts;
    for (int host = 10; host <= 20; ++host) {
        const QByteArray address = "127.0.0." + QByteArray::number(host);
        hosts.push_back(std::make_unique<SilentHost>(address.constData(), port));
        ASSERT_TRUE(hosts.back()->ok);
        entries.append({address, "aa:bb:cc:dd:ee:" + QByteArray::number(host)});
    }
    fake.neighbours = FakeSweepEnvironment::arpText(entries);
    MessageCapture log;
    auto wizard = open();
    wizard->scanTick();
    EXPECT_EQ(wizard->pendingProbes(), 10);
    EXPECT_EQ(wizard->probedAddresses().size(), 10);
    EXPECT_FALSE(wizard->probedAddresses().contains("127.0.0.20"));
    EXPECT_EQ(log.messages().filter("Found new device - 127.0.0.20").size(), 1);
    EXPECT_TRUE(log.messages().filter("Added to tests - 127.0.0.20").isEmpty());

    wizard->next(); // leaving deletes the probes
    EXPECT_EQ(wizard->pendingProbes(), 0);
}

TEST_F(BridgeDiscoveryWizardTest, TheSetUpPageOpensTheBridgesOwnAddress)
{
    DiscoveryBrowserRecorder browser;
    BridgeDiscoveryWizard wizard(nullptr, fake.environment);
    wizard.show();
    saveScreenshot(wizard, QStringLiteral("bridge-discovery-welcome"));
    wizard.next();
    ASSERT_EQ(wizard.currentId(), BridgeDiscoveryWizard::ConfigurePage);
    saveScreenshot(wizard, QStringLiteral("bridge-discovery-setup"));
    child<QPushButton>(wizard, "pbLaunchConfig")->click();
    const QString address = QString::fromLatin1(BridgeDiscoveryWizard::kConfigurationAddress);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("http://" + address)});
    EXPECT_TRUE(child<QLabel>(wizard, "label_7")->text().contains(address));
    EXPECT_TRUE(fake.log->started.isEmpty()) << "no sweep before the scan page";
}

TEST_F(BridgeDiscoveryWizardTest, ItsBackgroundPictureIsCompiledIn)
{
    BridgeDiscoveryWizard wizard(nullptr, fake.environment);
    const QPixmap background = wizard.pixmap(QWizard::BackgroundPixmap);
    ASSERT_FALSE(background.isNull()) << BridgeDiscoveryWizard::kBackgroundPixmap;
    EXPECT_EQ(background.size(), QImage(QString::fromLatin1(BridgeDiscoveryWizard::kBackgroundPixmap)).size());
    // The style that draws the background, for reviewing it beside the pages.
    wizard.setWizardStyle(QWizard::MacStyle);
    wizard.show();
    EXPECT_TRUE(saveScreenshot(wizard, QStringLiteral("bridge-discovery-background")));
}
