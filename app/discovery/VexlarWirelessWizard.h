#pragma once

#include "base/SubnetSweep.h"

#include <QBasicTimer>
#include <QWizard>

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Vexlar WiFi scanner": pings the computer's /24 network so that the
// neighbour table fills, and lists the hosts whose hardware address belongs to
// the ESP32 module maker. "Update WiFi Firmware" opens a listed host's
// firmware page. Nothing is connected to. GUI thread, a 500 ms timer.
class VexlarWirelessWizard : public QWizard
{
    Q_OBJECT
public:
    static constexpr int kMaxRunning = 50;
    static constexpr int kPingWaitSeconds = 4;
    static constexpr int kScanPage = 1;
    // The Vexlar guides' page background (shown by the styles that draw one).
    static constexpr const char* kBackgroundPixmap = ":/res/vexlar/quorvel_bulb_blur.png";

    // A monotonic clock in milliseconds; the system's when empty.
    using Clock = SweepClock;

    explicit VexlarWirelessWizard(QWidget* parent = nullptr, SweepEnvironment environment = sweepEnvironment(),
                                  Clock clock = {}); // hook-default: monotonicClock()
    ~VexlarWirelessWizard() override;

    // The hardware-address beginnings of the ESP32 module maker, in the order tried.
    static const QStringList& esp32Prefixes();

    // One step of the sweep, as the timer runs it.
    void scanTick();
    quint32 baseAddress() const { return base; }
    const SubnetSweep& subnetSweep() const { return sweep; }
    bool scanRunning() const { return timer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_VexlarWirelessWizard_currentIdChanged(int id);
    void on_pbRescan_clicked();
    void on_pbUpdate_clicked();
    void on_lwList_itemSelectionChanged();

private:
    void buildPages();
    void startScan();
    void showProgress();
    // Refills the list from the neighbour table; the final pass also shows the end.
    void scanNeighbourTable(bool finalPass);
    void showEmptyResult();


    const SweepEnvironment environment;
    Clock clock; // hook-default: monotonicClock()
    SubnetSweep sweep;
    quint32 base = 0;
    QBasicTimer timer;
    QLabel* lblScanning = nullptr;
    QListWidget* lwList = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* pbUpdate = nullptr;
    QPushButton* pbRescan = nullptr;
};
