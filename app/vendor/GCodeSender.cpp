#include "vendor/GCodeSender.h"

#include "laser/framework/Protocol.h"

#include <QString>

void sendGCode(const QByteArray& bytes, bool machineFileForm, bool upload)
{
    Protocol* driver = currentProtocol();
    if (bytes.isEmpty() || !driver)
        return;
    if (upload)
        driver->UploadFile(bytes, QString(), false, machineFileForm);
    else
        driver->SendJob(bytes, machineFileForm ? 1 : 0, false);
}

GCodeSender currentDriverJobSender()
{
    return [](const QByteArray& bytes) { sendGCode(bytes, true, false); };
}
