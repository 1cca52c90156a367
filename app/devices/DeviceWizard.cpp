#include "devices/DeviceWizard.h"

namespace {
DeviceWizardFactory& installedFactory()
{
    static DeviceWizardFactory factory;
    return factory;
}
} // namespace

void setDeviceWizardFactory(DeviceWizardFactory factory)
{
    installedFactory() = std::move(factory);
}

const DeviceWizardFactory& deviceWizardFactory()
{
    return installedFactory();
}
