#pragma once

#include "commands/CommandRow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QAction;
class QWidget;

// The window's commands, one row each, bound to the form's actions by object
// name. Each action is connected explicitly to its row's work; the enable
// states are set in one place (refreshStates), so a command whose work is not
// built can never be enabled by a state change.
class CommandTable : public QObject
{
    Q_OBJECT
public:
    CommandTable(AppContext& context, QList<CommandRow> rows, QObject* parent = nullptr);

    // Connects every row to the action of its name among the window's
    // children; rows without an action are listed by missingActions(). Gives
    // the laser commands the form shows without a picture theirs
    // (giveCommandsTheirIcons).
    void connectActions(const QWidget& window);
    // Enables each connected action as its row says.
    void refreshStates();
    // For a state decided outside the rows (the device's abilities): an
    // action with a row is enabled only while both allow it; a command whose
    // work is not built is never enabled.
    void setEnabled(QAction* action, bool enabled);
    // Whether the action's row says its work is not built yet.
    bool isPending(const QString& actionName) const;
    // The tool bar button of a row's action that the cursor can be over
    // for context help, with the row's help topic; rows in table order.
    struct HelpButton {
        QString topic;
        QWidget* button = nullptr;
    };
    QList<HelpButton> helpButtons() const;

    // Runs the row's work as its action would, without the action's signal
    // (for a key of the canvas's own); false when no row has the name.
    bool runCommand(const QString& actionName);

    const CommandRow* row(const QString& actionName) const;
    QAction* action(const QString& actionName) const { return actions.value(actionName); }
    const QList<CommandRow>& allRows() const { return rows; }
    QStringList missingActions() const { return missing; }

private:
    void run(const CommandRow& row);
    void applyState(const CommandRow& row, QAction* action) const;

    AppContext& context;
    QList<CommandRow> rows;
    QHash<QString, QAction*> actions;
    QStringList missing;
    // Row actions that a state decided outside the rows turned off.
    QSet<QString> disabledOutside;
};

// The one setter for a command state decided outside the rows (a feature
// controller's, the device's): the table that connected the action applies it
// (CommandTable::setEnabled). An action no table connected follows `enabled`,
// except that a command whose row says its work is not built stays disabled.
void setCommandEnabled(QAction* action, bool enabled);

