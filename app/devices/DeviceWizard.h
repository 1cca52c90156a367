#pragma once

#include "device/UserDevice.h"

#include <functional>
#include <memory>

class DeviceDiscoveryWizard;
class QWidget;

// What the device list needs of the new-device wizard: load a copy of a
// record (editing), choose the first page, leave out the configuration
// import, keep the record's origin instead of the kind's default, run
// modally, and hand back the finished record. The device list reaches the
// wizard only through this, so tests drive it without the wizard's pages.
class DeviceWizard
{
public:
    virtual ~DeviceWizard() = default;
    virtual void loadDevice(const UserDevice& device) = 0;
    virtual void setStartPage(int page) = 0;
    virtual void setSkipConfigImport(bool skip) = 0;
    virtual void setApplyKindDefaultOrigin(bool apply) = 0;
    // QDialog::Accepted or Rejected.
    virtual int exec() = 0;
    virtual UserDevice buildDevice() = 0;
};

// Makes a wizard with the given parent; empty while no wizard is installed
// (the commands that need one are then disabled).
using DeviceWizardFactory = std::function<std::unique_ptr<DeviceWizard>(QWidget* parent)>;

// The program's wizard, installed at start-up; empty by default.
void setDeviceWizardFactory(DeviceWizardFactory factory);
const DeviceWizardFactory& deviceWizardFactory();

// A DeviceWizard over a wizard class with the same operations (a
// constructor taking the parent, loadDevice, setStartPage, the members
// skipConfigImport and applyKindDefaultOrigin, exec and buildDevice).
template <class Wizard>
class DeviceWizardAdapter : public DeviceWizard
{
public:
    explicit DeviceWizardAdapter(QWidget* parent) : wizard(parent) {}
    void loadDevice(const UserDevice& device) override { wizard.loadDevice(device); }
    void setStartPage(int page) override { wizard.setStartPage(page); }
    void setSkipConfigImport(bool skip) override { wizard.skipConfigImport = skip; }
    void setApplyKindDefaultOrigin(bool apply) override { wizard.applyKindDefaultOrigin = apply; }
    int exec() override { return wizard.exec(); }
    UserDevice buildDevice() override { return wizard.buildDevice(); }

    Wizard wizard;
};

template <class Wizard>
DeviceWizardFactory deviceWizardFactoryFor()
{
    return [](QWidget* parent) -> std::unique_ptr<DeviceWizard> {
        return std::make_unique<DeviceWizardAdapter<Wizard>>(parent);
    };
}

// The same, with each new wizard handed to `prepare` first (the program gives
// its wizards their file importers this way).
template <class Wizard, class Prepare>
DeviceWizardFactory deviceWizardFactoryFor(Prepare prepare)
{
    return [prepare](QWidget* parent) -> std::unique_ptr<DeviceWizard> {
        auto adapter = std::make_unique<DeviceWizardAdapter<Wizard>>(parent);
        prepare(adapter->wizard);
        return adapter;
    };
}

// The finding wizard of the device list ("Find My Laser"). The program's by
// default; tests give wizards over their own scans. The bridge wizard's
// factory is discovery/BridgeDiscoveryWizard.h's.
using DiscoveryWizardFactory = std::function<std::unique_ptr<DeviceDiscoveryWizard>(QWidget* parent)>;
// hook-default: the program's wizard over the system's ports
void setDiscoveryWizardFactory(DiscoveryWizardFactory factory);
const DiscoveryWizardFactory& discoveryWizardFactory();
