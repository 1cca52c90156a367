#include "HotkeySet.h"

#include <gtest/gtest.h>

#include <QAction>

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
