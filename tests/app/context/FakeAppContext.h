#pragma once

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "document/ProjectDocument.h"
#include "prefs/Preferences.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// A small stand-in for the window: a feature or command under test gets a
// project of its own, a selection, a dialog parent and a record of the
// messages it queued. No canvas, device or autosave unless a test sets one.
// The sessions answer with the program's undo history, units, head model and
// preferences, or, for a fake built with SessionState::Own, with state of
// their own, so that the program's is left as it was.
class FakeAppContext : public AppContext
{
public:
    explicit FakeAppContext(SessionState state = SessionState::Program) : projectSession(state), machineSession(state)
    {
        projectSession.setDocumentSource([this] { return openProject; });
        machineSession.setDeviceSource([this] { return device; });
    }

    ProjectSession& project() const override { return projectSession; }
    MachineSession& machine() const override { return machineSession; }
    Preferences* preferences() const override { return prefsRecord ? prefsRecord : globalPreferences(); }
    ShapeListSelection& selection() override { return shapes; }
    const ShapeListSelection& selection() const override { return shapes; }
    EditWindow* canvas() const override { return view; }
    void showMessage(ProtocolMessageLevel level, const QString& text) override { messages.append({level, text}); }
    void showStatusMessage(const QString& text, bool) override { messages.append({MsgStatus, text}); }
    QWidget* dialogParent() const override { return const_cast<QWidget*>(&parent); }
    AutosaveKeeper* autosave() const override { return keeper; }
    void selectTool(ToolId tool) override { selectedTool = tool; }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& message : messages)
            texts.append(message.second);
        return texts;
    }

    mutable ProjectSession projectSession;
    mutable MachineSession machineSession;
    // The preferences the context lends; null: the installed record (the test's).
    Preferences* prefsRecord = nullptr;
    ProjectDocument* openProject = nullptr;
    ShapeListSelection shapes;
    EditWindow* view = nullptr;
    UserDevice* device = nullptr;
    AutosaveKeeper* keeper = nullptr;
    int selectedTool = -1;
    QWidget parent;
    QList<QPair<ProtocolMessageLevel, QString>> messages;
};
