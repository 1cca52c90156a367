#include "AppStartupRecord.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/text/TextShape.h"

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

ToolModel* existingToolModel()
{
    AppStartupRecord* record = existingAppStartupRecord();
    return record ? &record->toolModel : nullptr;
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
