#include "vendor/VexlarConnectionWatch.h"

#include "AppStartupRecord.h"
#include "laser/transport/Connection.h"

std::optional<bool> VexlarConnectionWatch::update(bool connected)
{
    const bool changed = !stateShown || connected != shownConnected;
    shownConnected = connected;
    stateShown = true;
    if (!changed)
        return std::nullopt;
    return connected;
}

bool VexlarConnectionWatch::machineConnected()
{
    Connection* connection = appStartupRecord().connection;
    return connection && connection->IsConnected();
}
