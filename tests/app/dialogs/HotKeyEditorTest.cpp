// The hotkey editor on the real window's registry, as the user works it:
// clicking its lists, typing into its entry, pressing its buttons and
// answering its questions; "Edit Hotkeys" runs it from the window's menu.
#include "dialogs/HotKeyEditor.h"

#include "app/MainWindowFixture.h"
#include "app/job/ScriptedFileChoice.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"
#include "DebianTool.h"
#include "Screenshots.h"
#include "dialogs/NotesDialog.h"
#include "dialogs/QKeySequenceEditCustom.h"
#include "hotkeys/HotkeySet.h"
#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <algorithm>

namespace {

class HotKeyEditing : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(settings()));
        appStartupRecord().settingsFolderCache = settings();
        // The program's defaults, whatever the user's own file gave the window.
        registry().applyShortcuts();
    }

    QString settings() const { return path("settings"); }
    HotkeySet& registry() { return *window->hotkeys(); }
    QAction* command(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }

    // The editor beside the window, shown and active, so that its entry takes the keys.
    std::unique_ptr<HotKeyEditor> openEditor()
    {
        auto editor = std::make_unique<HotKeyEditor>(registry(), window.get());
        editor->show();
        editor->activateWindow();
        // The window system reports the editor's window active before the
        // application makes it the active window, which the keys go to.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor.get(); }));
        return editor;
    }

    // "Edit Hotkeys" from the window's menu, the editor worked from inside its own loop.
    void runEditHotkeys(const std::function<void(HotKeyEditor&)>& work)
    {
        ModalDialogDriver driver({ModalDialogDriver::on<HotKeyEditor>("hotkey editor", work)});
        form().actionEdit_Hotkeys->trigger();
        EXPECT_TRUE(driver.finished()) << "the hotkey editor did not show";
        EXPECT_TRUE(window->findChildren<HotKeyEditor*>().isEmpty()) << "the editor outlived its command";
    }

    template <class W>
    static W& part(QWidget& editor, const char* name)
    {
        W* widget = editor.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    static QListWidget& categories(QWidget& e) { return part<QListWidget>(e, "lwCategories"); }
    static QTreeWidget& commands(QWidget& e) { return part<QTreeWidget>(e, "twCommands"); }
    static QKeySequenceEditCustom& entry(QWidget& e) { return part<QKeySequenceEditCustom>(e, "ksEditKey"); }
    static QString status(QWidget& e) { return part<QLabel>(e, "lblStatus").text(); }
    static QLineEdit& search(QWidget& e) { return part<QLineEdit>(e, "leSearch"); }
    static void press(QWidget& e, const char* button) { QTest::mouseClick(&part<QPushButton>(e, button), Qt::LeftButton); }
    static void press(QWidget& e, QDialogButtonBox::StandardButton button)
    {
        QTest::mouseClick(part<QDialogButtonBox>(e, "buttonBox").button(button), Qt::LeftButton);
    }

    // The object names of the listed commands, sorted.
    static QStringList listedNames(QWidget& editor)
    {
        QStringList names;
        QTreeWidget& list = commands(editor);
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            names.append(list.topLevelItem(row)->data(0, Qt::UserRole).toString());
        names.sort();
        return names;
    }
    QStringList categoryNames(const QString& category)
    {
        QStringList names = registry().categories.value(category).actions.keys();
        names.sort();
        return names;
    }
    static QString categoryOfRow(QWidget& editor, int row)
    {
        return categories(editor).item(row)->data(Qt::UserRole).toString();
    }
    static QTreeWidgetItem* rowOf(QWidget& editor, const QString& name)
    {
        QTreeWidget& list = commands(editor);
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            if (list.topLevelItem(row)->data(0, Qt::UserRole).toString() == name)
                return list.topLevelItem(row);
        return nullptr;
    }

    static void clickCategory(QWidget& editor, int row)
    {
        QListWidget& list = categories(editor);
        QListWidgetItem* item = list.item(row);
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }
    static void clickRow(QWidget& editor, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidget& list = commands(editor);
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(item).center());
    }

    // Shows the first category that lists the command and clicks its row.
    QTreeWidgetItem* selectCommand(QWidget& editor, const char* name)
    {
        for (int row = 0; row < categories(editor).count(); ++row) {
            if (!registry().categories.value(categoryOfRow(editor, row)).actions.contains(QLatin1String(name)))
                continue;
            clickCategory(editor, row);
            QTreeWidgetItem* item = rowOf(editor, QLatin1String(name));
            EXPECT_NE(item, nullptr) << name;
            if (item)
                clickRow(editor, item);
            return item;
        }
        ADD_FAILURE() << "no category lists " << name;
        return nullptr;
    }

    // Clicks into the entry and types the sequence, then waits until the
    // entry finishes it (a second after the last key, as for the user).
    static void type(QWidget& editor, const QKeySequence& sequence)
    {
        QKeySequenceEditCustom& box = entry(editor);
        QTest::mouseClick(&box, Qt::LeftButton);
        ASSERT_TRUE(box.hasFocus());
        QSignalSpy finished(&box, &QKeySequenceEdit::editingFinished);
        for (int chord = 0; chord < sequence.count(); ++chord)
            QTest::keyClick(&box, sequence[chord].key(), sequence[chord].keyboardModifiers());
        ASSERT_TRUE(finished.wait(5000)) << sequence.toString().toStdString();
    }

    // The members of a hotkeys file as jq reads them, "name=sequence", sorted.
    static QStringList membersByJq(const QString& file)
    {
        const DebianToolRun jq = runDebianTool("jq", {"-r", R"jq(to_entries[] | "\(.key)=\(.value)")jq", file});
        EXPECT_EQ(jq.exitCode, 0) << jq.errors.toStdString();
        QStringList members = QString::fromUtf8(jq.output).split(u'\n', Qt::SkipEmptyParts);
        members.sort();
        return members;
    }

    ScriptedFileChoice files;
    // Held by no command of the window (the tests check).
    const QKeySequence freeSequence{QStringLiteral("Ctrl+Alt+Shift+J")};
};

