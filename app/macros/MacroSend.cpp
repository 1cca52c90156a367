#include "macros/MacroSend.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/gcode/GCodeUserLines.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCoreApplication>
#include <QDebug>

QByteArray macroCommandText(const QString& content)
{
    QList<QByteArray> lines = gcodeUserLines(content);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {};
    return lines.join('\n') + '\n';
}

void sendMacro(int index)
{
    const UserDevice* device = appStartupRecord().device;
    Protocol* driver = currentProtocol();
    if (!device || !driver)
        return;
    if (index < 0 || index >= device->Macros.size()) {
        qDebug() << "Invalid macro index:" << index;
        return;
    }
    const DeviceMacro& macro = device->Macros.at(index);
    const QByteArray text = macroCommandText(macro.content);
    if (text.isEmpty() || driver->IsBusy() || !driver->IsConnected()) {
        qDebug().noquote() << "Cannot send macro" << macro.label;
        // The click would otherwise do nothing visible.
        if (ProtocolMsgCallback* console = driver->messageCallback())
            console->message(MsgError,
                             QCoreApplication::translate("MacroWidget", "Cannot send macro %1").arg(macro.label));
        return;
    }
    if (!text.contains('$')) {
        driver->SendJob(text, 0, true);
        return;
    }
    if (!driver->IsGCodeDevice())
        return;
    if (auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver))
        gcode->sendCommandSequence(text);
}
