#include "FilesFixture.h"

#include "widgets/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

TEST(FileDialogCompletion, TypedNamesGetTheFiltersExtension)
{
    const QStringList vectors{"SVG Files (*.svg)", "AutoCAD DXF Files (*.dxf)"};
    const QStringList projects{"Corvane Legacy Project (*.qvpj)", "Corvane Project (*.qvpj2)"};
    const QStringList bitmaps{"Bitmap files (*.png *.bmp)"};
    struct Case {
        const char* name;
        QStringList filters;
        int filterIndex;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"/w/cut", vectors, 1, "", "/w/cut.dxf"},
        {"/w/cut.svg", vectors, 1, "", "/w/cut.svg"},
        {"/w/cut.SVG", vectors, 1, "", "/w/cut.SVG"},
        {"/w/cut.txt", vectors, 0, "", "/w/cut.txt.svg"},
        {"/w/x", projects, 1, "", "/w/x.qvpj2"},
        {"/w/x", projects, 0, "", "/w/x.qvpj"},
        {"/w/x", projects, 5, "", "/w/x"},
        {"/w/x", {"All (*)"}, 0, "", "/w/x"},
        {"/w/x", {"All (*.*)"}, 0, "", "/w/x"},
        {"/w/photo", bitmaps, 0, "png", "/w/photo.png"},
        {"/w/photo.bmp", bitmaps, 0, "png", "/w/photo.bmp"},
        {"/w/photo.PNG", bitmaps, 0, "png", "/w/photo.PNG"},
        {"/w/notes.txt", projects, 1, "qvpj2", "/w/notes.txt.qvpj2"},
        {"/w/drawing.", projects, 1, "qvpj2", "/w/drawing.qvpj2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completeSavedFileName(c.name, c.filters, c.filterIndex, c.suffix), c.expected)
            << c.name << " filter " << c.filterIndex << " suffix " << c.suffix;
    }
}

TEST(FileDialogCompletion, FilterExtensions)
{
    EXPECT_EQ(filterExtensions("Bitmap files (*.png *.bmp)"), QStringList({"png", "bmp"}));
    EXPECT_EQ(filterExtensions("Vector files ()"), QStringList());
    EXPECT_EQ(filterExtensions("No patterns"), QStringList());
    EXPECT_EQ(filterExtensions("Mixed (*.gc *.* *)"), QStringList({"gc"}));
}

using FileDialogRequests = FilesFixture;

TEST_F(FileDialogRequests, OpenDialogsReturnTheChosenFilesAndFilter)
{
    answer({"/w/a.svg", "/w/b.dxf"}, 2);
    int filterIndex = 1;
    const QStringList files = showFileDialog(nullptr, "Import a file", {"A (*.a)", "B (*.b)", "C (*.c)"}, filterIndex,
                                             "/w", OpenManyFiles, QString(), QString());
    EXPECT_EQ(files, QStringList({"/w/a.svg", "/w/b.dxf"})) << "open dialogs complete nothing";
    EXPECT_EQ(filterIndex, 2);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].caption, "Import a file");
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(requests[0].mode, OpenManyFiles);
    EXPECT_EQ(requests[0].startFolder, "/w");
}

TEST_F(FileDialogRequests, CancelKeepsTheFilterIndex)
{
    int filterIndex = 1;
    EXPECT_TRUE(showFileDialog(nullptr, "Open", {"A (*.a)", "B (*.b)"}, filterIndex, "/w", OpenOneFile, {}, {})
                    .isEmpty());
    EXPECT_EQ(filterIndex, 1);
}

TEST_F(FileDialogRequests, ACompletedNameOfAnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString typed = path("drawing");
    const QString completed = path("drawing.svg");
    writeTestFile(completed, "old");
    const QStringList filters{"SVG Files (*.svg)"};

    // Declined: the dialog comes back on the completed name; the user types another.
    answer({typed});
    answer({path("other")});
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Choose Another Name")});
        int filterIndex = 0;
        EXPECT_EQ(showFileDialog(nullptr, "Export", filters, filterIndex, temp.path(), SaveFile, {}, {}),
                  QStringList({path("other.svg")}));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Confirm Save As");
    }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].defaultName, "drawing.svg");
    EXPECT_EQ(requests[1].startFolder, temp.path());

    // Accepted.
    answer({typed});
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Replace")});
        int filterIndex = 0;
        EXPECT_EQ(showFileDialog(nullptr, "Export", filters, filterIndex, temp.path(), SaveFile, {}, {}),
                  QStringList({completed}));
        EXPECT_EQ(boxes.seen().size(), 1);
    }

    // A name the dialog returned as it is was the dialog's own question.
    answer({completed});
    {
        MessageBoxDriver boxes({});
        int filterIndex = 0;
        EXPECT_EQ(showFileDialog(nullptr, "Export", filters, filterIndex, temp.path(), SaveFile, {}, {}),
                  QStringList({completed}));
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
}

TEST_F(FileDialogRequests, TheToolkitDialogIsShownWithTheRequest)
{
    setFileDialogRunner({});
    prefs->BypassSystemDialogs = true; // the toolkit's own widget, which the test can reach
    writeTestFile(path("b.png"), "x");
    QString seenTitle;
    QStringList seenFilters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seenTitle = dialog->windowTitle();
        seenFilters = dialog->nameFilters();
        EXPECT_EQ(dialog->selectedNameFilter(), "Bitmap files (*.png *.bmp)");
        dialog->selectFile(path("b.png"));
        static_cast<QDialog*>(dialog)->accept(); // protected in QFileDialog, public in QDialog
    });
    int filterIndex = 1;
    const QStringList files = showFileDialog(nullptr, "Pick", {"Text (*.txt)", "Bitmap files (*.png *.bmp)"},
                                             filterIndex, temp.path(), OpenOneFile, {}, {});
    EXPECT_EQ(files, QStringList({path("b.png")}));
    EXPECT_EQ(filterIndex, 1);
    EXPECT_EQ(seenTitle, "Pick");
    EXPECT_EQ(seenFilters.size(), 2);
}

// A fresh account may have no documents folder: Save As then starts in the
// nearest folder that exists, its name box empty, not named after the
// missing folder.
TEST_F(FileDialogRequests, AMissingStartFolderOpensItsNearestExistingFolderWithNoNameProposed)
{
    setFileDialogRunner({});
    prefs->BypassSystemDialogs = true;
    QString shownFolder;
    QString proposedName = QStringLiteral("(not shown)");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            proposedName = name->text();
        dialog->reject();
    });
    int filterIndex = 0;
    const QStringList files = showFileDialog(nullptr, "Save Project", {"Corvane Project (*.qvpj2)"}, filterIndex,
                                             path("Documents"), SaveFile, QString(), QString());
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(shownFolder, QDir(temp.path()).absolutePath());
    EXPECT_EQ(proposedName, QString());
}
