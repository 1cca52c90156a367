#include "hotkeys/HotkeySet.h"

#include "base/DebugLogFlag.h"
#include "base/FileContents.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QToolBar>

namespace {
const QSet<QString> excludedNames = {QStringLiteral("actionView_Style"), QStringLiteral("actionTest_Fire_Vexlar")};
// Its actions stand in other bars and menus as well; a bar of its own would
// only duplicate them.
const QLatin1StringView skippedToolBar("tbArrangement");
const QLatin1StringView menuBarName("menuBar");
const QSet<QString> machineCommandNames = {QStringLiteral("actionStartLaser"), QStringLiteral("actionFrame_Laser"),
                                           QStringLiteral("actionRubber_Band_Frame_Laser"),
                                           QStringLiteral("actionTest_Fire_Vexlar")};
// The view-style submenu's entries, whose texts carry an indent.
const QSet<QString> viewStyleNames = {QStringLiteral("actionView_Filled_Coarse"), QStringLiteral("actionView_Filled_Smooth"),
                                      QStringLiteral("actionView_Wireframe_Coarse"),
                                      QStringLiteral("actionView_Wireframe_Smooth")};

bool isMenu(const QWidget* widget)
{
    return widget && widget->metaObject() == &QMenu::staticMetaObject && widget->objectName() != menuBarName;
}

// The outermost enclosing menu's name for a menu, the bar's own for a tool
// bar, empty for other widgets.
QString categoryName(const QWidget* widget)
{
    if (isMenu(widget)) {
        QString name = widget->objectName();
        for (const QWidget* parent = widget->parentWidget(); isMenu(parent); parent = parent->parentWidget())
            name = parent->objectName();
        return name;
    }
    if (widget->metaObject() == &QToolBar::staticMetaObject)
        return widget->objectName();
    return QString();
}
} // namespace

void HotkeySet::registerActions(QWidget* window, const QString& userFile)
{
    clear();
    collectActions(window);
    defaultShortcuts.clear();
    for (auto it = sequenceMap.cbegin(); it != sequenceMap.cend(); ++it)
        if (!it.value()->shortcut().isEmpty())
            defaultShortcuts.insert(it.value(), it.value()->shortcut());
    loadFromFile(userFile);
}

void HotkeySet::collectActions(QWidget* widget)
{
    if (widget->metaObject() == &QToolBar::staticMetaObject && widget->objectName() == skippedToolBar)
        return;
    const QString name = categoryName(widget);
    auto category = categories.find(name);
    if (category == categories.end())
        category = categories.insert(name, HotkeyCategory{name, name.isEmpty() ? nullptr : widget, {}});
    for (QAction* action : widget->actions()) {
        const QString actionName = action->objectName();
        if (actionName.isEmpty() || excludedNames.contains(actionName) || category->actions.contains(actionName))
            continue;
        const bool registered = registeredActions.contains(action);
        if (name.isEmpty() && registered)
            continue;
        category->actions.insert(actionName, action);
        if (!registered)
            registeredActions.append(action);
        actionsByName.insert(actionName, action);
        if (!action->shortcut().isEmpty())
            sequenceMap.insert(action->shortcut(), action);
    }
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        collectActions(child);
}

void HotkeySet::clear()
{
    categories.clear();
    registeredActions.clear();
    actionsByName.clear();
    sequenceMap.clear();
}

QString HotkeySet::displayText(const QAction* action)
{
    QString text = action->text().remove(u'&');
    const QString name = action->objectName();
    if (viewStyleNames.contains(name) && name.startsWith(u"actionView_"))
        text.remove(QStringLiteral("-  "));
    return text;
}

QList<QAction*> HotkeySet::findActions(const QString& search) const
{
    QList<QAction*> found;
    for (QAction* action : registeredActions)
        if (action->text().contains(search, Qt::CaseInsensitive) ||
            action->objectName().contains(search, Qt::CaseInsensitive))
            found.append(action);
    return found;
}

bool HotkeySet::loadFromFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileContents(path, maxFileBytes);
    if (!bytes) {
        if (QFileInfo::exists(path))
            qWarning("Hotkeys not read from %s: not a regular file of at most %lld bytes", qUtf8Printable(path),
                     maxFileBytes);
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (debugLogFlag())
            qDebug() << error.errorString();
        return false;
    }
    const QJsonObject members = document.object();
    for (auto it = members.begin(); it != members.end(); ++it) {
        QAction* action = actionByName(it.key());
        if (!action) {
            if (debugLogFlag())
                qDebug() << "Action not found:" << it.key();
            continue;
        }
        const QKeySequence sequence = QKeySequence::fromString(it.value().toString(), QKeySequence::PortableText);
        // Keys Qt reads but cannot name again would be saved as none.
        if (QKeySequence::fromString(sequence.toString(QKeySequence::PortableText), QKeySequence::PortableText)
            != sequence) {
            if (debugLogFlag())
                qDebug() << "Shortcut not kept:" << it.key() << it.value().toString();
            continue;
        }
        setShortcut(action, sequence);
    }
    return true;
}

HotkeySet::Import HotkeySet::importFile(const QString& path, bool fromDefaults)
{
    const QMap<QKeySequence, QAction*> before = sequenceMap;
    if (fromDefaults)
        applyShortcuts();
    Import result;
    result.read = loadFromFile(path);
    for (QAction* action : std::as_const(registeredActions)) {
        const QKeySequence sequence = action->shortcut();
        if (sequence.isEmpty() || !isMachineCommand(action->objectName()))
            continue;
        QAction* holder = before.value(sequence);
        if (holder && holder != action)
            result.takenKeys.append(QCoreApplication::translate("HotkeySet", "%1: %2, which %3 had")
                                        .arg(displayText(action), sequence.toString(QKeySequence::NativeText),
                                             displayText(holder)));
    }
    return result;
}

bool HotkeySet::isMachineCommand(const QString& objectName)
{
    return machineCommandNames.contains(objectName);
}

bool HotkeySet::saveHotkeysToFile(const QString& path) const
{
    QJsonObject changes;
    for (QAction* action : registeredActions) {
        const QKeySequence current = action->shortcut();
        const auto recorded = defaultShortcuts.constFind(action);
        const bool hasDefault = recorded != defaultShortcuts.cend();
        if (hasDefault ? current == *recorded : current.isEmpty())
            continue;
        changes.insert(action->objectName(), current.toString(QKeySequence::PortableText));
    }
    return replaceFileContents(path, QJsonDocument(changes).toJson(QJsonDocument::Indented));
}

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
