// The camera commands of the Help menu: Camera Selection Help, which runs the
// camera chooser over the current device's work area (empty boxes without a
// device).
#include "commands/Commands.h"

#include "camera/CameraChooser.h"
#include "context/AppContext.h"

namespace {

void cameraChooser(AppContext& context)
{
    CameraChooser dialog(context.dialogParent());
    dialog.setDevice(context.currentDevice());
    dialog.exec();
}

} // namespace

QList<CommandRow> cameraCommands()
{
    return {
        {"actionCamera_Chooser", cameraChooser},
    };
}
