#include "AppStartupRecord.h"

#include "document/ProjectDocument.h"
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

void destroyRecord()
{
    AppStartupRecord* record = g_record.exchange(nullptr);
    if (record && record->document && currentImageDocument() == record->document)
        setCurrentImageDocument(nullptr);
    delete record;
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
    return *record;
}

AppStartupRecord* existingAppStartupRecord()
{
    return g_record.load();
}

ToolModel& toolModel()
{
    return appStartupRecord().toolModel;
}

WorkspaceExtents& workspaceExtents()
{
    return appStartupRecord().workspace;
}

UndoHistory& undoHistory()
{
    return appStartupRecord().undoHistory;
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

void resetAppStartupRecord()
{
    destroyRecord();
}

UserDevice* currentDevice()
{
    return appStartupRecord().device;
}

ProjectDocument* currentDocument()
{
    return appStartupRecord().document;
}

void setCurrentDocument(ProjectDocument* document)
{
    appStartupRecord().document = document;
    // Image shapes enter their images in the open project's cache.
    setCurrentImageDocument(document);
}

bool& appClosing()
{
    return appStartupRecord().appClosing;
}

int& currentLayerIndex()
{
    return appStartupRecord().currentLayerIndex;
}

CutSetting& defaultCutSetting()
{
    return appStartupRecord().defaultCutSetting;
}

CutSetting& defaultImageCutSetting()
{
    return appStartupRecord().defaultImageCutSetting;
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
