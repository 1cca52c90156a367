#include "MainWindowFixture.h"

#include "mainwindow/WindowPreferences.h"

#include "hotkeys/HotkeySet.h"
#include "canvas/EditWindow.h"
#include "move/QXYControl.h"
#include "selection/SelectionBar.h"
#include "widgets/ClickableLabel.h"
#include "window/LanguageMenu.h"

#include "AppStartupRecord.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A German translation of two texts of the form, built with Debian's lrelease.
const char* const germanSource = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>MainWindow</name>
    <message><source>&amp;File</source><translation>&amp;Datei</translation></message>
    <message><source>Ctrl+S</source><translation>Ctrl+Shift+D</translation></message>
    <message><source>Width</source><translation>Breite</translation></message>
</context>
</TS>
)";

class MainWindowLanguage : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
        ASSERT_TRUE(QDir(temp.path()).mkpath("languages"));
        languages = temp.filePath("languages");
        ASSERT_TRUE(buildTranslation(languages + "/Corvane_de.qm"));
        windowParts(*window).windowPreferences().languageFolders = {languages};
        windowParts(*window).windowPreferences().initLanguageMenu();
    }

    bool buildTranslation(const QString& qmPath)
    {
        const QString source = temp.filePath("german.ts");
        QFile ts(source);
        if (!ts.open(QIODevice::WriteOnly) || ts.write(germanSource) < 0)
            return false;
        ts.close();
        QProcess lrelease;
        lrelease.start("/usr/lib/qt6/bin/lrelease", {"-silent", source, "-qm", qmPath});
        return lrelease.waitForFinished() && lrelease.exitCode() == 0 && QFile::exists(qmPath);
    }

    QString languages;
};

TEST_F(MainWindowLanguage, MenuListsTheTranslationFilesByTheirNativeNames)
{
    QFile::copy(languages + "/Corvane_de.qm", languages + "/Corvane_pt-br.qm");
    windowParts(*window).windowPreferences().initLanguageMenu();
    const QMap<QString, QAction*>& actions = windowParts(*window).windowPreferences().languages()->actions();
    ASSERT_EQ(actions.keys(), QStringList({"de", "en", "pt-br"}));
    EXPECT_EQ(actions.value("de")->text(), "Deutsch (German)");
    EXPECT_EQ(actions.value("pt-br")->text(), QString::fromUtf8("Português Brasileiro (Brazilian Portuguese)"));
    EXPECT_EQ(form().menuLanguage->actions().size(), 3) << "a rebuild replaces the entries";
    EXPECT_EQ(form().menuLanguage->actions().first()->text(), "English") << "the built-in language comes first";
    EXPECT_EQ(LanguageMenu::codeOfFile("Corvane_zh-tw.qm"), "zh-tw");
}

TEST_F(MainWindowLanguage, ChoosingALanguageRetranslatesAndKeepsUserHotkeys)
{
    // The user's own key for Zoom In, saved before the switch.
    QFile hotkeys(temp.filePath("hotkeys.json"));
    ASSERT_TRUE(hotkeys.open(QIODevice::WriteOnly));
    hotkeys.write(R"({"actionZoom_In": "Ctrl+Alt+9"})");
    hotkeys.close();
    ASSERT_TRUE(windowParts(*window).hotkeys()->loadFromFile(hotkeys.fileName()));
    const QKeySequence userKey("Ctrl+Alt+9");
    ASSERT_EQ(form().actionZoom_In->shortcut(), userKey);

    windowParts(*window).windowPreferences().languages()->actions().value("de")->trigger();
    QCoreApplication::processEvents(); // the toolkit posts the language change

    // "Delete Duplicates" holds Alt+D, so the new title gives its letter up.
    EXPECT_EQ(form().menu_File->title(), "Datei");
    EXPECT_EQ(form().action_Save->shortcut(), QKeySequence("Ctrl+Shift+D"));
    EXPECT_EQ(windowParts(*window).selectionBar()->sizeControl()->xCaption()->text(), "Breite");
    EXPECT_EQ(prefs->Language, "de");
    EXPECT_TRUE(windowParts(*window).windowPreferences().languages()->actions().value("de")->isChecked());
    EXPECT_EQ(form().actionZoom_In->shortcut(), userKey) << "the form's translation brought the default back";
    QSignalSpy zoomed(form().actionZoom_In, &QAction::triggered);
    window->canvas()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_9, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(zoomed.count(), 1);

    // Back to a language without a file: the source texts.
    windowParts(*window).windowPreferences().setLanguage("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(form().menu_File->title(), "&File");
    EXPECT_EQ(windowParts(*window).selectionBar()->sizeControl()->xCaption()->text(), "Width");
    EXPECT_EQ(prefs->Language, "en");
}

TEST_F(MainWindowLanguage, ALanguageOutsideTheMenuLoadsNoFile)
{
    // A stored value that, joined into a path, would reach a translation
    // placed outside the menu's list.
    ASSERT_TRUE(QDir(languages).mkpath("Corvane_.."));
    ASSERT_TRUE(QFile::copy(languages + "/Corvane_de.qm", languages + "/Corvane_../x.qm"));
    prefs->Language = "../x";
    windowParts(*window).windowPreferences().loadPreferences(true);
    QCoreApplication::processEvents();

    EXPECT_EQ(windowParts(*window).windowPreferences().currentLocaleName, "../x");
    EXPECT_EQ(form().menu_File->title(), "&File");
    EXPECT_EQ(windowParts(*window).selectionBar()->sizeControl()->xCaption()->text(), "Width");
    EXPECT_EQ(prefs->Language, "../x") << "an unloaded language is not stored";
    for (QAction* entry : windowParts(*window).windowPreferences().languages()->actions())
        EXPECT_EQ(entry->isChecked(), entry->data().toString() == "en") << "the texts show in English";
}

// No translation ships: the menu still offers English, the language the
// texts are written in, checked whatever language the system or the stored
// preference names.
TEST_F(MainWindowLanguage, WithoutTranslationsTheMenuOffersEnglishChecked)
{
    windowParts(*window).windowPreferences().languageFolders = {temp.filePath("none")};
    windowParts(*window).windowPreferences().initLanguageMenu();
    for (const char* stored : {"", "de", "en"}) {
        SCOPED_TRACE(stored);
        prefs->Language = stored;
        windowParts(*window).windowPreferences().currentLocaleName.clear();
        windowParts(*window).windowPreferences().loadPreferences(true);
        const QList<QAction*> entries = form().menuLanguage->actions();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0]->text(), "English");
        EXPECT_TRUE(entries[0]->isCheckable());
        EXPECT_TRUE(entries[0]->isChecked());
    }
    prefs->Language = "de";
    windowParts(*window).windowPreferences().currentLocaleName = "de";
    form().menuLanguage->actions().first()->trigger();
    EXPECT_EQ(prefs->Language, "en") << "choosing English stores it";
    EXPECT_EQ(form().menu_File->title(), "&File");
}

} // namespace
