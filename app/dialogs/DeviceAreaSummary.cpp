#include "dialogs/DeviceAreaSummary.h"

#include <QCoreApplication>

QString deviceAreaSummary(const QString& size, bool galvo, bool mirrorX, bool mirrorY)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("DeviceAreaSummary", source); };
    const QString rearOrFront = mirrorY ? text("rear") : text("front");
    const QString rightOrLeft = mirrorX ? text("right") : text("left");
    // The position boxes put (0,0) at a corner of the field too, not at its middle.
    if (galvo)
        return text("%1 marking field, origin at its %2 %3 corner").arg(size, rearOrFront, rightOrLeft);
    return text("%1, origin at %2 %3").arg(size, rearOrFront, rightOrLeft);
}
