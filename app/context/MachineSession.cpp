#include "context/MachineSession.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "machinehead/ToolModel.h"

struct MachineSession::Own {
    Protocol* driver = nullptr;
    Connection* connection = nullptr;
    ToolModel tools;
    DisplayUnits controlUnits;
    bool initialised = false;
};

MachineSession::MachineSession(SessionState state)
    : own(state == SessionState::Own ? std::make_unique<Own>() : nullptr)
{
}

MachineSession::~MachineSession() = default;

void MachineSession::setDeviceSource(std::function<UserDevice*()> source)
{
    deviceSource = std::move(source);
}

// The program's state is the core's record, read here and in ProjectSession
// only: the sessions are the program's one way in to it.
UserDevice* MachineSession::device() const
{
    if (deviceSource)
        return deviceSource();
    if (own)
        return nullptr;
    const AppStartupRecord* program = existingAppStartupRecord();
    return program ? program->device : nullptr;
}

Protocol* MachineSession::driver() const
{
    return own ? own->driver : appStartupRecord().protocol;
}

Connection* MachineSession::connection() const
{
    return own ? own->connection : appStartupRecord().connection;
}

ToolModel& MachineSession::tools() const
{
    return own ? own->tools : appStartupRecord().toolModel;
}

DisplayUnits& MachineSession::controlUnits() const
{
    return own ? own->controlUnits : appStartupRecord().controlUnits;
}

bool& MachineSession::initialised() const
{
    return own ? own->initialised : appStartupRecord().deviceInitialised;
}

void MachineSession::setOwnDriver(Protocol* driver, Connection* connection)
{
    if (!own)
        return;
    own->driver = driver;
    own->connection = connection;
}
