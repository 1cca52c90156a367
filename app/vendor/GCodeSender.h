#pragma once

#include <QByteArray>

#include <functional>

class MachineSession;
class Protocol;

// How the vendor guides hand G-code to the machine: a function of the bytes,
// so a test records them without a window or a driver.
using GCodeSender = std::function<void(const QByteArray& bytes)>;

// The window's raw send to the driver: nothing for empty bytes or without
// a driver; with upload the bytes are stored in the controller's
// memory (UploadFile), otherwise streamed as a job (SendJob, with
// machineFileForm as its second argument and as a user job). The driver's
// result is not looked at: a refused send leaves the machine where it was.
void sendGCode(Protocol* driver, const QByteArray& bytes, bool machineFileForm, bool upload);

// The sender the window gives the guides: sendGCode to the machine's driver
// of the moment, as a machine file streamed as a job.
GCodeSender currentDriverJobSender(MachineSession& machine);
