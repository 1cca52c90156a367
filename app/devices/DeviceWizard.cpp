#include "devices/DeviceWizard.h"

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
