#pragma once

#include "base/SubnetSweep.h"

#include <QBasicTimer>
#include <QStringList>
#include <QWizard>

#include <functional>
#include <memory>
#include <vector>

class Connection;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// One address that answered the bridge probe: a laser behind a bridge, or a
// bridge alone.
struct BridgeFoundDevice {
    QString kind;    // "Ruida" when a controller answered, else empty
    QString address; // dotted IPv4
    float width = 0.0f;
    float height = 0.0f;
    QString label;   // "Ruida <model>", or "No Laser Connected"
    int connectionKind = 4;
};

// "Bridge Discovery Wizard": helps put the network bridge on the user's
// Wi-Fi, then sweeps the computer's /24 network with pings, reads the
// neighbour table for new hosts, opens a relay transport to each and asks a
// Ruida driver for the controller behind it. Every host that answers is a
// row; the chosen row is the result. In select mode (the rescan of the
// current device and the device settings' "Scan") it starts on the scan page
// and only chooses. GUI thread, a 500 ms timer.
class BridgeDiscoveryWizard : public QWizard
{
    Q_OBJECT
public:
    enum Page { WelcomePage = 0, ConfigurePage = 1, ScanPage = 2, NoLaserPage = 3 };
    static constexpr int kMaxRunning = 40;
    static constexpr int kPingWaitSeconds = 3;
    static constexpr int kMaxProbes = 10;
    static constexpr qint64 kProbeGiveUpMs = 5000;
    static constexpr quint16 kBridgePort = 5005;
    // The bridge's own address on its Wi-Fi access point, where its set-up page is.
    static constexpr const char* kConfigurationAddress = "192.168.4.1";
    // The faint picture beside the pages (shown by the styles that draw one).
    static constexpr const char* kBackgroundPixmap = ":/res/icons/logo-blur.png";

    // A monotonic clock in milliseconds; the system's when empty.
    using Clock = SweepClock;

    explicit BridgeDiscoveryWizard(QWidget* parent = nullptr, SweepEnvironment environment = sweepEnvironment(),
                                   Clock clock = {}); // hook-default: monotonicClock() // hook-default: monotonicClock()
    ~BridgeDiscoveryWizard() override;

    // Select mode: starts on the scan page; Finish reads "Select Device".
    void setSelectMode(bool select);
    // The port the probes open on each host (the bridge's; tests give their own).
    void setProbePort(quint16 port) { probePort = port; }

    // Results, after acceptance with a row selected.
    QString deviceKind;
    QString address;
    float width = 0.0f;
    float height = 0.0f;
    QString label;
    int connectionKind = 4;

    // One step of the sweep, as the timer runs it on the scan page.
    void scanTick();
    const std::vector<BridgeFoundDevice>& foundDevices() const { return found; }
    int pendingProbes() const { return int(probes.size()); }
    const QStringList& probedAddresses() const { return knownAddresses; }
    const SubnetSweep& subnetSweep() const { return sweep; }
    bool scanRunning() const { return timer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_BridgeDiscoveryWizard_currentIdChanged(int id);
    void on_tvDevices_itemSelectionChanged();
    void on_BridgeDiscoveryWizard_accepted();
    void on_pbLaunchConfig_clicked();

private:
    struct Probe {
        std::unique_ptr<Connection> transport;
        QString address;
        qint64 startedAt = 0;
    };

    void buildPages();
    void startScan();
    quint32 findBaseAddress() const;
    void refreshDeviceList();
    void checkNeighbourTable();
    void takeCandidate(const QString& candidate);
    void checkProbes();
    BridgeFoundDevice identify(Probe& probe);
    void clearProbes();
    void clearPings();
    int selectedRow() const;

    const SweepEnvironment environment;
    Clock clock; // hook-default: monotonicClock()
    SubnetSweep sweep;
    quint16 probePort = kBridgePort;
    quint32 baseAddress = 0;
    std::vector<Probe> probes;
    QBasicTimer timer;
    bool selectMode = false;
    bool placeholderShown = false;
    bool scanSettled = false;
    QStringList knownAddresses;
    std::vector<BridgeFoundDevice> found;
    QLabel* lblScanStatus = nullptr;
    QProgressBar* pbProgress = nullptr;
    QTreeWidget* tvDevices = nullptr;
};

// Makes the bridge wizard for everyone who runs it (the device list, the
// rescan of the current device, the device settings' "Scan"). The program's
// by default; tests give wizards over their own sweeps.
using BridgeWizardFactory = std::function<std::unique_ptr<BridgeDiscoveryWizard>(QWidget* parent)>;
// hook-default: the program's wizard over the installed sweep environment
void setBridgeWizardFactory(BridgeWizardFactory factory);
const BridgeWizardFactory& bridgeWizardFactory();
