#include "base/FileContents.h"
#include "ChildTestEnvironment.h"
#include "DebianTool.h"
#include "FifoWatchdog.h"
#include "ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Set in the child that strace follows: the file it replaces.
const char* const replacedFileVariable = "CORVANE_REPLACED_FILE";

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
} // namespace

TEST(FileContents, ReadsOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("a.txt");
    ASSERT_TRUE(replaceFileContents(file, "12345"));
    EXPECT_EQ(readFileContents(file, 5), QByteArray("12345"));
    EXPECT_EQ(readFileContents(file, 4), std::nullopt);
    EXPECT_EQ(readFileContents(temp.path(), 1000), std::nullopt) << "a folder";
    EXPECT_EQ(readFileContents(temp.filePath("missing"), 1000), std::nullopt);
    EXPECT_EQ(readFileContents("/dev/zero", 1000), std::nullopt) << "a device never ends";

    // Files spanning several read chunks arrive whole, and exactly at the cap.
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 31 % 251);
    const QString big = temp.filePath("big.bin");
    ASSERT_TRUE(replaceFileContents(big, large));
    EXPECT_EQ(readFileContents(big, qint64(1) << 30), large);
    EXPECT_EQ(readFileContents(big, large.size()), large);
    EXPECT_EQ(readFileContents(big, large.size() - 1), std::nullopt);
}

