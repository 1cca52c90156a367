#include "dialogs/NotesDialog.h"

#include "app/MainWindowFixture.h"
#include "app/messages/ModalDialogDriver.h"
#include "DebianTool.h"
#include "files/ProjectFiles.h"
#include "widgets/FileDialog.h"

#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The project notes as the user edits them: through File > Show Notes and the
// window's open road, clicking the dialog's own widgets.
class ProjectNotes : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (openAnswers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{openAnswers.takeFirst()}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        MainWindowFixture::TearDown();
    }

    // A project file with these notes, written as the program writes them.
    QString writeNotesProject(const QString& name, const QString& notes, int showOnLoad)
    {
        ProjectDocument document;
        document.SetNotes(notes);
        document.SetShowNotesOnLoad(showOnLoad);
        const QString file = path(name);
        EXPECT_TRUE(saveProjectFile(document, file, {}).ok);
        return file;
    }

    // Opens the file through File > Open, as the user does.
    void openThroughMenu(const QString& file)
    {
        openAnswers.append(file);
        form().action_Open->trigger();
    }

    static QTextEdit& notesBox(NotesDialog& dialog) { return *dialog.findChild<QTextEdit*>("textEdit"); }
    static QCheckBox& showBox(NotesDialog& dialog) { return *dialog.findChild<QCheckBox*>("checkBox"); }
    static void click(NotesDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which), Qt::LeftButton);
    }

    // One run of File > Show Notes: what the dialog showed, then the user's edit.
    struct Shown {
        QString notes;
        bool ticked = false;
    };
    Shown showNotes(const std::function<void(NotesDialog&)>& edit)
    {
        Shown shown;
        ModalDialogDriver driver({ModalDialogDriver::on<NotesDialog>("notes", [&](NotesDialog& dialog) {
            shown = {notesBox(dialog).toPlainText(), showBox(dialog).isChecked()};
            edit(dialog);
        })});
        form().action_ShowNotes->trigger();
        EXPECT_TRUE(driver.finished()) << "the notes dialog did not show";
        return shown;
    }

    // The value of an XPath expression over the saved file, as xmllint reads it.
    static QString xpath(const QString& file, const QString& expression)
    {
        const DebianToolRun run = runDebianTool("xmllint", {"--xpath", expression, file});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QString value = QString::fromUtf8(run.output);
        if (value.endsWith(u'\n')) // xmllint ends its answer with a line break of its own
            value.chop(1);
        return value;
    }

    QStringList openAnswers;
};

TEST_F(ProjectNotes, OkStoresTheTypedNotesMarksTheProjectModifiedAndTheSavedFileCarriesThem)
{
    if (const QString missing = debianToolMissing("xmllint"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString file = writeNotesProject("sign.qvpj2", "Cut the\nbirch first", 0);
    openThroughMenu(file);
    ASSERT_EQ(currentDocument()->fileName, file);
    ASSERT_FALSE(currentDocument()->modified);

    const Shown shown = showNotes([](NotesDialog& dialog) {
        notesBox(dialog).moveCursor(QTextCursor::End);
        QTest::keyClicks(&notesBox(dialog), " & <oak>");
        QTest::mouseClick(&showBox(dialog), Qt::LeftButton);
        click(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(shown.notes, "Cut the\nbirch first");
    EXPECT_FALSE(shown.ticked);
    EXPECT_EQ(currentDocument()->Notes, "Cut the\nbirch first & <oak>");
    EXPECT_EQ(currentDocument()->ShowOnLoad, 1);
    EXPECT_TRUE(currentDocument()->modified);

    form().action_Save->trigger();
    EXPECT_FALSE(currentDocument()->modified);
    EXPECT_EQ(xpath(file, "string(//Notes/@ShowOnLoad)"), "1");
    EXPECT_EQ(xpath(file, "string(//Notes/@Notes)"), "Cut the\nbirch first & <oak>");
}

// Only 1 ticks the box; OK writes back what the box says, and marks the
// project modified even when nothing was edited.
TEST_F(ProjectNotes, OkWritesTheBoxAsZeroOrOneWhateverTheFileHeld)
{
    const struct {
        int inFile;
        bool ticked;
        int afterOk;
    } cases[] = {{0, false, 0}, {1, true, 1}, {2, false, 0}, {-1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inFile);
        // Opened without the notes, so that only Show Notes shows them.
        window->projectFiles().openFile(writeNotesProject("held.qvpj2", "kept", c.inFile), true, false, false);
        ASSERT_EQ(currentDocument()->ShowOnLoad, c.inFile);
        const Shown shown = showNotes([](NotesDialog& dialog) { click(dialog, QDialogButtonBox::Ok); });
        EXPECT_EQ(shown.ticked, c.ticked);
        EXPECT_EQ(currentDocument()->ShowOnLoad, c.afterOk);
        EXPECT_EQ(currentDocument()->Notes, "kept");
        EXPECT_TRUE(currentDocument()->modified);
        // Given up unsaved: the next row's open asks nothing.
        currentDocument()->modified = false;
    }
}

TEST_F(ProjectNotes, CancelAfterEditingChangesNeitherTheNotesNorTheModifiedState)
{
    window->projectFiles().openFile(writeNotesProject("held.qvpj2", "as saved", 1), true, false, false);
    ASSERT_FALSE(currentDocument()->modified);
    showNotes([](NotesDialog& dialog) {
        QTest::keyClicks(&notesBox(dialog), "typed then abandoned");
        QTest::mouseClick(&showBox(dialog), Qt::LeftButton);
        click(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(currentDocument()->Notes, "as saved");
    EXPECT_EQ(currentDocument()->ShowOnLoad, 1);
    EXPECT_FALSE(currentDocument()->modified);
}

// The open road shows the notes of a project that asks for them, after the
// project is in place; the others open without the dialog.
TEST_F(ProjectNotes, OpeningAProjectThatAsksForItsNotesShowsThem)
{
    const struct {
        int showOnLoad;
        bool shows;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showOnLoad);
        const QString file = writeNotesProject(QStringLiteral("asks%1.qvpj2").arg(c.showOnLoad), "check the air", c.showOnLoad);
        QString shownNotes;
        QString projectWhileShown;
        ModalDialogDriver driver({ModalDialogDriver::on<NotesDialog>("notes", [&](NotesDialog& dialog) {
            shownNotes = notesBox(dialog).toPlainText();
            projectWhileShown = currentDocument()->fileName;
            click(dialog, QDialogButtonBox::Cancel);
        })});
        openThroughMenu(file);
        EXPECT_EQ(driver.finished(), c.shows);
        EXPECT_EQ(currentDocument()->fileName, file);
        if (c.shows) {
            EXPECT_EQ(shownNotes, "check the air");
            EXPECT_EQ(projectWhileShown, file);
        }
    }
}

} // namespace
