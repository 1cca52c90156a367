#include "discovery/BridgeDiscoveryWizard.h"

#include "web/WebAddress.h"

#include "device/UserDevice.h"
#include "laser/framework/DiscoveryAnswers.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionType.h"
#include "laser/transport/Connection_TCP_Relay.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

constexpr int kBridgeTickMs = 500;
constexpr int kProbeSettleMs = 25;
constexpr int kAddressColumn = 2;

QLabel* pageLabel(const QString& text, const char* name, bool large = true)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    if (large) {
        QFont font = label->font();
        font.setPointSize(12);
        label->setFont(font);
    }
    return label;
}

QWizardPage* newPage(const char* name, QVBoxLayout*& layout)
{
    auto* page = new QWizardPage;
    page->setObjectName(QLatin1String(name));
    layout = new QVBoxLayout(page);
    return page;
}

} // namespace

BridgeDiscoveryWizard::BridgeDiscoveryWizard(QWidget* parent, SweepEnvironment environmentGiven, Clock clockGiven)
    : QWizard(parent), environment(std::move(environmentGiven)),
      clock(clockGiven ? std::move(clockGiven) : monotonicClock()),
      sweep(environment, kMaxRunning, kPingWaitSeconds)
{
    setObjectName(QStringLiteral("BridgeDiscoveryWizard"));
    setWindowTitle(tr("Bridge Discovery Wizard"));
    resize(792, 396);
    setWizardStyle(QWizard::ModernStyle);
    buildPages();
    setPixmap(BackgroundPixmap, QPixmap(QString::fromLatin1(kBackgroundPixmap)));
    setButtonText(NextButton, tr("Next", "go to the next page"));
    QMetaObject::connectSlotsByName(this);
}

BridgeDiscoveryWizard::~BridgeDiscoveryWizard()
{
    timer.stop();
    clearProbes();
    clearPings();
}

void BridgeDiscoveryWizard::buildPages()
{
    QVBoxLayout* layout = nullptr;
    QWizardPage* welcome = newPage("wizardPage1", layout);
    layout->addStretch();
    layout->addWidget(pageLabel(tr("Find the Corvane Bridge device using the\nWIFI connection on your computer or "
                                   "phone,\nand select it as your network."),
                                "label"));
    layout->addSpacing(10);
    layout->addWidget(pageLabel(tr("(If you have already connected the bridge to your\nnetwork, skip ahead to the "
                                   "scanning page)"),
                                "label_3", false));
    layout->addStretch();
    setPage(WelcomePage, welcome);

    QWizardPage* configure = newPage("wizardPage2", layout);
    const QString address = QString::fromLatin1(kConfigurationAddress);
    auto* launch = new QPushButton(tr("To open the Corvane Bridge page\non this computer, click here"));
    launch->setObjectName(QStringLiteral("pbLaunchConfig"));
    QFont launchFont = launch->font();
    launchFont.setPointSize(12);
    launch->setFont(launchFont);
    layout->addStretch();
    layout->addWidget(pageLabel(tr("On a phone or tablet, join the Corvane Bridge's WIFI network\nand browse to "
                                   "http://%1 to set it up.")
                                    .arg(address),
                                "label_7"));
    layout->addSpacing(10);
    layout->addWidget(launch);
    layout->addSpacing(10);
    layout->addWidget(pageLabel(tr("In the browser, choose your WIFI network and enter\nyour password to connect the "
                                   "Corvane Bridge to your WIFI."),
                                "label_2"));
    layout->addSpacing(10);
    layout->addWidget(pageLabel(tr("Re-connect your computer or mobile device\nto your WIFI network if necessary"),
                                "label_4"));
    layout->addStretch();
    setPage(ConfigurePage, configure);

    QWizardPage* scan = newPage("wizardPage_Devs", layout);
    lblScanStatus = pageLabel(tr("Scanning your network for Corvane Bridge devices..."), "lblScanStatus");
    pbProgress = new QProgressBar;
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    tvDevices = new QTreeWidget;
    tvDevices->setObjectName(QStringLiteral("tvDevices"));
    tvDevices->setRootIsDecorated(false);
    tvDevices->header()->setStretchLastSection(true);
    layout->addStretch();
    layout->addWidget(lblScanStatus);
    layout->addWidget(pbProgress);
    layout->addSpacing(13);
    layout->addWidget(pageLabel(tr("Select your device, if found, from the list below:"), "label_6"));
    layout->addWidget(tvDevices);
    layout->addStretch();
    setPage(ScanPage, scan);

    QWizardPage* noLaser = newPage("wizardPage5", layout);
    layout->addStretch();
    layout->addWidget(pageLabel(tr("Your device does not appear to be connected to a laser.\n\nPlease verify that the "
                                   "laser is set to the IP address specified\nin the bridge config file, the laser is "
                                   "powered and\nconnected to the bridge device."),
                                "label_5"));
    layout->addStretch();
    setPage(NoLaserPage, noLaser);
}