// The type is judged on the opened descriptor and the open never waits, so a
// FIFO put where a checked file was cannot hang the reader.
TEST(FileContents, OpensOnlyRegularFilesAndNeverWaitsOnAFifo)
{
    QTemporaryDir temp;
    const QString regular = temp.filePath("part.svg");
    ASSERT_TRUE(replaceFileContents(regular, "<svg/>\r\n"));
    FifoWatchdog fifo(temp.filePath("pipe.svg"));
    ASSERT_TRUE(fifo.made());
    const struct {
        QString path;
        bool opens;
    } cases[] = {
        {regular, true},
        {temp.filePath("pipe.svg"), false},
        {"/dev/null", false},
        {temp.path(), false},
        {temp.filePath("missing.svg"), false},
    };
    for (const auto& c : cases) {
        QFile file(c.path);
        EXPECT_EQ(openRegularFile(file), c.opens) << c.path.toStdString();
        EXPECT_EQ(file.isOpen(), c.opens) << c.path.toStdString();
    }
    EXPECT_FALSE(fifo.releasedABlockedReader());
    EXPECT_EQ(readFileContents(temp.filePath("pipe.svg"), 1000), std::nullopt);
    EXPECT_FALSE(fifo.releasedABlockedReader());

    // The opened file reads as one opened by name, text mode included.
    QFile file(regular);
    ASSERT_TRUE(openRegularFile(file, QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(file.size(), 8);
    EXPECT_EQ(file.readAll(), "<svg/>\n");
}

TEST(FileContents, ASaveFileCommitOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("library.clb");
    ASSERT_TRUE(replaceFileContents(file, "old"));
    {
        QSaveFile saving(file);
        ASSERT_TRUE(saving.open(QIODevice::WriteOnly));
        bool committed = true;
        {
            // Smaller than the toolkit's write buffer: the bytes go out only at the commit.
            ScopedFileSizeLimit disk(16);
            ASSERT_TRUE(disk.isActive());
            ASSERT_EQ(saving.write(QByteArray(200, 'x')), 200);
            committed = commitSaveFile(saving);
        }
        EXPECT_FALSE(committed);
        EXPECT_EQ(saving.errorString(), "File too large");
    } // the unfinished copy goes with the QSaveFile
    EXPECT_EQ(readFileContents(file, 100), QByteArray("old"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"library.clb"});

    QSaveFile saving(file);
    ASSERT_TRUE(saving.open(QIODevice::WriteOnly));
    ASSERT_EQ(saving.write("new"), 3);
    EXPECT_TRUE(commitSaveFile(saving));
    EXPECT_EQ(readFileContents(file, 100), QByteArray("new"));
}

TEST(FileContents, ReplacesWholeOrNotAtAll)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("list.txt");
    ASSERT_TRUE(replaceFileContents(file, "first"));
    ASSERT_TRUE(replaceFileContents(file, "second", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readFileContents(file, 100), QByteArray("second"));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_FALSE(replaceFileContents(temp.filePath("no/such/folder/x"), "x"));
    EXPECT_FALSE(QFile::exists(temp.filePath("no")));
}

TEST(FileContents, Md5DigestMatchesDebiansMd5sum)
{
    if (const QString missing = debianToolMissing("md5sum"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir temp;
    // Empty, exactly one read chunk, one byte more, and many chunks.
    for (const qsizetype size : {0, 10240, 10241, 1000000}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7919) >> 3);
        const QString path = temp.filePath(QStringLiteral("file-%1.bin").arg(size));
        ASSERT_TRUE(replaceFileContents(path, bytes));
        const DebianToolRun md5sum = runDebianTool("md5sum", {path});
        ASSERT_EQ(md5sum.exitCode, 0) << md5sum.errors.toStdString();
        QString digest;
        fileMd5Hex(path, digest);
        EXPECT_EQ(digest, QString::fromLatin1(md5sum.output.left(32))) << size << " bytes";
    }

    QString untouched = QStringLiteral("kept");
    fileMd5Hex(temp.filePath("missing.bin"), untouched);
    EXPECT_EQ(untouched, "kept");
    fileMd5Hex(temp.path(), untouched);
    EXPECT_EQ(untouched, "kept") << "a folder";
}

TEST(FileContents, AReplacementCutShortByAFullDiskKeepsTheOldFile)
{
    QTemporaryDir temp;
    const QString file = temp.filePath("settings.json");
    ASSERT_TRUE(replaceFileContents(file, "{\"old\": true}"));
    bool replaced = true;
    {
        // Smaller than the toolkit's write buffer: the bytes go out only at the commit.
        ScopedFileSizeLimit disk(16);
        ASSERT_TRUE(disk.isActive());
        replaced = replaceFileContents(file, QByteArray(200, 'x'));
    }
    EXPECT_FALSE(replaced);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"old\": true}"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
}


// The child's side: one write-and-rename of the file named.
TEST(FileContentsChild, ReplacesTheFileNamed)
{
    const QString file = qEnvironmentVariable(replacedFileVariable);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of the folder sync test";
    EXPECT_TRUE(replaceFileContents(file, "new"));
}

// Debian's strace watches a replacement: the new file's data reach the disk
// before the rename, and the folder's entry after it, so that a power cut
// right after a save can bring back neither a short file nor the old one.
TEST(FileContents, AReplacementSyncsTheFileThenItsFolderAfterTheRename)
{
    if (const QString missing = debianToolMissing("strace"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir temp;
    const QString folder = QFileInfo(temp.path()).canonicalFilePath();
    const QString file = folder + "/job.qvpj2";
    ASSERT_TRUE(replaceFileContents(file, "old"));
    const QString trace = folder + "/trace.txt";
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(replacedFileVariable, file);
    // The leak checker traces the process itself, which it cannot while strace does.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    QProcess strace;
    strace.setProcessEnvironment(environment);
    strace.start(QStandardPaths::findExecutable("strace"),
                 {"-f", "-y", "-qq", "-o", trace, "-e", "trace=rename,renameat,renameat2,fsync,fdatasync",
                  QCoreApplication::applicationFilePath(), "--gtest_filter=FileContentsChild.ReplacesTheFileNamed"});
    ASSERT_TRUE(strace.waitForFinished(120000));
    ASSERT_EQ(strace.exitCode(), 0) << strace.readAllStandardError().toStdString();
    EXPECT_EQ(readFileContents(file, 100), QByteArray("new"));

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList calls = QString::fromUtf8(traced.readAll()).split(u'\n');
    const QString quotedFile = QRegularExpression::escape('"' + file + '"');
    const QRegularExpression rename("rename[a-z0-9]*\\(.*" + quotedFile + ".*\\) = 0");
    // The new file may have no name yet (the toolkit's unnamed temporary file).
    const QRegularExpression dataSync("f(data)?sync\\(\\d+<" + QRegularExpression::escape(folder + "/") +
                                      "[^>]*>(\\(deleted\\))?\\) = 0");
    const QRegularExpression folderSync("fsync\\(\\d+<" + QRegularExpression::escape(folder) + ">\\) = 0");
    const auto firstAt = [&](const QRegularExpression& call, qsizetype from) {
        for (qsizetype i = from; i < calls.size(); ++i)
            if (call.match(calls[i]).hasMatch())
                return i;
        return qsizetype(-1);
    };
    const qsizetype renamed = firstAt(rename, 0);
    ASSERT_GE(renamed, 0) << calls.join(u'\n').toStdString();
    const qsizetype dataSynced = firstAt(dataSync, 0);
    EXPECT_GE(dataSynced, 0) << calls.join(u'\n').toStdString();
    EXPECT_LT(dataSynced, renamed) << "the data reach the disk before the rename";
    EXPECT_GT(firstAt(folderSync, renamed), renamed) << calls.join(u'\n').toStdString();
}
