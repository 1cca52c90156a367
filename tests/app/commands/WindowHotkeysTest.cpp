#include "commands/WindowHotkeys.h"

#include "AppStartupRecord.h"
#include "GlobalStateFixture.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A window with one menu and one bound action, over a settings folder of its own.
class WindowHotkeysTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        appStartupRecord().settingsFolderCache = folder.path();
        fileMenu = window.menuBar()->addMenu(QStringLiteral("&File"));
        open = fileMenu->addAction(QStringLiteral("Open"));
        open->setObjectName(QStringLiteral("actionOpen"));
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void writeUserFile(const QByteArray& json)
    {
        QFile file(folder.filePath(QStringLiteral("hotkeys.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(json), json.size());
    }

    QTemporaryDir folder;
    QMainWindow window;
    QMenu* fileMenu = nullptr;
    QAction* open = nullptr;
    WindowHotkeys hotkeys{window};
};

// The user's file counts only over registered actions, and a reload reads it anew.
TEST_F(WindowHotkeysTest, ApplyTheUserFileOnceTheActionsAreRegistered)
{
    writeUserFile(R"({"actionOpen": "Ctrl+K"})");
    hotkeys.reload();
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O"))) << "nothing is registered yet";

    hotkeys.registerActions();
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(hotkeys.bindings().defaultShortcuts.value(open), QKeySequence(QStringLiteral("Ctrl+O")));

    writeUserFile(R"({"actionOpen": "Ctrl+J"})");
    hotkeys.reload();
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
    EXPECT_EQ(hotkeys.bindings().actionByShortcut(QKeySequence(QStringLiteral("Ctrl+J"))), open);
}

// A menu title gives its letter up to an Alt hotkey and takes it back once
// the binding moves elsewhere.
TEST_F(WindowHotkeysTest, MenuLettersFollowTheBindings)
{
    writeUserFile(R"({"actionOpen": "Alt+F"})");
    hotkeys.registerActions();
    hotkeys.fixMenuMnemonics();
    EXPECT_EQ(fileMenu->title(), QStringLiteral("File"));

    writeUserFile(R"({"actionOpen": "Ctrl+O"})");
    hotkeys.reload();
    hotkeys.fixMenuMnemonics();
    EXPECT_EQ(fileMenu->title(), QStringLiteral("&File"));
}

} // namespace
