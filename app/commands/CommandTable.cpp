#include "commands/CommandTable.h"

#include <QAction>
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
    for (const CommandRow& row : std::as_const(rows)) {
        QAction* found = actions.value(QString::fromLatin1(row.actionName));
        if (found)
            found->setEnabled(row.built && (!row.enabled || row.enabled(context)));
    }
}

const CommandRow* CommandTable::row(const QString& actionName) const
{
    for (const CommandRow& candidate : rows)
        if (actionName == QLatin1String(candidate.actionName))
            return &candidate;
    return nullptr;
}

void CommandTable::run(const CommandRow& row)
{
    // A shortcut or a menu may still reach an action whose state is stale.
    if (!row.built || !row.run || (row.enabled && !row.enabled(context)))
        return;
    row.run(context);
}
