// The hotkey file of the main window's registry, read back by Debian's jq:
// only what differs from the defaults is written, it loads back as it was,
// and a write that fails leaves the old file byte for byte.
#include "DebianTool.h"
#include "MainWindowFixture.h"
#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "hotkeys/HotkeySet.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

class HotkeyFile : public MainWindowFixture
{
protected:
    HotkeySet& registry() { return *windowParts(*window).hotkeys(); }

    // The n-th registered action that has a default shortcut, or that has none.
    QAction* action(bool withDefault, int n = 0)
    {
        for (QAction* candidate : registry().registeredActions)
            if (registry().defaultShortcuts.contains(candidate) == withDefault && n-- == 0)
                return candidate;
        ADD_FAILURE() << "the window has too few such actions";
        return nullptr;
    }

    // The members of a hotkey file as jq reads them, "name=sequence", sorted.
    QStringList membersByJq(const QString& path)
    {
        const DebianToolRun jq = runDebianTool("jq", {"-r", R"jq(to_entries[] | "\(.key)=\(.value)")jq", path});
        EXPECT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
        QStringList members = QString::fromUtf8(jq.output).split(u'\n', Qt::SkipEmptyParts);
        members.sort();
        return members;
    }

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_GE(registry().defaultShortcuts.size(), 3);
    }

    QTemporaryDir temp;
    const QString file = temp.filePath("hotkeys.json");
};

TEST_F(HotkeyFile, DefaultsAreAnEmptyObject)
{
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    const DebianToolRun jq = runDebianTool("jq", {"-c", ".", file});
    EXPECT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
    EXPECT_EQ(jq.output.trimmed(), "{}");
}

TEST_F(HotkeyFile, ClearedDefaultsAndNewShortcutsAreWritten)
{
    QAction* cleared = action(true);
    QAction* given = action(false);
    QAction* restored = action(true, 1);
    const QKeySequence added("Ctrl+Alt+Shift+F11");
    registry().setShortcut(cleared, QKeySequence());
    registry().setShortcut(given, added);
    registry().setShortcut(restored, QKeySequence("Ctrl+Alt+Shift+F10"));
    registry().setShortcut(restored, registry().defaultShortcuts.value(restored)); // back to its default
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    QStringList expected{cleared->objectName() + "=", given->objectName() + "=Ctrl+Alt+Shift+F11"};
    expected.sort();
    EXPECT_EQ(membersByJq(file), expected);

    // Without a default and without a shortcut an action is not written.
    registry().setShortcut(given, QKeySequence());
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    EXPECT_EQ(membersByJq(file), QStringList{cleared->objectName() + "="});
}

TEST_F(HotkeyFile, SavingAndLoadingRestoresEveryChange)
{
    const QList<std::pair<QAction*, QKeySequence>> changes{
        {action(true, 0), QKeySequence("Ctrl+Alt+Shift+F9")},
        {action(true, 1), QKeySequence()},
        {action(true, 2), QKeySequence("Ctrl+K, Ctrl+Alt+M")},
        {action(false, 0), QKeySequence("Ctrl+Alt+Shift+F8")},
    };
    for (const auto& [changed, sequence] : changes)
        registry().setShortcut(changed, sequence);
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    EXPECT_EQ(membersByJq(file).size(), changes.size());

    registry().applyShortcuts();
    for (const auto& [changed, sequence] : changes)
        ASSERT_NE(changed->shortcut(), sequence) << "back at the defaults";
    ASSERT_TRUE(registry().loadFromFile(file));
    for (const auto& [changed, sequence] : changes) {
        EXPECT_EQ(changed->shortcut(), sequence) << changed->objectName().toStdString();
        if (!sequence.isEmpty()) {
            EXPECT_EQ(registry().actionByShortcut(sequence), changed);
        }
    }
    for (QAction* other : registry().registeredActions) {
        if (std::none_of(changes.begin(), changes.end(), [other](const auto& c) { return c.first == other; })) {
            EXPECT_EQ(other->shortcut(), registry().defaultShortcuts.value(other)) << other->objectName().toStdString();
        }
    }
}

// Qt reads some texts as keys it cannot name again: a save would write such a
// shortcut as none, and the next start would leave the action without any.
TEST_F(HotkeyFile, AMemberWhoseKeysCannotBeWrittenAgainIsIgnored)
{
    QAction* kept = action(true, 0);
    QAction* changed = action(true, 1);
    const QKeySequence before = kept->shortcut();
    writeTestFile(file, QJsonDocument(QJsonObject{{kept->objectName(), "Meta2222222222222222222222222222+Num+5"},
                                                  {changed->objectName(), "Ctrl+Alt+Shift+F7"}})
                            .toJson());
    ASSERT_TRUE(registry().loadFromFile(file));
    EXPECT_EQ(kept->shortcut(), before);
    EXPECT_EQ(changed->shortcut(), QKeySequence("Ctrl+Alt+Shift+F7"));
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    EXPECT_EQ(membersByJq(file), QStringList(changed->objectName() + "=Ctrl+Alt+Shift+F7"));
}

TEST_F(HotkeyFile, AFailedSaveLeavesTheOldFileByteForByte)
{
    registry().setShortcut(action(true), QKeySequence());
    ASSERT_TRUE(registry().saveHotkeysToFile(file));
    writeTestFile(temp.filePath("old-copy.json"), readTestFile(file));
    for (int n = 0; n < 3; ++n)
        registry().setShortcut(action(true, n + 1), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+F%1").arg(n + 1)));

    {
        // A disk that fills up part-way through the new file.
        ScopedFileSizeLimit disk(16);
        ASSERT_TRUE(disk.isActive());
        EXPECT_FALSE(registry().saveHotkeysToFile(file));
    }
    // A file where the folder of the hotkey file should be.
    writeTestFile(temp.filePath("blocked"), "a file");
    EXPECT_FALSE(registry().saveHotkeysToFile(temp.filePath("blocked/hotkeys.json")));

    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"blocked", "hotkeys.json", "old-copy.json"}))
        << "no new file is left behind";
    if (const QString missing = debianToolMissing("cmp"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    EXPECT_EQ(runDebianTool("cmp", {file, temp.filePath("old-copy.json")}).exitCode, 0);
}
