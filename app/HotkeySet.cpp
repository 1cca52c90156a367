#include "HotkeySet.h"

#include <QAction>

void HotkeySet::setShortcut(QAction* action, const QKeySequence& sequence)
{
    if (!action)
        return;
    if (!action->shortcut().isEmpty())
        sequenceMap.remove(action->shortcut());
    if (!sequence.isEmpty())
        sequenceMap.insert(sequence, action);
    action->setShortcut(sequence);
}

void HotkeySet::applyShortcuts()
{
    for (QAction* action : std::as_const(registeredActions)) {
        const QKeySequence current = action->shortcut();
        const auto stored = defaultShortcuts.constFind(action);
        const bool hasStored = stored != defaultShortcuts.cend();
        if (current.isEmpty() && hasStored)
            setShortcut(action, *stored);
        else if (!current.isEmpty() && !hasStored)
            setShortcut(action, QKeySequence());
        else if (hasStored && current != *stored)
            setShortcut(action, *stored);
    }
}
