#include "laser/dsp/Protocol_DSP.h"

#include "laser/transport/Connection.h"

bool Protocol_DSP::IsConnected()
{
    Connection* transport = connection.load();
    return transport && transport->IsConnected();
}

bool Protocol_DSP::CanSend()
{
    return connection.load() != nullptr;
}
