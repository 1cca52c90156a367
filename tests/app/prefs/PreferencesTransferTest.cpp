#include "app/messages/MessageBoxDriver.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "prefs/PreferencesTransfer.h"

#include "ScopedVariable.h"

#include <QTextDocument>

// A pre-release build offers to copy the release build's settings folder.

namespace {

class PreferencesTransfer : public SettingsFolderFixture
{
protected:
    void SetUp() override
    {
        SettingsFolderFixture::SetUp();
        appStartupRecord().settingsFolderCache = current();
        writeTestFile(release() + "/prefs.ini", fontDocument("Release"));
        writeTestFile(release() + "/presets.old/cut.json", "{}");
    }

    QString current() const { return path("Corvane Beta"); }
    QString release() const { return path("Corvane"); }

    static QString shownText(const QString& html)
    {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    }

    const ScopedVariable noForcedFolder{"QV_SETTINGSFOLDER", std::nullopt};
};

using CopyFolder = SettingsFolderFixture;

} // namespace

TEST_F(PreferencesTransfer, NoOfferWhereThereIsNothingToTransfer)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString channel;
        std::optional<QByteArray> forcedFolder;
    };
    const QList<Case> cases = {
        {"a release build", [] {}, "Release", {}},
        {"a forced settings folder", [] {}, "Beta", "/elsewhere"},
        {"a backup of its own",
         [this] { writeTestFile(current() + "/backup/prefs/20240101_000000.qvprefs", "{}"); },
         "Beta", {}},
        {"preferences of its own", [this] { writeTestFile(current() + "/prefs.ini", "{}"); },
         "Beta", {}},
        {"no release preferences", [this] { QFile::remove(release() + "/prefs.ini"); },
         "Beta", {}},
    };
    for (const Case& c : cases) {
        QDir(current()).removeRecursively();
        writeTestFile(release() + "/prefs.ini", fontDocument("Release"));
        c.prepare();
        const MessageBoxDriver driver({MessageBoxDriver::close()});
        {
            const ScopedVariable forced("QV_SETTINGSFOLDER", c.forcedFolder);
            transferPreferences(c.channel, release());
        }
        EXPECT_TRUE(driver.seen().isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(current() + "/presets.old")) << c.name;
    }
}

TEST_F(PreferencesTransfer, DeclinedByDefault)
{
    const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Return)});
    transferPreferences("Beta", release());
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, "Preferences Transfer");
    EXPECT_FALSE(QFileInfo::exists(current() + "/prefs.ini"));
}

TEST_F(PreferencesTransfer, AcceptedCopiesTheFolderAndSaysSo)
{
    const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Y), MessageBoxDriver::key(Qt::Key_Return)});
    transferPreferences("Beta", release());
    ASSERT_EQ(driver.seen().size(), 2);
    EXPECT_EQ(readTestFile(current() + "/prefs.ini"), fontDocument("Release"));
    EXPECT_TRUE(QFileInfo::exists(current() + "/presets.old/cut.json"));
    const QString notice = shownText(driver.seen()[1].text);
    EXPECT_TRUE(notice.startsWith("Preferences have been transfered from:")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(release()));
    EXPECT_TRUE(notice.contains(current()));
}

TEST_F(PreferencesTransfer, NoticeTellsWhenThePreferencesDidNotArrive)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const QList<Case> cases = {
        {"release prefs.ini is a link",
         [this] {
             writeTestFile(path("outside.ini"), "{}");
             QFile::remove(release() + "/prefs.ini");
             ASSERT_TRUE(QFile::link(path("outside.ini"), release() + "/prefs.ini"));
         }},
        {"the own folder lies inside the release folder",
         [this] { appStartupRecord().settingsFolderCache = release() + "/beta"; }},
    };
    for (const Case& c : cases) {
        c.prepare();
        const MessageBoxDriver driver({MessageBoxDriver::key(Qt::Key_Y), MessageBoxDriver::key(Qt::Key_Return)});
        transferPreferences("Beta", release());
        ASSERT_EQ(driver.seen().size(), 2) << c.name;
        EXPECT_TRUE(shownText(driver.seen()[1].text).startsWith("The preferences could not be transferred"))
            << c.name;
        EXPECT_FALSE(QFileInfo::exists(settingsFolder() + "/prefs.ini")) << c.name;
    }
}

TEST_F(CopyFolder, CopiesPlainFilesAndFoldersOnly)
{
    const QString source = path("source");
    const QString target = path("target/new");
    writeTestFile(source + "/prefs.ini", "new");
    writeTestFile(source + "/kept.txt", "new");
    writeTestFile(source + "/presets.old/a.json", "a");
    writeTestFile(source + "/.hidden", "h");
    writeTestFile(path("outside/secret.txt"), "s");
    ASSERT_TRUE(QFile::link(path("outside/secret.txt"), source + "/linked.txt"));
    ASSERT_TRUE(QFile::link(path("outside"), source + "/linked-folder"));
    writeTestFile(target + "/kept.txt", "old");

    ASSERT_TRUE(copyFolderRecursively(source, target));

    EXPECT_EQ(readTestFile(target + "/prefs.ini"), "new");
    EXPECT_EQ(readTestFile(target + "/kept.txt"), "old") << "an existing file keeps its content";
    EXPECT_EQ(readTestFile(target + "/presets.old/a.json"), "a");
    EXPECT_FALSE(QFileInfo::exists(target + "/.hidden"));
    EXPECT_FALSE(QFileInfo::exists(target + "/linked.txt"));
    EXPECT_FALSE(QFileInfo::exists(target + "/linked-folder"));
}

TEST_F(CopyFolder, RefusesMissingSourcesAndTargetsInsideTheSource)
{
    writeTestFile(path("source/prefs.ini"), "{}");
    ASSERT_TRUE(QFile::link(path("source"), path("alias")));
    EXPECT_FALSE(copyFolderRecursively(path("missing"), path("target")));
    EXPECT_FALSE(QFileInfo::exists(path("target")));
    EXPECT_FALSE(copyFolderRecursively(path("source"), path("source")));
    EXPECT_FALSE(copyFolderRecursively(path("source"), path("source/inner/deeper")));
    EXPECT_FALSE(copyFolderRecursively(path("source"), path("alias/inner")));
    EXPECT_FALSE(QFileInfo::exists(path("source/inner")));
    EXPECT_TRUE(copyFolderRecursively(path("source"), path("source-copy")));
    EXPECT_TRUE(QFileInfo::exists(path("source-copy/prefs.ini")));
}
