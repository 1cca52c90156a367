#include "vendor/GCodeSender.h"

#include "context/MachineSession.h"
#include "laser/framework/Protocol.h"

#include <QString>

void sendGCode(Protocol* driver, const QByteArray& bytes, bool machineFileForm, bool upload)
{
    if (bytes.isEmpty() || !driver)
        return;
    if (upload)
        driver->UploadFile(bytes, QString(), false, machineFileForm);
    else
        driver->SendJob(bytes, machineFileForm ? 1 : 0, false);
}

GCodeSender currentDriverJobSender(MachineSession& machine)
{
    return [&machine](const QByteArray& bytes) { sendGCode(machine.driver(), bytes, true, false); };
}
