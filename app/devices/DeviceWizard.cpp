#include "devices/DeviceWizard.h"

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

DiscoveryWizardFactory& installedDiscoveryFactory()
{
    static DiscoveryWizardFactory factory = programDiscoveryWizard();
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
