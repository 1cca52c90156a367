#include "window/MenuMnemonics.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace {

constexpr char oldTitleProperty[] = "OldTitle";

// Modifiers that make a combination something other than Alt with a letter.
constexpr Qt::KeyboardModifiers otherModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier | Qt::KeypadModifier;

bool isLetterKey(Qt::Key key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

bool isAltOnly(const QKeyCombination& combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    return modifiers.testFlag(Qt::AltModifier) && !(modifiers & otherModifiers);
}

QString withoutAmpersands(QString title)
{
    return title.remove(QLatin1Char('&'));
}

// The letter the title's first "&" marks, upper case; none for a title
// without one or with an escaped "&&".
QChar mnemonicOf(const QString& title)
{
    const QString upper = title.toUpper();
    const qsizetype at = upper.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= upper.size())
        return {};
    return upper.at(at + 1);
}

void restoreTitle(QMenu* menu)
{
    const QVariant old = menu->property(oldTitleProperty);
    if (!old.isValid())
        return;
    const QString oldTitle = old.toString();
    // A title changed since (by a new translation) is left as it is.
    if (menu->title() != withoutAmpersands(oldTitle))
        return;
    if (debugLogFlag())
        qDebug().noquote() << "Restoring previously modified menu title: Current: " + menu->title() +
                                  "\tOld: " + oldTitle;
    menu->setTitle(oldTitle);
}

void stripIfConflicting(QMenu* menu, const QList<int>& conflicts)
{
    const QChar letter = mnemonicOf(menu->title());
    if (letter.isNull() || !conflicts.contains(int(letter.unicode())))
        return;
    menu->setProperty(oldTitleProperty, menu->title());
    if (debugLogFlag())
        qDebug().noquote() << "Found HotKey conflict with Menu Item: - " + menu->title();
    menu->setTitle(withoutAmpersands(menu->title()));
}

} // namespace

QList<QMenu*> findChildMenus(QWidget* widget, Qt::FindChildOptions options)
{
    return widget ? widget->findChildren<QMenu*>(QString(), options) : QList<QMenu*>();
}

QList<int> mnemonicConflictKeys(const QList<QKeySequence>& hotkeys)
{
    QList<int> keys;
    for (const QKeySequence& sequence : hotkeys) {
        bool altOnly = false;
        QList<int> letters;
        for (int i = 0; i < sequence.count(); ++i) {
            const QKeyCombination combination = sequence[i];
            altOnly = altOnly || isAltOnly(combination);
            if (isLetterKey(combination.key()))
                letters.append(int(combination.key()));
        }
        if (!altOnly)
            continue;
        for (int letter : std::as_const(letters))
            if (!keys.contains(letter))
                keys.append(letter);
    }
    return keys;
}

void fixMenuMnemonicConflicts(QMainWindow* window, const QList<QKeySequence>& hotkeys)
{
    if (!window)
        return;
    const QList<int> conflicts = mnemonicConflictKeys(hotkeys);
    for (QMenu* menu : findChildMenus(window->menuBar(), Qt::FindDirectChildrenOnly)) {
        restoreTitle(menu);
        stripIfConflicting(menu, conflicts);
    }
}
