#include "macros/MacroSend.h"

#include "context/MachineSession.h"

#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/gcode/Protocol_GCode_Base.h"

#include <QCoreApplication>
#include <QDebug>

QByteArray macroCommandText(const QString& content, Protocol* driver, QString& error)
{
    const ControllerTextRule::Lines checked = userTextRule(driver).lines(content);
    error = checked.error;
    QList<QByteArray> lines = checked.lines;
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {};
    return lines.join('\n') + '\n';
}

void sendMacro(const MachineSession& machine, int index)
{
    const UserDevice* device = machine.device();
    Protocol* driver = machine.driver();
    if (!device || !driver)
        return;
    if (index < 0 || index >= device->Macros.size()) {
        qDebug() << "Invalid macro index:" << index;
        return;
    }
    const DeviceMacro& macro = device->Macros.at(index);
    QString refused;
    const QByteArray text = macroCommandText(macro.content, driver, refused);
    if (text.isEmpty() || driver->IsBusy() || !driver->IsConnected()) {
        qDebug().noquote() << "Cannot send macro" << macro.label << refused;
        // The click would otherwise do nothing visible.
        QString message = QCoreApplication::translate("MacroWidget", "Cannot send macro %1").arg(macro.label);
        if (!refused.isEmpty())
            message += QStringLiteral(". ") + refused;
        if (ProtocolMsgCallback* console = driver->messageCallback())
            console->message(MsgError, message);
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
