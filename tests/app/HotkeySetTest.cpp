#include "hotkeys/HotkeySet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

TEST(HotkeySet, ApplyShortcutsRestoresDefaultsAndKeepsSequenceMap)
{
    QAction same, changed, cleared, extra, never;
    HotkeySet set;
    set.registeredActions = {&same, &changed, &cleared, &extra, &never};
    const QKeySequence ctrlS("Ctrl+S"), ctrlO("Ctrl+O"), ctrlQ("Ctrl+Q");
    set.defaultShortcuts = {{&same, ctrlS}, {&changed, ctrlO}, {&cleared, ctrlQ}};

    set.setShortcut(&same, ctrlS);
    set.setShortcut(&changed, QKeySequence("Ctrl+Shift+O"));
    set.setShortcut(&extra, QKeySequence("F5"));          // a shortcut without a default
    set.setShortcut(nullptr, QKeySequence("F6"));         // ignored
    EXPECT_EQ(set.sequenceMap.size(), 3);

    set.applyShortcuts();
    EXPECT_EQ(same.shortcut(), ctrlS);
    EXPECT_EQ(changed.shortcut(), ctrlO);
    EXPECT_EQ(cleared.shortcut(), ctrlQ);
    EXPECT_TRUE(extra.shortcut().isEmpty());
    EXPECT_TRUE(never.shortcut().isEmpty());
    const QMap<QKeySequence, QAction*> expected{{ctrlS, &same}, {ctrlO, &changed}, {ctrlQ, &cleared}};
    EXPECT_EQ(set.sequenceMap, expected);
}

TEST(HotkeySet, LooksActionsUpByNameAndByExactShortcut)
{
    QWidget window;
    auto* save = new QAction(&window);
    save->setObjectName("actionSave");
    save->setShortcut(QKeySequence("Ctrl+S"));
    auto* open = new QAction(&window);
    open->setObjectName("actionOpen");
    window.addActions({save, open});
    HotkeySet set;
    set.collectActions(&window);
    set.setShortcut(open, QKeySequence("Ctrl+K, Ctrl+O"));

    struct NameCase {
        const char* name;
        QAction* expected;
    } names[] = {{"actionSave", save}, {"actionOpen", open}, {"actionsave", nullptr}, {"", nullptr}};
    for (const NameCase& c : names)
        EXPECT_EQ(set.actionByName(c.name), c.expected) << c.name;

    struct ShortcutCase {
        QKeySequence sequence;
        QAction* expected;
    } shortcuts[] = {
        {QKeySequence("Ctrl+S"), save},
        {QKeySequence("Ctrl+K, Ctrl+O"), open},
        {QKeySequence("Ctrl+K"), nullptr}, // only a part of a held sequence
        {QKeySequence("Ctrl+Shift+S"), nullptr},
        {QKeySequence(), nullptr},
    };
    for (const ShortcutCase& c : shortcuts)
        EXPECT_EQ(set.actionByShortcut(c.sequence), c.expected) << c.sequence.toString().toStdString();
}

// Which category lists an action depends on where the visit meets it: every
// menu and bar lists its own, "" only those no earlier visit registered.
TEST(HotkeySet, ListsActionsUnderEveryMenuAndBarButUnderNoCategoryOnlyOnce)
{
    QWidget window;
    auto* top = new QMenu(&window);
    top->setObjectName("menuTop");
    auto* sub = new QMenu(top);
    sub->setObjectName("menuSub");
    auto* bar = new QToolBar(&window);
    bar->setObjectName("tbBar");
    auto* arrangement = new QToolBar(&window);
    arrangement->setObjectName("tbArrangement");
    auto* plain = new QWidget(&window);
    const auto action = [&](const char* name) {
        auto* made = new QAction(QString::fromLatin1(name), &window);
        made->setObjectName(name);
        return made;
    };
    QAction* loose = action("actionLoose");
    QAction* both = action("actionBoth");
    QAction* late = action("actionLate");
    QAction* inSub = action("actionSub");
    QAction* arranged = action("actionArranged");
    QAction* excluded = action("actionView_Style");
    window.addAction(loose);
    top->addActions({both, late, excluded});
    sub->addAction(inSub);
    bar->addActions({both, loose});
    arrangement->addAction(arranged);
    plain->addAction(late);

    HotkeySet set;
    set.collectActions(&window);
    const auto listed = [&](const QString& category) { return set.categories.value(category).actions.values(); };
    EXPECT_EQ(set.categories.keys(), (QStringList{"", "menuTop", "tbBar"}));
    EXPECT_EQ(listed(""), (QList<QAction*>{loose}));
    EXPECT_EQ(listed("menuTop"), (QList<QAction*>{both, late, inSub}));
    EXPECT_EQ(listed("tbBar"), (QList<QAction*>{both, loose}));
    EXPECT_EQ(set.categories.value("menuTop").widget, top);
    EXPECT_EQ(set.registeredActions, (QList<QAction*>{loose, both, late, inSub}));
    EXPECT_EQ(set.actionByName("actionArranged"), nullptr);
    EXPECT_EQ(set.actionByName("actionView_Style"), nullptr);
}
