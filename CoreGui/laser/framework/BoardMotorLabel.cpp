#include "laser/framework/BoardMotorLabel.h"

#include <QCoreApplication>

QString boardMotorLabel(const BoardMotorInfo& motor)
{
    return QCoreApplication::translate("GalvoSettingsDialog", "Axis %1").arg(motor.output);
}
