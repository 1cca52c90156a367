#include "hotkeys/HotkeySet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidget>

#include <tuple>

#include <sys/stat.h>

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

namespace {

// A window with Save on Ctrl+S, Open on Ctrl+O and the machine's Start and
// Frame without keys, registered.
struct MachineKeysWindow {
    MachineKeysWindow()
    {
        for (const auto& [name, text, key] : {std::tuple{"actionSave", "&Save", "Ctrl+S"},
                                              std::tuple{"actionOpen", "&Open", "Ctrl+O"},
                                              std::tuple{"actionStartLaser", "Start", ""},
                                              std::tuple{"actionFrame_Laser", "Frame", ""}}) {
            auto* action = new QAction(QString::fromLatin1(text), &window);
            action->setObjectName(QString::fromLatin1(name));
            action->setShortcut(QKeySequence(QString::fromLatin1(key)));
            window.addAction(action);
        }
        set.registerActions(&window, QString());
    }
    QKeySequence keyOf(const char* name) const { return set.actionByName(QString::fromLatin1(name))->shortcut(); }

    QWidget window;
    HotkeySet set;
};

} // namespace

// A set from elsewhere that puts a machine command on a key another command
// had is named, so it can be shown; a free key, a machine command's own key or
// another command's move is not.
TEST(HotkeySet, AnImportNamesTheMachineCommandsItPutsOnOtherCommandsKeys)
{
    QTemporaryDir folder;
    struct Case {
        const char* members;
        QStringList taken;
    } cases[] = {
        {R"({"actionStartLaser": "Ctrl+S", "actionSave": "Ctrl+Shift+S"})", {"Start: Ctrl+S, which Save had"}},
        {R"({"actionFrame_Laser": "Ctrl+O", "actionStartLaser": "Ctrl+S"})",
         {"Start: Ctrl+S, which Save had", "Frame: Ctrl+O, which Open had"}},
        {R"({"actionStartLaser": "F9", "actionFrame_Laser": "F10"})", {}},
        {R"({"actionOpen": "Ctrl+S", "actionSave": "Ctrl+Shift+S"})", {}},
    };
    for (const Case& c : cases) {
        MachineKeysWindow machine;
        const QString file = folder.filePath("set.qvhk");
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        written.write(c.members);
        written.close();
        const HotkeySet::Import imported = machine.set.importFile(file, false);
        EXPECT_TRUE(imported.read) << c.members;
        QStringList taken = imported.takenKeys;
        QStringList expected = c.taken;
        taken.sort();
        expected.sort();
        EXPECT_EQ(taken, expected) << c.members;
    }

    // From the defaults (a bundle's set): what the user had before counts.
    MachineKeysWindow machine;
    machine.set.setShortcut(machine.set.actionByName("actionSave"), QKeySequence("F2"));
    const QString file = folder.filePath("bundle.json");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(R"({"actionStartLaser": "F2"})");
    written.close();
    EXPECT_EQ(machine.set.importFile(file, true).takenKeys, QStringList{"Start: F2, which Save had"});
    EXPECT_EQ(machine.keyOf("actionSave"), QKeySequence("Ctrl+S")) << "back to its default";
}

// Read as every outside file is: a regular file of at most maxFileBytes;
// anything else changes nothing.
TEST(HotkeySet, OnlyARegularFileWithinTheCapIsRead)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("set.qvhk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = folder.filePath("large.qvhk");
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(R"({"actionStartLaser": "Ctrl+S", "padding": ")");
    big.write(QByteArray(HotkeySet::maxFileBytes, 'x'));
    big.write("\"}");
    big.close();
    for (const QString& path : {fifo, large, QStringLiteral("/dev/zero"), folder.path()}) {
        MachineKeysWindow machine;
        const HotkeySet::Import imported = machine.set.importFile(path, false);
        EXPECT_FALSE(imported.read) << path.toStdString();
        EXPECT_TRUE(machine.keyOf("actionStartLaser").isEmpty()) << path.toStdString();
        EXPECT_EQ(machine.keyOf("actionSave"), QKeySequence("Ctrl+S"));
    }
}
