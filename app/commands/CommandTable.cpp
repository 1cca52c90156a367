#include "commands/CommandTable.h"

#include "commands/CommandConditions.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

CommandTable::CommandTable(AppContext& context, QList<CommandRow> rows, QObject* parent)
    : QObject(parent), context(context), rows(std::move(rows))
{
}

void CommandTable::connectActions(const QWidget& window)
{
    for (const CommandRow& row : std::as_const(rows)) {
        const QString name = QString::fromLatin1(row.actionName);
        auto* found = window.findChild<QAction*>(name);
        if (!found) {
            missing.append(name);
            continue;
        }
        actions.insert(name, found);
        // The row lives as long as the table, which outlives the connection.
        connect(found, &QAction::triggered, this, [this, &row] { run(row); });
    }
    refreshStates();
}

void CommandTable::refreshStates()
{
    forgetSelectionSummary();
    for (const CommandRow& row : std::as_const(rows))
        if (QAction* found = actions.value(QString::fromLatin1(row.actionName)))
            applyState(row, found);
}

void CommandTable::applyState(const CommandRow& row, QAction* action) const
{
    const QString name = QString::fromLatin1(row.actionName);
    action->setEnabled(row.built && !disabledOutside.contains(name) && (!row.enabled || row.enabled(context)));
}

void CommandTable::setEnabled(QAction* action, bool enabled)
{
    if (!action)
        return;
    const CommandRow* found = row(action->objectName());
    if (!found) {
        action->setEnabled(enabled);
        return;
    }
    if (enabled)
        disabledOutside.remove(action->objectName());
    else
        disabledOutside.insert(action->objectName());
    forgetSelectionSummary();
    applyState(*found, action);
}

bool CommandTable::isPending(const QString& actionName) const
{
    const CommandRow* found = row(actionName);
    return found && !found->built;
}

QList<CommandTable::HelpButton> CommandTable::helpButtons() const
{
    QList<HelpButton> buttons;
    for (const CommandRow& row : rows) {
        QAction* found = row.helpTopic ? actions.value(QString::fromLatin1(row.actionName)) : nullptr;
        if (!found)
            continue;
        // Every tool bar that shows the action has a button for it.
        for (QObject* owner : found->associatedObjects())
            if (auto* bar = qobject_cast<QToolBar*>(owner))
                if (QWidget* button = bar->widgetForAction(found))
                    buttons.append({QString::fromLatin1(row.helpTopic), button});
    }
    return buttons;
}

const CommandRow* CommandTable::row(const QString& actionName) const
{
    for (const CommandRow& candidate : rows)
        if (actionName == QLatin1String(candidate.actionName))
            return &candidate;
    return nullptr;
}

bool CommandTable::runCommand(const QString& actionName)
{
    const CommandRow* found = row(actionName);
    if (!found)
        return false;
    run(*found);
    return true;
}

void CommandTable::run(const CommandRow& row)
{
    // A shortcut or a menu may still reach an action whose state is stale.
    forgetSelectionSummary();
    if (!row.built || !row.run || (row.enabled && !row.enabled(context)))
        return;
    row.run(context);
}
