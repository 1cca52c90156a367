#pragma once

#include "laser/framework/DiscoveredDevice.h"

#include <QWizard>

#include <functional>

class DeviceDiscoverySources;
class QLabel;
class QTreeWidget;

// "Device Discovery Wizard": asks the user to connect the machine by USB,
// then runs the discovery scan over the computer's ports and lists what
// answered; the chosen row is the result. GUI thread; the scan blocks it
// behind its own progress report.
class DeviceDiscoveryWizard : public QWizard
{
    Q_OBJECT
public:
    // Fills the list of found machines; the program's scans the system's
    // ports with every probe.
    using Scan = std::function<void(DiscoveredDeviceList& found)>;
    static Scan systemScan();
    // Every probe of the program over the given lists of ports and devices
    // (systemScan: the computer's); the lists must outlive the scan.
    static Scan programScan(DeviceDiscoverySources& sources);

    explicit DeviceDiscoveryWizard(QWidget* parent = nullptr, Scan scan = systemScan());
    ~DeviceDiscoveryWizard() override;

    // The chosen row's record, once accepted.
    DiscoveredDevice selectedDevice;
    const DiscoveredDeviceList& foundDevices() const { return found; }

    // A row's description: the name, the work area, the port and the baud rate.
    static QString describe(const DiscoveredDevice& device);

    // Finishing needs a supported row selected (also when Enter finishes).
    bool validateCurrentPage() override;

private slots:
    void on_DeviceDiscoveryWizard_currentIdChanged(int id);
    void on_tvDevices_itemSelectionChanged();
    void on_DeviceDiscoveryWizard_accepted();

private:
    void buildPages();
    void setupResultColumns();
    void fillResults();
    int selectedRow() const;

    Scan scan; // hook-default: systemScan()
    DiscoveredDeviceList found;
    QTreeWidget* tvDevices = nullptr;
    QLabel* lblStatus = nullptr;
};
