#include "AppStartupRecord.h"

#include "base/ProjectLoadWarnings.h"
#include "cutsettings/CutLibraryLink.h"
#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "image/ImageCache.h"
#include "image/ImageDocument.h"
#include "shapes/text/TextShape.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/transport/Connection.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {
// Created and destroyed on the GUI thread only; device threads read the
// pointer (to reach the machine head) while it exists.
std::atomic<AppStartupRecord*> g_record{nullptr};

constexpr CorePreferences defaultPreferences;

void destroyRecord()
{
    delete g_record.exchange(nullptr);
}

// The preference values for reading; never creates the record, so code that
// runs before it exists (or off the GUI thread) reads the defaults.
const CorePreferences& preferences()
{
    const AppStartupRecord* record = g_record.load();
    return record ? record->preferences : defaultPreferences;
}
// Layer links resolve against the current library of whichever record exists.
void installCutLibraryLookup()
{
    setCutLibraryLookup([](const QString& linkPath) {
        const AppStartupRecord* record = g_record.load();
        const CutLibraryEntry* entry = record ? record->cutLibrary.findEntry(linkPath) : nullptr;
        return entry ? CutLibraryLinkTarget{entry, &entry->settings} : CutLibraryLinkTarget{};
    });
}
} // namespace

AppStartupRecord& appStartupRecord()
{
    if (AppStartupRecord* record = g_record.load())
        return *record;

    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        qFatal("The global state record must be created on the GUI thread after the application object");
    static const bool cleanupRegistered = [] {
        qAddPostRoutine(destroyRecord);
        return true;
    }();
    Q_UNUSED(cleanupRegistered);
    auto* record = new AppStartupRecord;
    g_record.store(record);
    installCutLibraryLookup();
    return *record;
}

AppStartupRecord* existingAppStartupRecord()
{
    return g_record.load();
}

CutLibrary& cutLibrary()
{
    return appStartupRecord().cutLibrary;
}

ToolModel& toolModel()
{
    return appStartupRecord().toolModel;
}

ToolModel* existingToolModel()
{
    AppStartupRecord* record = existingAppStartupRecord();
    return record ? &record->toolModel : nullptr;
}

PreferenceProfile& currentPreferenceProfile()
{
    return appStartupRecord().preferenceProfile;
}

PrintAndCutTargets& printAndCutTargets()
{
    return appStartupRecord().printAndCutTargets;
}

WorkspaceExtents& workspaceExtents()
{
    return appStartupRecord().workspace;
}

LayerTables& layerTables()
{
    return appStartupRecord().layerTables;
}

UndoHistory& undoHistory()
{
    return appStartupRecord().undoHistory;
}

UndoHistory* existingUndoHistory()
{
    AppStartupRecord* record = existingAppStartupRecord();
    return record ? &record->undoHistory : nullptr;
}

DisplayUnits& designUnits()
{
    return appStartupRecord().designUnits;
}

DisplayUnits& controlUnits()
{
    return appStartupRecord().controlUnits;
}

DisplayUnits& defaultUnits()
{
    return appStartupRecord().defaultUnits;
}

VariableText& variableText()
{
    return appStartupRecord().variableText;
}

bool evaluateVariableText()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record && record->evaluateVariableText;
}

void setEvaluateVariableText(bool on)
{
    appStartupRecord().evaluateVariableText = on;
}

bool interactiveDragActive()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record && record->interactiveDragActive;
}

void setInteractiveDragActive(bool on)
{
    appStartupRecord().interactiveDragActive = on;
}

bool textEditingActive()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record && record->textEditingActive;
}

void setTextEditingActive(bool on)
{
    appStartupRecord().textEditingActive = on;
}

void resetAppStartupRecord()
{
    destroyRecord();
}

UserDevice* currentDevice()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record ? record->device : nullptr;
}

ProjectDocument* currentDocument()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record ? record->document : nullptr;
}

void setCurrentDocument(ProjectDocument* document)
{
    appStartupRecord().document = document;
    // Image shapes enter their images in the open project's cache.
    setCurrentImageDocument(document);
}

ImageDocument* currentImageDocument()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record ? record->imageDocument : nullptr;
}

void setCurrentImageDocument(ImageDocument* document)
{
    appStartupRecord().imageDocument = document;
}

float outputTolerance()
{
    return preferences().outputTolerance;
}

void setOutputTolerance(float mm)
{
    appStartupRecord().preferences.outputTolerance = mm;
}

float displayTolerance()
{
    return preferences().displayTolerance;
}

void setDisplayTolerance(float mm)
{
    appStartupRecord().preferences.displayTolerance = mm;
}

bool reducedMotion()
{
    return preferences().reducedMotion;
}

void setReducedMotion(bool on)
{
    appStartupRecord().preferences.reducedMotion = on;
}

bool deviceMirrorX()
{
    return preferences().deviceMirrorX;
}

bool deviceMirrorY()
{
    return preferences().deviceMirrorY;
}

void setDeviceMirror(bool mirrorX, bool mirrorY)
{
    CorePreferences& values = appStartupRecord().preferences;
    values.deviceMirrorX = mirrorX;
    values.deviceMirrorY = mirrorY;
}

bool imageSharingEnabled()
{
    return preferences().imageSharing;
}

void setImageSharingEnabled(bool on)
{
    appStartupRecord().preferences.imageSharing = on;
}

void ProjectLoadWarnings::add(const QString& line)
{
    QStringList& list = appStartupRecord().projectLoadWarnings;
    if (list.size() < maxLines)
        list.append(line);
    else if (list.size() == maxLines)
        list.append(QCoreApplication::translate("ProjectLoadWarnings",
                                                "Further problems were found; only the first %1 are listed.")
                        .arg(maxLines));
}

QStringList ProjectLoadWarnings::lines()
{
    const AppStartupRecord* record = existingAppStartupRecord();
    return record ? record->projectLoadWarnings : QStringList();
}

void ProjectLoadWarnings::clear()
{
    if (AppStartupRecord* record = existingAppStartupRecord())
        record->projectLoadWarnings.clear();
}

FontRegistry& FontRegistry::instance()
{
    return appStartupRecord().fonts;
}

std::vector<std::unique_ptr<ArtLibrary>>& openArtLibraries()
{
    return appStartupRecord().artLibraries;
}

MemoryProjectPreferences& builtInProjectPreferences()
{
    return appStartupRecord().builtInPreferences;
}

bool& appClosing()
{
    return appStartupRecord().appClosing;
}

bool& deviceInitialised()
{
    return appStartupRecord().deviceInitialised;
}

int& currentLayerIndex()
{
    return appStartupRecord().currentLayerIndex;
}

Connection* currentConnection()
{
    return appStartupRecord().connection;
}

void setCurrentConnection(Connection* connection)
{
    appStartupRecord().connection = connection;
}

Protocol* currentProtocol()
{
    return appStartupRecord().protocol;
}

void setCurrentProtocol(Protocol* protocol)
{
    appStartupRecord().protocol = protocol;
}

int& gcodeLineNumber()
{
    return appStartupRecord().gcodeLineNumber;
}

// Declared with the type in the program's shell (InstanceSettings.h); the
// record only holds the pointer.
InstanceSettings* instanceSettings()
{
    return appStartupRecord().instanceSettings;
}

void setInstanceSettings(InstanceSettings* settings)
{
    appStartupRecord().instanceSettings = settings;
}