TEST_F(HotKeyEditing, CategoriesAreSortedByLabelAndTheFirstIsListed)
{
    auto editor = openEditor();
    QListWidget& list = categories(*editor);
    QStringList labels;
    int listing = 0;
    for (const HotkeyCategory& category : std::as_const(registry().categories))
        listing += category.actions.isEmpty() ? 0 : 1;
    ASSERT_EQ(list.count(), listing);
    for (int row = 0; row < list.count(); ++row) {
        const QString label = list.item(row)->text();
        labels.append(label);
        EXPECT_TRUE(label.endsWith(" Menu") || label.endsWith(" Toolbar") || label == "Uncategorized")
            << label.toStdString();
        EXPECT_FALSE(label.contains(u'&')) << label.toStdString();
        EXPECT_EQ(label == "Uncategorized", categoryOfRow(*editor, row).isEmpty()) << label.toStdString();
    }
    EXPECT_TRUE(std::is_sorted(labels.cbegin(), labels.cend())) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("File Menu"));
    EXPECT_TRUE(labels.contains("Main Toolbar"));

    // The first category is listed, and nothing is being edited yet.
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(listedNames(*editor), categoryNames(categoryOfRow(*editor, 0)));
    EXPECT_FALSE(entry(*editor).isEnabled());

    // A row shows the command's display text and its shortcut.
    QTreeWidgetItem* coarse = selectCommand(*editor, "actionView_Filled_Coarse");
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(coarse->text(0), "Filled / Coarse");
    QTreeWidgetItem* open = selectCommand(*editor, "action_Open");
    ASSERT_NE(open, nullptr);
    ASSERT_FALSE(command("action_Open")->shortcut().isEmpty());
    EXPECT_EQ(open->text(1), command("action_Open")->shortcut().toString(QKeySequence::NativeText));
    EXPECT_TRUE(entry(*editor).isEnabled());
    EXPECT_EQ(entry(*editor).keySequence(), command("action_Open")->shortcut());
}

