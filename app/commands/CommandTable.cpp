#include "commands/CommandTable.h"

#include "commands/CommandConditions.h"
#include "commands/CommandIcons.h"
#include "commands/Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

namespace {

// The dynamic property by which an action knows the table that connected it.
const char* const tableProperty = "corvaneCommandTable";
// The form's tool tip of an action whose row gives one for its disabled state.
const char* const formTipProperty = "corvaneFormToolTip";

// The actions whose rows say their work is not built, over all the window's rows.
bool unbuiltCommand(const QString& actionName)
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const CommandRow& row : windowCommands())
            if (!row.built)
                set.insert(QString::fromLatin1(row.actionName));
        return set;
    }();
    return names.contains(actionName);
}

} // namespace

CommandTable::CommandTable(AppContext& context, QList<CommandRow> rows, QObject* parent)
    : QObject(parent), context(context), rows(std::move(rows))
{
}

void setCommandEnabled(QAction* action, bool enabled)
{
    if (!action)
        return;
    if (auto table = action->property(tableProperty).value<QPointer<CommandTable>>())
        table->setEnabled(action, enabled);
    else
        action->setEnabled(enabled && !unbuiltCommand(action->objectName()));
}

void CommandTable::connectActions(const QWidget& window)
{
    giveCommandsTheirIcons(window);
    for (const CommandRow& row : std::as_const(rows)) {
        const QString name = QString::fromLatin1(row.actionName);
        auto* found = window.findChild<QAction*>(name);
        if (!found) {
            missing.append(name);
            continue;
        }
        actions.insert(name, found);
        found->setProperty(tableProperty, QVariant::fromValue(QPointer<CommandTable>(this)));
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
    const bool allowed = !row.enabled || row.enabled(context);
    action->setEnabled(row.built && !disabledOutside.contains(name) && allowed);
    if (!row.disabledTip)
        return;
    if (!action->property(formTipProperty).isValid())
        action->setProperty(formTipProperty, action->toolTip());
    action->setToolTip(allowed ? action->property(formTipProperty).toString()
                               : QCoreApplication::translate("MainWindow", row.disabledTip));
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
