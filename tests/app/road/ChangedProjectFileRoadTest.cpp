// A project written over from outside while it is open (another copy of the
// program, a sync tool): the user opens it through File > Open, the file is
// replaced on disk, a shape is moved with the arrow key and File > Save is
// clicked. The program asks before it writes over what it never read, and
// each answer does what it says to the files on disk.
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/road/RoadSteps.h"
#include "TestFiles.h"
#include "app/files/SquaresProjectFile.h"

#include "canvas/EditWindow.h"
#include "widgets/FileDialog.h"

#include "document/ProjectDocument.h"

#include <QMenuBar>

using namespace road;

namespace {

const QString changedTitle = QStringLiteral("Project Changed on Disk");
const QString changedText =
    QStringLiteral("The file has changed on disk since it was opened. Overwrite it, Save As, or Cancel?");

class ChangedProjectFileRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (fileAnswers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{fileAnswers.takeFirst()}, 1};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        MainWindowFixture::TearDown();
    }

    void clickFile(QAction& action) { clickMenus(*window->menuBar(), {form().menu_File}, action); }

    QStringList fileAnswers;
};

} // namespace

TEST_F(ChangedProjectFileRoad, ASaveOverAFileChangedOnDiskAsksAndEachAnswerKeepsItsWord)
{
    struct Case {
        const char* button;
        const char* folder;
        int inProject; // squares in the project file afterwards
        int inSavedAs; // in the file Save As wrote; -1: none
        bool modifiedAfter;
    };
    const Case cases[] = {
        {"&Cancel", "cancel", 20, -1, true},
        {"&Overwrite", "overwrite", 1, -1, false},
        {"Save &As", "save-as", 20, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString project = path(QStringLiteral("work/%1/sign.qvpj2").arg(c.folder));
        const QString savedAs = path(QStringLiteral("work/%1/sign-mine.qvpj2").arg(c.folder));
        writeSquaresProject(project, 1);
        fileAnswers = {project};
        clickFile(*form().action_Open);
        ASSERT_EQ(currentDocument()->fileName, project);

        // Another program replaces the file while it is open here.
        writeSquaresProject(project, 20);
        const QByteArray onDisk = readTestFile(project);

        window->activateWindow(); // as the user's click on it does
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EditWindow* canvas = window->canvas();
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_Right);
        ASSERT_TRUE(currentDocument()->modified);

        fileAnswers = {savedAs};
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(c.button)});
        clickFile(*form().action_Save);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, changedTitle);
        EXPECT_EQ(boxes.seen()[0].text, changedText);

        EXPECT_EQ(squaresInProject(project), c.inProject);
        if (c.inProject == 20) {
            EXPECT_EQ(readTestFile(project), onDisk) << "the file is as the other program left it";
        }
        EXPECT_EQ(squaresInProject(savedAs), c.inSavedAs);
        EXPECT_EQ(currentDocument()->modified, c.modifiedAfter);

        // Written here last, the file is what this project saw: the next save asks nothing.
        if (!c.modifiedAfter) {
            QTest::keyClick(canvas, Qt::Key_Right);
            MessageBoxDriver none({MessageBoxDriver::clickButton("&Cancel")});
            clickFile(*form().action_Save);
            EXPECT_TRUE(none.seen().isEmpty());
            EXPECT_FALSE(currentDocument()->modified);
        }
        currentDocument()->modified = false;
    }
}
