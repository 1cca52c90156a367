#include "commands/Commands.h"

QList<CommandRow> windowCommands()
{
    QList<CommandRow> rows;
    rows += editCommands();
    rows += selectCommands();
    rows += clipboardCommands();
    rows += arrangeCommands();
    rows += shapeCleanupCommands();
    rows += shapeDialogCommands();
    rows += barCodeCommands();
    rows += toolCommands();
    rows += viewCommands();
    rows += dialogCommands();
    rows += imageCommands();
    rows += fileCommands();
    rows += bundleCommands();
    rows += programCommands();
    rows += deviceCommands();
    rows += discoveryCommands();
    rows += testPatternCommands();
    rows += runToolCommands();
    rows += vendorCommands();
    rows += artLibraryCommands();
    rows += cameraCommands();
    rows += featureCommandStates();
    rows += pendingCommands();
    rows += hiddenCommands();
    return rows;
}
