#include "FuzzTarget.h"

#include "hotkeys/HotkeySet.h"

#include <QAction>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// Hotkey files ("hotkeys.json"): applied to a set of registered actions as
// the window applies the user's file, written as the editor writes it and
// read into a fresh set, which must give every action the same shortcut: what
// was read survives the next start. Needs the program library (it links
// CorvaneApp; the app tests feed its seeds and kept inputs).
namespace {

const QString hotkeysName = QStringLiteral("hotkeys.json");

struct Registry {
    std::vector<std::unique_ptr<QAction>> actions;
    HotkeySet set;

    Registry()
    {
        const std::pair<const char*, const char*> defaults[] = {
            {"actionSave", "Ctrl+S"}, {"actionOpen", "Ctrl+O"}, {"actionStart", "Alt+Shift+S"},
            {"actionFrame", ""},      {"actionUndo", "Ctrl+Z"}, {"actionZoomIn", "+"}};
        for (const auto& [name, keys] : defaults) {
            auto action = std::make_unique<QAction>();
            action->setObjectName(QString::fromLatin1(name));
            const QKeySequence sequence =
                QKeySequence::fromString(QString::fromLatin1(keys), QKeySequence::PortableText);
            set.registeredActions.append(action.get());
            set.actionsByName.insert(action->objectName(), action.get());
            if (!sequence.isEmpty())
                set.defaultShortcuts.insert(action.get(), sequence);
            actions.push_back(std::move(action));
        }
        set.applyShortcuts();
    }
};

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(hotkeysName, input);
    if (path.isEmpty())
        return;
    Registry user;
    if (!user.set.loadFromFile(path))
        return;
    user.set.findActions(QStringLiteral("s"));
    if (!user.set.saveHotkeysToFile(path))
        return;
    Registry next;
    next.set.loadFromFile(path);
    for (size_t i = 0; i < user.actions.size(); ++i) {
        const QKeySequence read = user.actions[i]->shortcut();
        if (next.actions[i]->shortcut() != read) {
            std::fprintf(stderr, "%s read as \"%s\" came back as \"%s\"\n", qPrintable(user.actions[i]->objectName()),
                         qPrintable(read.toString(QKeySequence::PortableText)),
                         qPrintable(next.actions[i]->shortcut().toString(QKeySequence::PortableText)));
            std::abort();
        }
    }
}

QList<QByteArray> seeds()
{
    Registry registry;
    registry.set.setShortcut(registry.set.actionByName(QStringLiteral("actionFrame")),
                             QKeySequence(QStringLiteral("F5")));
    registry.set.setShortcut(registry.set.actionByName(QStringLiteral("actionSave")), QKeySequence());
    registry.set.setShortcut(registry.set.actionByName(QStringLiteral("actionUndo")),
                             QKeySequence(QStringLiteral("Ctrl+Alt+Z, Ctrl+Y")));
    const QString path = writeFuzzFile(hotkeysName, {});
    registry.set.saveHotkeysToFile(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {file.readAll(), "{}", "{\"actionOpen\": \"Meta+Num+5\", \"unknown\": \"Ctrl+Q\"}"};
}

} // namespace

CORVANE_FUZZ_TARGET(Hotkeys, feed, seeds)
