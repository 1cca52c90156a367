// The commands that find machines on the network and put one on Wi-Fi: the
// wireless device scan (two menu entries) and the Vexlar Pro's Wi-Fi set-up.
#include "commands/Commands.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "discovery/Vexlar3WifiWizard.h"
#include "discovery/VexlarWirelessWizard.h"

#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_Vexlar3.h"

namespace {

void scanForWirelessDevices(AppContext& context)
{
    VexlarWirelessWizard wizard(context.dialogParent());
    wizard.exec();
}

void connectToWifi(AppContext& context)
{
    Vexlar3WifiWizard wizard(context.machine().driver(), context.currentDevice(), context.dialogParent());
    QObject::connect(&wizard, &Vexlar3WifiWizard::joined, &context.machine(), &MachineSession::deviceWizardDone);
    wizard.exec();
}

// Only the Vexlar Pro's driver keeps the machine's network replies.
bool vexlar3Current(const AppContext& context)
{
    return dynamic_cast<Protocol_Vexlar3*>(context.machine().driver()) != nullptr;
}

} // namespace

QList<CommandRow> discoveryCommands()
{
    return {
        {"actionScan_for_WIFI_Vexlar_2_devices", scanForWirelessDevices},
        {"actionFind_Wifi_Device", scanForWirelessDevices},
        {"actionConnect_to_WIFI", connectToWifi, vexlar3Current},
    };
}
