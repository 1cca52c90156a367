#pragma once

#include "commands/CommandRow.h"

#include <QHash>
#include <QList>
#include <QObject>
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
    // children; rows without an action are listed by missingActions().
    void connectActions(const QWidget& window);
    // Enables each connected action as its row says.
    void refreshStates();

    const CommandRow* row(const QString& actionName) const;
    QAction* action(const QString& actionName) const { return actions.value(actionName); }
    const QList<CommandRow>& allRows() const { return rows; }
    QStringList missingActions() const { return missing; }

private:
    void run(const CommandRow& row);

    AppContext& context;
    QList<CommandRow> rows;
    QHash<QString, QAction*> actions;
    QStringList missing;
};
