#include "FilesFixture.h"

#include "TestFiles.h"
#include "app/context/FakeAppContext.h"
#include "files/RecentMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace {

class RecentMenusTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        fileMenu = new QMenu("&File", &window);
        openAction = fileMenu->addAction("&Open");
        menus = std::make_unique<RecentMenus>(context, fileMenu, openAction, &window,
                                              [this](const QString& file) { opened.append(file); });
    }
    void TearDown() override
    {
        menus.reset();
        FilesFixture::TearDown();
    }

    QStringList existingFiles(int count, const QString& stem)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files.append(path(QStringLiteral("%1%2.qvpj2").arg(stem).arg(i)));
            writeTestFile(files.last(), "x");
        }
        return files;
    }
    static QStringList visibleTexts(const QList<QAction*>& actions)
    {
        QStringList texts;
        for (QAction* action : actions) {
            if (action->isVisible())
                texts.append(action->text());
        }
        return texts;
    }

    QMainWindow window;
    FakeAppContext context; // lends the installed preferences
    QMenu* fileMenu = nullptr;
    QAction* openAction = nullptr;
    std::unique_ptr<RecentMenus> menus;
    QStringList opened;
};

} // namespace

TEST_F(RecentMenusTest, BothSubmenusStandBeforeOpenAndStartDisabled)
{
    const QList<QAction*> entries = fileMenu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->menu(), menus->projectsMenu());
    EXPECT_EQ(entries[1]->menu(), menus->templatesMenu());
    EXPECT_EQ(entries[2], openAction);
    EXPECT_EQ(menus->projectsMenu()->title(), "&Recent Projects");
    EXPECT_EQ(menus->templatesMenu()->title(), "Recent &Templates");
    EXPECT_EQ(menus->projectActions().size(), RecentMenus::actionCount);

    menus->refresh();
    EXPECT_FALSE(menus->projectsMenu()->isEnabled());
    EXPECT_FALSE(menus->templatesMenu()->isEnabled());
}

TEST_F(RecentMenusTest, ShowsTheFirst24ExistingFilesAndForgetsMissingOnes)
{
    QStringList files = existingFiles(30, "p");
    QFile::remove(files[1]);
    QFile::remove(files[27]);
    prefs->RecentFiles = files;
    menus->refresh();

    files.removeAt(27);
    files.removeAt(1);
    EXPECT_EQ(prefs->RecentFiles, files) << "the whole list is checked";
    const QStringList texts = visibleTexts(menus->projectActions());
    ASSERT_EQ(texts.size(), 24);
    EXPECT_EQ(texts[0], "&1 | " + files[0]);
    EXPECT_EQ(texts[8], "&9 | " + files[8]);
    EXPECT_EQ(texts[9], "10 | " + files[9]) << "no access key from the tenth on";
    EXPECT_EQ(menus->projectActions()[23]->data().toString(), files[23]);
    EXPECT_TRUE(menus->projectsMenu()->isEnabled());
    EXPECT_FALSE(menus->templatesMenu()->isEnabled());

    menus->projectActions()[2]->trigger();
    EXPECT_EQ(opened, QStringList({files[2]}));
}

TEST_F(RecentMenusTest, TemplatesHaveTheirOwnList)
{
    const QStringList templates = existingFiles(2, "t");
    prefs->RecentTemplates = templates;
    menus->refresh();
    EXPECT_EQ(visibleTexts(menus->templateActions()),
              QStringList({"&1 | " + templates[0], "&2 | " + templates[1]}));
    menus->templateActions()[1]->trigger();
    EXPECT_EQ(opened, QStringList({templates[1]}));
    EXPECT_TRUE(visibleTexts(menus->projectActions()).isEmpty());
}

TEST_F(RecentMenusTest, AnAmpersandInAPathShowsAsWritten)
{
    EXPECT_EQ(recentEntryText(0, "/w/Tom & Jerry.qvpj2"), "&1 | /w/Tom && Jerry.qvpj2");
    EXPECT_EQ(recentEntryText(11, "/w/a&b"), "12 | /w/a&&b");
}
