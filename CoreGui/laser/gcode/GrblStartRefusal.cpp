#include "laser/gcode/GrblStartRefusal.h"

#include <QCoreApplication>

QString grblStartRefusal(const QByteArray& reportedState)
{
    const qsizetype colon = reportedState.indexOf(':');
    const QByteArray name = colon < 0 ? reportedState : reportedState.left(colon);
    const auto text = [](const char* source) { return QCoreApplication::translate("grbl_start", source); };
    if (name == "Alarm")
        return text("The machine is in Alarm: unlock or home it first");
    if (name == "Door")
        return text("The machine's door is open: close it and resume first");
    if (name == "Hold")
        return text("The machine is in Hold: resume or stop it first");
    return {};
}

QString grblStartRefusalTitle() { return QCoreApplication::translate("grbl_start", "Job not started"); }

QString positionMayBeLostText()
{
    return QCoreApplication::translate("grbl_start", "The controller reported that its position may be lost. Home the "
                                                     "machine or set the origin first.");
}

QString positionMayBeLostTitle() { return QCoreApplication::translate("grbl_start", "Position may be lost"); }
