#pragma once

#include "context/AppContext.h"

#include "document/ProjectDocument.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

// A small stand-in for the window: a feature or command under test gets a
// project of its own, a selection, a dialog parent and a record of the
// messages it queued. No canvas, device or autosave unless a test sets one.
class FakeAppContext : public AppContext
{
public:
    ProjectDocument* document() const override { return project; }
    ShapeListSelection& selection() override { return shapes; }
    const ShapeListSelection& selection() const override { return shapes; }
    EditWindow* canvas() const override { return view; }
    UndoHistory& undo() const override { return undoHistory(); }
    void showMessage(ProtocolMessageLevel level, const QString& text) override { messages.append({level, text}); }
    void showStatusMessage(const QString& text, bool) override { messages.append({MsgStatus, text}); }
    QWidget* dialogParent() const override { return const_cast<QWidget*>(&parent); }
    UserDevice* currentDevice() const override { return device; }
    AutosaveKeeper* autosave() const override { return keeper; }
    void selectTool(ToolId tool) override { selectedTool = tool; }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& message : messages)
            texts.append(message.second);
        return texts;
    }

    ProjectDocument* project = nullptr;
    ShapeListSelection shapes;
    EditWindow* view = nullptr;
    UserDevice* device = nullptr;
    AutosaveKeeper* keeper = nullptr;
    int selectedTool = -1;
    QWidget parent;
    QList<QPair<ProtocolMessageLevel, QString>> messages;
};
