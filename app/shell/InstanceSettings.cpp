#include "shell/InstanceSettings.h"

#include "theme/BuildVersion.h"

namespace {
const QString reuseKey = QStringLiteral("ReuseSingleInstance");
}

InstanceSettings::InstanceSettings()
    : settings(QSettings::IniFormat, QSettings::UserScope, appProductName(), QStringLiteral("Instance"))
{
}

bool InstanceSettings::reuseSingleInstance() const
{
    return settings.value(reuseKey, true).toBool();
}

void InstanceSettings::setReuseSingleInstance(bool on)
{
    settings.setValue(reuseKey, on);
}

void InstanceSettings::store()
{
    settings.sync();
}
