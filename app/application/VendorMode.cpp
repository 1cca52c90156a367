#include "application/VendorMode.h"

#include <QString>
#include <QtGlobal>

namespace {
constexpr bool installationVendorMode = false;
} // namespace

bool isVendorMode()
{
    const QString value = QString::fromLocal8Bit(qgetenv("QV_ISVENDOR"));
    if (value.isEmpty())
        return installationVendorMode;
    return value == QLatin1String("1");
}
