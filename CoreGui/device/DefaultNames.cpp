#include "device/DefaultNames.h"

#include <QCoreApplication>

namespace {

QString stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
}

QString mountingTypeName(int mountType)
{
    switch (mountType) {
    case 1: return QCoreApplication::translate("CameraMounting", "Overview", "List of camera mounting types");
    case 2: return QCoreApplication::translate("CameraMounting", "Head Mounted", "List of camera mounting types");
    default:
        return QCoreApplication::translate("CameraMounting", "Unknown Mounting Type", "List of camera mounting types");
    }
}

} // namespace

QString defaultAlignmentName(int mountType, double heightMm, const QDateTime& now)
{
    return QStringLiteral("%1_%2_%3")
        .arg(mountingTypeName(mountType), QString::number(heightMm, 'f', 0) + QStringLiteral("mm"), stamp(now));
}

QString defaultCalibrationName(bool fisheye, float reprojectionError, const QDateTime& now)
{
    return QStringLiteral("%1_%2_%3")
        .arg(fisheye ? QStringLiteral("fisheye") : QStringLiteral("standard"),
             QString::number(reprojectionError, 'f', 2), stamp(now));
}
