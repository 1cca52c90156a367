#include "devices/DeviceWizard.h"

#include "discovery/BridgeDiscoveryWizard.h"
#include "discovery/DeviceDiscoveryWizard.h"

#include "base/SeamRegistry.h"

namespace {
DeviceWizardFactory& installedFactory()
{
    static DeviceWizardFactory factory;
    return factory;
}
} // namespace

const SeamRegistration deviceWizardSeam("setDeviceWizardFactory", [] { return bool(installedFactory()); });

void setDeviceWizardFactory(DeviceWizardFactory factory)
{
    installedFactory() = std::move(factory);
}

const DeviceWizardFactory& deviceWizardFactory()
{
    return installedFactory();
}

namespace {
DiscoveryWizardFactory programDiscoveryWizard()
{
    return [](QWidget* parent) { return std::make_unique<DeviceDiscoveryWizard>(parent); };
}

BridgeWizardFactory programBridgeWizard()
{
    return [](QWidget* parent) { return std::make_unique<BridgeDiscoveryWizard>(parent); };
}

DiscoveryWizardFactory& installedDiscoveryFactory()
{
    static DiscoveryWizardFactory factory = programDiscoveryWizard();
    return factory;
}

BridgeWizardFactory& installedBridgeFactory()
{
    static BridgeWizardFactory factory = programBridgeWizard();
    return factory;
}
} // namespace

// An empty factory puts the program's wizard back.
void setDiscoveryWizardFactory(DiscoveryWizardFactory factory)
{
    installedDiscoveryFactory() = factory ? std::move(factory) : programDiscoveryWizard();
}

const DiscoveryWizardFactory& discoveryWizardFactory()
{
    return installedDiscoveryFactory();
}

void setBridgeWizardFactory(BridgeWizardFactory factory)
{
    installedBridgeFactory() = factory ? std::move(factory) : programBridgeWizard();
}

const BridgeWizardFactory& bridgeWizardFactory()
{
    return installedBridgeFactory();
}