TEST_F(HotKeyEditing, TypedShortcutsAreTakenOrRefusedByTheRules)
{
    QAction* notes = command("action_ShowNotes");
    QAction* open = command("action_Open");
    ASSERT_FALSE(open->shortcut().isEmpty());
    auto editor = openEditor();
    QTreeWidgetItem* row = selectCommand(*editor, "action_ShowNotes");
    ASSERT_NE(row, nullptr);

    enum Outcome { Taken, Unmodified, UsedByOpen, UsedByItself };
    const struct {
        QString typed; // empty: the shortcut of the command that the outcome names
        Outcome outcome;
    } cases[] = {
        {"Shift+A", Unmodified}, {"Del", Unmodified}, {"Home", Unmodified},    {"Esc", Unmodified},
        {"F1", Unmodified},      {"Q", Unmodified},   {"Ctrl+K, Q", Unmodified}, {"F5", Taken},
        {"Alt+F1", Taken},       {"Ctrl+Shift+Del", Taken}, {"Ctrl+K, F6", Taken}, {"Ctrl+Alt+Shift+J", Taken},
        {"", UsedByOpen},        {"", UsedByItself},
    };
    for (const auto& c : cases) {
        const QKeySequence typed = c.outcome == UsedByOpen     ? open->shortcut()
                                   : c.outcome == UsedByItself ? notes->shortcut()
                                                               : QKeySequence(c.typed);
        SCOPED_TRACE(typed.toString().toStdString());
        const QKeySequence before = notes->shortcut();
        if (c.outcome == Taken) {
            ASSERT_EQ(registry().actionByShortcut(typed), nullptr) << "the window already uses it";
        }
        type(*editor, typed);
        ASSERT_TRUE(editor->isVisible());
        const QString shown = typed.toString(QKeySequence::NativeText);
        switch (c.outcome) {
        case Taken:
            EXPECT_EQ(notes->shortcut(), typed);
            EXPECT_EQ(registry().actionByShortcut(typed), notes);
            if (!before.isEmpty()) {
                EXPECT_EQ(registry().actionByShortcut(before), nullptr);
            }
            EXPECT_EQ(row->text(1), shown);
            continue;
        case Unmodified:
            EXPECT_EQ(status(*editor), shown + " uses an un-modified character key");
            break;
        case UsedByOpen:
            EXPECT_EQ(status(*editor), shown + " is already used by " + open->text().remove(u'&'));
            EXPECT_EQ(open->shortcut(), typed);
            break;
        case UsedByItself:
            EXPECT_EQ(status(*editor), shown + " is already used by Show Notes");
            break;
        }
        EXPECT_EQ(notes->shortcut(), before);
        EXPECT_EQ(row->text(1), before.toString(QKeySequence::NativeText));
        EXPECT_TRUE(entry(*editor).keySequence().isEmpty());
    }
}

TEST_F(HotKeyEditing, ClearTakesTheShortcutAndEmptiesItsCell)
{
    QAction* open = command("action_Open");
    const QKeySequence held = open->shortcut();
    ASSERT_FALSE(held.isEmpty());
    auto editor = openEditor();
    QTreeWidgetItem* row = selectCommand(*editor, "action_Open");
    ASSERT_NE(row, nullptr);
    press(*editor, "pbClear");
    EXPECT_TRUE(open->shortcut().isEmpty());
    EXPECT_EQ(registry().actionByShortcut(held), nullptr);
    EXPECT_EQ(row->text(1), "");
    EXPECT_TRUE(entry(*editor).keySequence().isEmpty());
    // Its old shortcut is free for another command.
    selectCommand(*editor, "action_ShowNotes");
    type(*editor, held);
    EXPECT_EQ(command("action_ShowNotes")->shortcut(), held);
}

TEST_F(HotKeyEditing, ASearchListsWhatItFindsUntilItIsCleared)
{
    auto editor = openEditor();
    ASSERT_GE(categories(*editor).count(), 2);
    QTest::keyClicks(&search(*editor), "SHOW notes");
    const QStringList found = listedNames(*editor);
    EXPECT_TRUE(found.contains("action_ShowNotes")) << found.join(' ').toStdString();
    for (const QString& name : found) {
        QAction* action = registry().actionByName(name);
        EXPECT_TRUE(action->text().contains("show notes", Qt::CaseInsensitive) ||
                    name.contains("show notes", Qt::CaseInsensitive))
            << name.toStdString();
    }

    // Another category chosen meanwhile lists nothing new...
    clickCategory(*editor, 1);
    ASSERT_EQ(categories(*editor).currentRow(), 1);
    EXPECT_EQ(listedNames(*editor), found);
    // ...until the search is cleared.
    search(*editor).selectAll();
    QTest::keyClick(&search(*editor), Qt::Key_Backspace);
    ASSERT_TRUE(search(*editor).text().isEmpty());
    EXPECT_EQ(listedNames(*editor), categoryNames(categoryOfRow(*editor, 1)));
}

TEST_F(HotKeyEditing, TwoSelectedRowsClearAndDisableTheEntry)
{
    auto editor = openEditor();
    QTreeWidgetItem* open = selectCommand(*editor, "action_Open");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(entry(*editor).isEnabled());
    ASSERT_FALSE(entry(*editor).keySequence().isEmpty());
    QTreeWidgetItem* notes = rowOf(*editor, "action_ShowNotes");
    ASSERT_NE(notes, nullptr) << "Open and Show Notes share the File menu";
    clickRow(*editor, notes, Qt::ControlModifier);
    ASSERT_EQ(commands(*editor).selectedItems().size(), 2);
    EXPECT_FALSE(entry(*editor).isEnabled());
    EXPECT_TRUE(entry(*editor).keySequence().isEmpty());
    // Back to one row: it can be edited again.
    clickRow(*editor, notes);
    EXPECT_TRUE(entry(*editor).isEnabled());
}

