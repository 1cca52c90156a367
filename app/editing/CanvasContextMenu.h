#pragma once

#include <QObject>

class AppContext;
class ClipboardController;
class CommandTable;
class QDockWidget;
class QMenu;
class QPoint;

namespace Ui {
class MainWindow;
}

// The canvas's context menu: a right click on a shape outside the selection
// selects it, as a left click would; the menu then holds the form's commands
// that apply to the selection (those whose work is not built are left out),
// and Paste from it lands at the click. It connects the canvas's request
// itself. GUI thread only.
class CanvasContextMenu : public QObject
{
    Q_OBJECT
public:
    struct Widgets {
        Ui::MainWindow& form;
        // Their commands are offered only while the dock exists (may be null).
        QDockWidget* shapeProperties = nullptr;
        QDockWidget* artBrowser = nullptr;
    };
    CanvasContextMenu(AppContext& context, const CommandTable& commands, ClipboardController& clipboard,
                      const Widgets& widgets, QObject* parent = nullptr);

    // Opens the menu at the canvas's widget point and returns once it closed.
    void open(const QPoint& pos);
    // The commands for the current selection.
    void fill(QMenu& menu) const;

private:
    AppContext& context;
    const CommandTable& commands;
    ClipboardController& clipboard;
    Widgets widgets;
};