void BridgeDiscoveryWizard::setSelectMode(bool select)
{
    selectMode = select;
    // The rescan of a known device skips the set-up pages.
    setStartId(select ? ScanPage : WelcomePage);
}


// --- Pages ---

void BridgeDiscoveryWizard::on_BridgeDiscoveryWizard_currentIdChanged(int id)
{
    timer.stop();
    if (id != ScanPage) {
        // Nothing of a sweep outlives its page.
        clearProbes();
        clearPings();
    }
    switch (id) {
    case ConfigurePage:
        button(NextButton)->setEnabled(true);
        break;
    case ScanPage:
        tvDevices->setColumnCount(3);
        tvDevices->setHeaderLabels({tr("Device info"), tr("Type", "device type"), tr("Address", "IP address")});
        tvDevices->setColumnWidth(0, 200);
        tvDevices->setColumnWidth(1, 120);
        tvDevices->setColumnWidth(2, 120);
        startScan();
        break;
    case NoLaserPage:
        page(ScanPage)->setFinalPage(true); // going back offers Finish
        break;
    default:
        break;
    }
}

void BridgeDiscoveryWizard::startScan()
{
    tvDevices->clear();
    new QTreeWidgetItem(tvDevices, {tr("Checking found devices...")});
    placeholderShown = true;
    button(NextButton)->setEnabled(false);
    knownAddresses.clear();
    found.clear();
    clearProbes();
    baseAddress = findBaseAddress();
    pbProgress->setRange(0, 2 * SubnetSweep::kHostCount);
    pbProgress->setValue(0);
    if (baseAddress == 0) {
        // No network of our own: pinging 0.0.0.x would find nothing.
        qDebug() << "No network interface to scan";
        lblScanStatus->setText(tr("Network scan complete."));
        tvDevices->clear();
        new QTreeWidgetItem(tvDevices, {tr("No Corvane Bridge devices found.")});
        return;
    }
    lblScanStatus->setText(tr("Scanning your network for Corvane Bridge devices..."));
    sweep.restart(baseAddress);
    if (!timer.isActive())
        timer.start(kBridgeTickMs, Qt::CoarseTimer, this);
}

quint32 BridgeDiscoveryWizard::findBaseAddress() const
{
    quint32 base = lastInterfaceAddress(environment);
    const QByteArray routes = environment.routeTableText ? environment.routeTableText() : QByteArray();
    if (const std::optional<quint32> gateway = readDefaultGateway(routes))
        base = *gateway;
    return base;
}

// --- The sweep ---

void BridgeDiscoveryWizard::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId()) {
        QWizard::timerEvent(event);
        return;
    }
    if (currentId() == ScanPage)
        scanTick();
}

void BridgeDiscoveryWizard::scanTick()
{
    qDebug() << "timerEvent" << sweep.steps();
    sweep.tick();
    pbProgress->setValue(sweep.steps());
    scanSettled = false;
    refreshDeviceList();
    if (!sweep.finished() || !scanSettled)
        return;
    timer.stop();
    qDebug() << "All found";
    lblScanStatus->setText(tr("Network scan complete."));
    if (found.empty()) {
        tvDevices->clear();
        new QTreeWidgetItem(tvDevices, {tr("No Corvane Bridge devices found.")});
    }
}

void BridgeDiscoveryWizard::refreshDeviceList()
{
    checkNeighbourTable();
    if (!found.empty() && placeholderShown) {
        tvDevices->clear();
        placeholderShown = false;
    }
    for (const BridgeFoundDevice& device : found) {
        if (!tvDevices->findItems(device.address, Qt::MatchExactly, kAddressColumn).isEmpty())
            continue;
        const QString size = device.width > 0.0f
                                 ? QStringLiteral(" (%1mm x %2mm)").arg(int(device.width)).arg(int(device.height))
                                 : QString();
        const ConnectionType* type = findConnectionType(device.connectionKind);
        new QTreeWidgetItem(tvDevices, {device.label + size, type ? type->translatedDisplayName() : QString(),
                                        device.address});
        if (tvDevices->topLevelItemCount() > 0 && !placeholderShown)
            tvDevices->setCurrentItem(tvDevices->topLevelItem(0));
    }
}

void BridgeDiscoveryWizard::checkNeighbourTable()
{
    scanSettled = true;
    const QByteArray text = environment.neighbourTableText ? environment.neighbourTableText() : QByteArray();
    for (const NeighbourEntry& entry : readNeighbourTable(text)) {
        if (knownAddresses.contains(entry.address))
            continue;
        scanSettled = false;
        qDebug().noquote() << "Found new device -" << entry.address;
        // A candidate over the limit is not recorded: a later pass finds it again.
        if (int(probes.size()) < kMaxProbes)
            takeCandidate(entry.address);
    }
    checkProbes();
    if (!probes.empty())
        scanSettled = false;
}

