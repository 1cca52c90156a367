#include "dialogs/DeviceAreaSummary.h"

#include <QCoreApplication>

QString deviceAreaSummary(const QString& size, bool galvo, bool mirrorX, bool mirrorY)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("DeviceAreaSummary", source); };
    if (galvo)
        return text("%1 marking field, origin at its centre").arg(size);
    return text("%1, origin at %2 %3").arg(size, mirrorY ? text("rear") : text("front"), mirrorX ? text("right") : text("left"));
}