TEST_F(HotKeyEditing, ResetAllAsksAndOnYesRestoresEveryDefault)
{
    QAction* open = command("action_Open");
    QAction* notes = command("action_ShowNotes");
    const QKeySequence openDefault = open->shortcut();
    ASSERT_FALSE(openDefault.isEmpty());
    auto editor = openEditor();
    selectCommand(*editor, "action_Open");
    press(*editor, "pbClear");
    selectCommand(*editor, "action_ShowNotes");
    type(*editor, freeSequence);
    ASSERT_EQ(notes->shortcut(), freeSequence);
    ASSERT_NE(registry().defaultShortcuts.value(notes), freeSequence);
    ASSERT_NE(categories(*editor).currentRow(), 0);

    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&No")});
        press(*editor, "pbResetAll");
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Are you sure?");
        EXPECT_TRUE(boxes.seen()[0].text.contains("reset all shortcut keys back to their original values"));
        EXPECT_TRUE(open->shortcut().isEmpty());
        EXPECT_EQ(notes->shortcut(), freeSequence);
    }
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Yes")});
    press(*editor, "pbResetAll");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(open->shortcut(), openDefault);
    EXPECT_EQ(notes->shortcut(), registry().defaultShortcuts.value(notes));
    for (QAction* action : std::as_const(registry().registeredActions)) {
        EXPECT_EQ(action->shortcut(), registry().defaultShortcuts.value(action)) << action->objectName().toStdString();
    }
    EXPECT_EQ(categories(*editor).currentRow(), 0);
    EXPECT_EQ(listedNames(*editor), categoryNames(categoryOfRow(*editor, 0)));
    EXPECT_FALSE(entry(*editor).isEnabled());
}