void BridgeDiscoveryWizard::takeCandidate(const QString& candidate)
{
    qDebug().noquote() << "Added to tests -" << candidate;
    knownAddresses.append(candidate);
    std::unique_ptr<Connection> transport = createConnection(int(ConnectionKind::TCP_Relay), false);
    if (auto* relay = dynamic_cast<Connection_TCP_Relay*>(transport.get())) {
        relay->setPorts(probePort, probePort);
        relay->setTarget(candidate);
    }
    transport->Open();
    probes.push_back({std::move(transport), candidate, clock()});
    QThread::msleep(kProbeSettleMs);
}

void BridgeDiscoveryWizard::checkProbes()
{
    for (auto probe = probes.end(); probe != probes.begin();) {
        --probe;
        auto* relay = dynamic_cast<Connection_TCP_Relay*>(probe->transport.get());
        if (probe->transport->IsConnected()) {
            found.push_back(identify(*probe));
            probe = probes.erase(probe);
        } else if (clock() - probe->startedAt > kProbeGiveUpMs || (relay && relay->bridgeMissing())) {
            qDebug().noquote() << "test purged - " << probe->address;
            probe = probes.erase(probe);
        }
    }
}

BridgeFoundDevice BridgeDiscoveryWizard::identify(Probe& probe)
{
    BridgeFoundDevice device;
    device.address = probe.address;
    device.label = tr("No Laser Connected");
    UserDevice record; // outlives the driver, which keeps a pointer to it
    std::unique_ptr<Protocol> driver(createProtocol(QStringLiteral("Ruida")));
    bool laser = false;
    if (driver) {
        driver->LoadConnectionSettings(probe.transport.get());
        record.Name = QStringLiteral("Ruida");
        record.ConnectionKind = int(probe.transport->GetKind());
        driver->ApplySettings(&record);
        probe.transport->Reset();
        laser = driver->Connect();
    }
    const auto* answers = dynamic_cast<const DiscoveryAnswers*>(driver.get());
    if (laser && answers) {
        qDebug().noquote() << "Found laser:" << probe.address;
        device.kind = QStringLiteral("Ruida");
        device.width = answers->bedWidth();
        device.height = answers->bedHeight();
        device.label = QStringLiteral("Ruida ") + answers->modelName();
    } else {
        qDebug().noquote() << "Found bridge:" << probe.address;
    }
    if (driver)
        driver->LoadConnectionSettings(nullptr);
    return device;
}

void BridgeDiscoveryWizard::clearProbes()
{
    qDebug() << "Clearing tests";
    probes.clear();
}

void BridgeDiscoveryWizard::clearPings()
{
    sweep.clear();
}

// --- Choosing ---

int BridgeDiscoveryWizard::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = tvDevices->selectedItems();
    return selected.isEmpty() ? -1 : tvDevices->indexOfTopLevelItem(selected.first());
}

void BridgeDiscoveryWizard::on_tvDevices_itemSelectionChanged()
{
    const int row = selectedRow();
    QAbstractButton* finish = button(FinishButton);
    QAbstractButton* next = button(NextButton);
    if (row < 0 || found.empty() || row >= int(found.size())) {
        finish->hide();
        setButtonText(NextButton, tr("Add Device"));
        next->setEnabled(false);
        return;
    }
    if (selectMode || found[size_t(row)].width > 0.0f) {
        setButtonText(FinishButton, selectMode ? tr("Select Device") : tr("Add Device"));
        finish->show();
        finish->setEnabled(true);
        next->hide();
        return;
    }
    // A bridge without a laser: the next page says what to check.
    finish->hide();
    setButtonText(NextButton, tr("Continue"));
    next->show();
    next->setEnabled(true);
}

void BridgeDiscoveryWizard::on_BridgeDiscoveryWizard_accepted()
{
    const int row = selectedRow();
    if (row < 0 || row >= int(found.size()))
        return;
    const BridgeFoundDevice& device = found[size_t(row)];
    deviceKind = device.kind;
    address = device.address;
    width = device.width;
    height = device.height;
    label = device.label;
    connectionKind = device.connectionKind;
}

void BridgeDiscoveryWizard::on_pbLaunchConfig_clicked()
{
    openWebAddress(QStringLiteral("http://") + QString::fromLatin1(kConfigurationAddress));
}

// --- The factory ---

namespace {
BridgeWizardFactory programBridgeWizard()
{
    return [](QWidget* parent) { return std::make_unique<BridgeDiscoveryWizard>(parent); };
}

BridgeWizardFactory& installedBridgeFactory()
{
    static BridgeWizardFactory factory = programBridgeWizard();
    return factory;
}
} // namespace

// An empty factory puts the program's wizard back.
void setBridgeWizardFactory(BridgeWizardFactory factory)
{
    installedBridgeFactory() = factory ? std::move(factory) : programBridgeWizard();
}

const BridgeWizardFactory& bridgeWizardFactory()
{
    return installedBridgeFactory();
}
