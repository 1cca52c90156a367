// Where a bundle's files may go: names from the archive are taken only as
// plain file names, the per-user data folder is made on demand, and a write
// replaces a link instead of writing through it, leaving the old file when
// it fails.
#include "app/bundles/HomeFolders.h"

#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "bundles/BundleDestinations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace destinations_test {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace destinations_test

TEST(BundleDestinations, OnlyPlainFileNamesAreAccepted)
{
    const struct {
        const char* what;
        QString name;
        bool plain;
    } cases[] = {
        {"a library's name", "Steel.clb", true},
        {"a name with blanks and letters outside ASCII", "Stahl dünn ø 3.clb", true},
        {"a leading dot", ".hidden.clb", true},
        {"two dots inside a name", "a..b.clb", true},
        {"255 bytes in UTF-8", QString(127, u'ü') + "a", true},
        {"empty", "", false},
        {"the folder itself", ".", false},
        {"its parent", "..", false},
        {"up a folder", "../x.clb", false},
        {"an absolute name", "/x.clb", false},
        {"into a subfolder", "sub/x.clb", false},
        {"a Windows separator", "..\\x.clb", false},
        {"a dot before the way up", "a./../../b", false},
        {"a way to the autostart folder", "../../.config/autostart/x.desktop", false},
        {"a line break", "Steel\n.clb", false},
        {"a NUL", QString("Steel") + QChar(0) + ".clb", false},
        {"DEL", QString("Steel") + QChar(0x7f) + ".clb", false},
        {"a C1 control", QString("Steel") + QChar(0x85) + ".clb", false},
        {"256 bytes in UTF-8", QString(128, u'ü'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.what;
}

TEST(BundleDestinations, ADanglingLinkTakesItsPath)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    writeTestFile(temp.filePath("file.clb"), "x");
    ASSERT_TRUE(QDir().mkpath(temp.filePath("folder")));
    ASSERT_TRUE(QFile::link(temp.filePath("missing"), temp.filePath("dangling.clb")));
    ASSERT_TRUE(QFile::link(temp.filePath("file.clb"), temp.filePath("link.clb")));
    EXPECT_TRUE(isPathTaken(temp.filePath("file.clb")));
    EXPECT_TRUE(isPathTaken(temp.filePath("folder")));
    EXPECT_TRUE(isPathTaken(temp.filePath("dangling.clb")));
    EXPECT_TRUE(isPathTaken(temp.filePath("link.clb")));
    EXPECT_FALSE(isPathTaken(temp.filePath("free.clb")));
    EXPECT_FALSE(isPathTaken(temp.filePath("file.clb/under")));
}

TEST(BundleDestinations, TheDataFolderIsMadeInTheDocumentsFolder)
{
    HomeFolders home;
    const QString folder = documentsDataFolder("MaterialLibraries");
    EXPECT_EQ(folder, home.documents() + "/Corvane/MaterialLibraries/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(documentsDataFolder(""), home.documents() + "/Corvane/");
    // A file where a folder must go: no bare name that would land in the working folder.
    writeTestFile(home.documents() + "/Corvane/CorFiles", "a file");
    EXPECT_EQ(documentsDataFolder("CorFiles"), QString());
}

TEST(BundleDestinations, AWriteReplacesALinkAndLeavesItsTargetAlone)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString outside = temp.filePath("outside/autostart.desktop");
    writeTestFile(outside, "the user's own");
    const QString folder = temp.filePath("libraries");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(outside, folder + "/Steel.clb"));
    ASSERT_TRUE(QFile::link(temp.filePath("outside/new.desktop"), folder + "/Dangling.clb"));

    EXPECT_TRUE(replaceFileSafely(folder + "/Steel.clb", "library"));
    EXPECT_TRUE(replaceFileSafely(folder + "/Dangling.clb", "other"));
    for (const QString name : {"Steel.clb", "Dangling.clb"}) {
        const QFileInfo written(folder + "/" + name);
        EXPECT_FALSE(written.isSymLink()) << name.toStdString();
        EXPECT_TRUE(written.isFile()) << name.toStdString();
    }
    EXPECT_EQ(readTestFile(folder + "/Steel.clb"), "library");
    EXPECT_EQ(readTestFile(outside), "the user's own");
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("outside/new.desktop")));
    EXPECT_EQ(destinations_test::entriesOf(folder), QStringList({"Dangling.clb", "Steel.clb"}))
        << "no new file is left beside them";
}

TEST(BundleDestinations, ANameOfTheFullLengthIsWritten)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString name = QString(251, u'n') + ".clb";
    ASSERT_TRUE(isPlainFileName(name));
    EXPECT_TRUE(replaceFileSafely(temp.filePath(name), "library"));
    EXPECT_EQ(readTestFile(temp.filePath(name)), "library");
}

TEST(BundleDestinations, AReplacedFileKeepsItsPermissions)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.filePath("hotkeys.json");
    writeTestFile(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(replaceFileSafely(file, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file gets what the umask leaves.
    {
        const mode_t mask = ::umask(022);
        const auto restore = qScopeGuard([mask] { ::umask(mask); });
        ASSERT_TRUE(replaceFileSafely(temp.filePath("new.json"), "new"));
    }
    ASSERT_EQ(::stat(QFile::encodeName(temp.filePath("new.json")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(BundleDestinations, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString file = temp.filePath("image_presets.qvimg");
    writeTestFile(file, "the user's presets");
    {
        // A disk that fills up after 4 KiB.
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(replaceFileSafely(file, QByteArray(64 * 1024, 'p')));
    }
    EXPECT_EQ(readTestFile(file), "the user's presets");
    EXPECT_EQ(destinations_test::entriesOf(temp.path()), QStringList({"image_presets.qvimg"}));

    // A folder that is a file.
    EXPECT_FALSE(replaceFileSafely(file + "/under.qvimg", "x"));
    EXPECT_EQ(readTestFile(file), "the user's presets");
}
