#include "application/ProgramSeams.h"

#include "mainwindow/MainWindow.h"
#include "messages/ProgressDialogReporter.h"
#include "dialogs/DriverDialogHandlers.h"
#include "messages/CoreMessageHandlers.h"
#include "theme/BuildVersion.h"

#include "base/KeychainSecretStore.h"
#include "base/ProgressReporter.h"
#include "base/SecretStore.h"
#include "base/SeamRegistry.h"
#include "cutsettings/CutSetting.h"
#include "document/ProjectDocument.h"
#include "document/ProjectDriver.h"
#include "laser/framework/KeepAwake.h"
#include "laser/framework/ProtocolProjectDriver.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/TabGenerator.h"
#include "shapes/text/VariableText.h"

namespace {
// The desktop keeps the computer awake while a program is busy: nothing to do.
void keepAwake(bool) {}

// The open project's shapes on one layer, for the tabs that space themselves along it.
QList<Shape*> shapesOnLayer(const LayerRecord* layer)
{
    ProjectDocument* project = currentDocument();
    return project ? project->ShapesOnLayer(layer) : QList<Shape*>();
}

QString projectFilePath()
{
    const ProjectDocument* project = currentDocument();
    return project ? project->fileName : QString();
}
} // namespace

void installProgramSeams()
{
    setProgressFactory(createProgressDialogReporter);
    installCoreMessageHandlers();
    installDriverDialogHandlers();
    // Receiver link codes live in the keyring (in memory for this run when none answers).
    static KeychainSecretStore secrets(appProductName());
    setSecretStore(&secrets);
    setKeepAwakeHandler(keepAwake);
    setLayerShapesSource(shapesOnLayer);
    installTextWeld();
    setProjectFilePathLookup(projectFilePath);
    // Projects carry the machine set-up of whichever driver is selected when they are written or read.
    static ProtocolProjectDriver selectedDriver;
    setCurrentProjectDriver(&selectedDriver);
}

QStringList emptyProgramSeams(MainWindow& window)
{
    return emptySeams() + window.emptyHooks();
}