TEST_F(HotKeyEditing, CancelKeepsTheChangesForTheRunAndOkWritesThem)
{
    if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QAction* notes = command("action_ShowNotes");
    ASSERT_EQ(registry().actionByShortcut(freeSequence), nullptr);
    const QString file = settings() + "/hotkeys.json";
    runEditHotkeys([&](HotKeyEditor& editor) {
        selectCommand(editor, "action_ShowNotes");
        type(editor, freeSequence);
        press(editor, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(notes->shortcut(), freeSequence);
    EXPECT_FALSE(QFile::exists(file));

    runEditHotkeys([&](HotKeyEditor& editor) { press(editor, QDialogButtonBox::Ok); });
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(membersByJq(file), QStringList{"action_ShowNotes=Ctrl+Alt+Shift+J"});
    EXPECT_EQ(notes->shortcut(), freeSequence);
}

// The menu titles give their letter up to an Alt hotkey once the editor
// closes, cancelled or not.
TEST_F(HotKeyEditing, AnAltShortcutTakesTheMenuLetterOnceTheEditorCloses)
{
    QMenu* fileMenu = form().menu_File;
    const QString title = fileMenu->title();
    ASSERT_TRUE(title.startsWith(u'&')) << title.toStdString();
    const QKeySequence altLetter(QKeyCombination(Qt::AltModifier, Qt::Key(title.at(1).toUpper().unicode())));
    ASSERT_EQ(registry().actionByShortcut(altLetter), nullptr);
    runEditHotkeys([&](HotKeyEditor& editor) {
        selectCommand(editor, "action_ShowNotes");
        type(editor, altLetter);
        EXPECT_EQ(fileMenu->title(), title) << "the titles change when the editor closes";
        press(editor, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(command("action_ShowNotes")->shortcut(), altLetter);
    EXPECT_EQ(fileMenu->title(), title.mid(1));
}

TEST_F(HotKeyEditing, ExportAndImportGoThroughTheFileChooser)
{
    if (const QString missing = debianToolMissing("jq"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QAction* notes = command("action_ShowNotes");
    auto editor = openEditor();
    selectCommand(*editor, "action_ShowNotes");
    type(*editor, freeSequence);

    const QString exported = path("mine.qvhk");
    files.answer = exported;
    press(*editor, "pbExport");
    const QList<FileDialogRequest>& requests = files.requests;
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Export Hotkeys");
    EXPECT_EQ(requests[0].filters, QStringList{"Corvane Hotkey file (*.qvhk)"});
    EXPECT_EQ(requests[0].mode, SaveFile);
    EXPECT_EQ(requests[0].parent, editor.get());
    EXPECT_EQ(membersByJq(exported), QStringList{"action_ShowNotes=Ctrl+Alt+Shift+J"});

    // A cancelled chooser writes and reads nothing.
    files.answer.clear();
    press(*editor, "pbExport");
    press(*editor, "pbImport");
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList{"mine.qvhk"});
    EXPECT_EQ(notes->shortcut(), freeSequence);

    press(*editor, "pbClear");
    ASSERT_TRUE(notes->shortcut().isEmpty());
    files.answer = exported;
    press(*editor, "pbImport");
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[3].caption, "Import Hotkeys");
    EXPECT_EQ(requests[3].filters, QStringList{"Corvane Hotkey file (*.qvhk)"});
    EXPECT_EQ(requests[3].mode, OpenOneFile);
    EXPECT_EQ(notes->shortcut(), freeSequence);
    // The lists are filled anew, with the imported shortcut.
    EXPECT_EQ(categories(*editor).currentRow(), 0);
    QTreeWidgetItem* row = selectCommand(*editor, "action_ShowNotes");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), freeSequence.toString(QKeySequence::NativeText));
}

// An imported set that puts Start on Save's key takes effect, and the window's
// warning says so before the user presses Ctrl+S to save.
TEST_F(HotKeyEditing, AnImportThatPutsStartOnSavesKeyIsShown)
{
    QAction* start = command("actionStartLaser");
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(command("action_Save")->shortcut(), QKeySequence("Ctrl+S"));
    const QString offered = path("offered.qvhk");
    QFile file(offered);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"actionStartLaser": "Ctrl+S"})");
    file.close();
    auto editor = openEditor();
    files.answer = offered;
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    press(*editor, "pbImport");
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString shown = boxes.seen()[0].text;
    EXPECT_TRUE(shown.contains("Start Laser: " + QKeySequence("Ctrl+S").toString(QKeySequence::NativeText) +
                               ", which Save had"))
        << shown.toStdString();
    EXPECT_EQ(start->shortcut(), QKeySequence("Ctrl+S"));
}

// A file that cannot be written (a folder under /proc, which even root cannot
// create files in) is named in a warning; the shortcuts stay in effect.
TEST_F(HotKeyEditing, AFileThatCannotBeWrittenIsNamedInAWarning)
{
    QAction* notes = command("action_ShowNotes");
    const QString unwritable = QStringLiteral("/proc/corvane-no-such-folder");
    const struct {
        const char* how;
        QString file;
        const char* title;
    } cases[] = {
        {"OK", unwritable + "/hotkeys.json", "Hotkeys Not Saved"},
        {"Export", unwritable + "/mine.qvhk", "Export Hotkeys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        registry().setShortcut(notes, QKeySequence());
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        if (QLatin1String(c.how) == "OK") {
            appStartupRecord().settingsFolderCache = unwritable;
            runEditHotkeys([&](HotKeyEditor& editor) {
                selectCommand(editor, "action_ShowNotes");
                type(editor, freeSequence);
                press(editor, QDialogButtonBox::Ok);
            });
            appStartupRecord().settingsFolderCache = settings();
        } else {
            auto editor = openEditor();
            selectCommand(*editor, "action_ShowNotes");
            type(*editor, freeSequence);
            files.answer = c.file;
            press(*editor, "pbExport");
        }
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, c.title);
        EXPECT_TRUE(boxes.seen()[0].text.contains(c.file)) << boxes.seen()[0].text.toStdString();
        EXPECT_EQ(notes->shortcut(), freeSequence);
        EXPECT_EQ(registry().actionByShortcut(freeSequence), notes);
    }
}

// The road: a shortcut given in the editor from the window's menu runs its command.
TEST_F(HotKeyEditing, AShortcutGivenInTheEditorRunsItsCommand)
{
    ASSERT_EQ(registry().actionByShortcut(freeSequence), nullptr);
    runEditHotkeys([&](HotKeyEditor& editor) {
        selectCommand(editor, "action_ShowNotes");
        type(editor, freeSequence);
        EXPECT_TRUE(saveScreenshot(editor, QStringLiteral("hotkey-editor")));
        press(editor, QDialogButtonBox::Ok);
    });
    // No window manager gives the window the keys back once the editor is
    // gone: the test does, as the desktop would.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    ModalDialogDriver notes({ModalDialogDriver::on<NotesDialog>("notes", [](NotesDialog& dialog) { dialog.reject(); })});
    QTest::keySequence(window.get(), freeSequence);
    EXPECT_TRUE(notes.finished()) << "the shortcut did not run Show Notes";
}

} // namespace
