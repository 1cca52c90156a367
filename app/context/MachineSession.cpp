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

UserDevice* MachineSession::device() const
{
    if (deviceSource)
        return deviceSource();
    return own ? nullptr : currentDevice();
}

Protocol* MachineSession::driver() const
{
    return own ? own->driver : currentProtocol();
}

Connection* MachineSession::connection() const
{
    return own ? own->connection : currentConnection();
}

ToolModel& MachineSession::tools() const
{
    return own ? own->tools : toolModel();
}

DisplayUnits& MachineSession::controlUnits() const
{
    return own ? own->controlUnits : ::controlUnits();
}

bool& MachineSession::initialised() const
{
    return own ? own->initialised : deviceInitialised();
}

void MachineSession::setOwnDriver(Protocol* driver, Connection* connection)
{
    if (!own)
        return;
    own->driver = driver;
    own->connection = connection;
}
