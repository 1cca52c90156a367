// Bundle archives against Debian's zip tools: what ZipWriter writes passes
// unzip's test and lists right in zipinfo; what zip writes, ZipReader reads.
// Reads count the bytes as they inflate, so a directory that understates an
// entry's size cannot push past the limit, and a failed write leaves the
// old archive (or none).
#include "DebianTool.h"
#include "MessageCapture.h"
#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include "io/ZipReader.h"
#include "io/ZipWriter.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

const QString utf8Name = QStringLiteral("Grüße/Überschrift ø.json");

QByteArray compressible(qsizetype size)
{
    QByteArray text;
    text.reserve(size);
    for (int line = 0; text.size() < size; ++line)
        text += "G1 X" + QByteArray::number(line % 400) + " Y" + QByteArray::number(line % 300) + " S1000\n";
    text.truncate(size);
    return text;
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(115);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The names and uncompressed sizes of zipinfo's listing, whose lines read
// "-rw-rw-rw-  6.3 unx  5242880 b- defX 26-Dec-19 14:30 big.gcode".
QMap<QString, qint64> zipinfoSizes(const QByteArray& listing)
{
    static const QRegularExpression entry(QStringLiteral(R"(^[-d]\S+\s+\S+\s+\S+\s+(\d+)(?:\s+\S+){4} (.+)$)"));
    QMap<QString, qint64> sizes;
    for (const QString& line : QString::fromUtf8(listing).split(u'\n'))
        if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch())
            sizes.insert(match.captured(2), match.captured(1).toLongLong());
    return sizes;
}

// The uncompressed size an archive's central directory states for its only
// entry, set to claimed.
QByteArray withClaimedSize(QByteArray archive, quint32 claimed)
{
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    EXPECT_GT(central, 0);
    qToLittleEndian(claimed, archive.data() + central + 24);
    return archive;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ZipArchive : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return temp.filePath(name); }

    QTemporaryDir temp;
};

TEST_F(ZipArchive, WrittenArchivePassesUnzipAndListsInZipinfo)
{
    for (const char* tool : {"unzip", "zipinfo"})
        if (const QString missing = debianToolMissing(tool); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    const QByteArray big = compressible(5 * 1024 * 1024);
    const QByteArray json("{\"name\": \"Ü\"}\n");
    const QString archive = file("bundle.qvzip");
    {
        ZipWriter writer(archive);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.addData("big.gcode", big));
        EXPECT_TRUE(writer.addData("empty.txt", QByteArray()));
        EXPECT_TRUE(writer.addData(utf8Name, json));
        EXPECT_FALSE(writer.addData("empty.txt", "again")) << "a name is taken once";
        EXPECT_TRUE(writer.close());
        EXPECT_FALSE(writer.addData("late.txt", "x")) << "a closed writer takes nothing";
    }
    EXPECT_LT(QFileInfo(archive).size(), 256 * 1024) << "the text is deflated";

    const DebianToolRun test = runDebianTool("unzip", {"-t", archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString() << test.errors.toStdString();
    EXPECT_TRUE(test.output.contains("No errors detected")) << test.output.toStdString();

    const DebianToolRun info = runDebianTool("zipinfo", {archive});
    ASSERT_EQ(info.exitCode, 0) << info.errors.toStdString();
    const QMap<QString, qint64> expected{{"big.gcode", big.size()}, {"empty.txt", 0}, {utf8Name, json.size()}};
    EXPECT_EQ(zipinfoSizes(info.output), expected) << info.output.toStdString();

    // What unzip unpacks is what went in.
    EXPECT_EQ(runDebianTool("unzip", {"-p", archive, "big.gcode"}).output, big);
    EXPECT_EQ(runDebianTool("unzip", {"-p", archive, utf8Name}).output, json);
}

TEST_F(ZipArchive, FilesGoInWithTheirContentAndUnreadableOnesAreRefused)
{
    const QByteArray content = noise(30000);
    writeTestFile(file("settings/device.qvdev"), content);
    const QString archive = file("files.qvzip");
    {
        ZipWriter writer(archive);
        EXPECT_TRUE(writer.addFile("devices/device.qvdev", file("settings/device.qvdev")));
        EXPECT_FALSE(writer.addFile("missing.qvdev", file("settings/missing.qvdev")));
        EXPECT_FALSE(writer.addFile("folder", file("settings")));
        EXPECT_TRUE(writer.close());
    }
    ZipReader reader(archive);
    EXPECT_EQ(reader.entryCount(), 1);
    EXPECT_EQ(reader.readEntry("devices/device.qvdev", content.size()), content);
}

TEST_F(ZipArchive, AnArchiveWithoutEntriesIsWrittenAsOne)
{
    const QString archive = file("empty.qvzip");
    writeTestFile(archive, "an older file");
    {
        ZipWriter writer(archive);
        EXPECT_TRUE(writer.close());
    }
    ZipReader reader(archive);
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.entryCount(), 0);
}

TEST_F(ZipArchive, ReadsAnArchiveMadeByDebiansZip)
{
    if (const QString missing = debianToolMissing("zip"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QByteArray notes = compressible(3000);
    const QByteArray data = noise(20000);
    writeTestFile(file("src/notes.txt"), notes);
    writeTestFile(file("src/folder/data.bin"), data);
    const QString archive = file("made.zip");
    const DebianToolRun zip = runDebianTool("zip", {"-r", "-q", archive, "notes.txt", "folder"}, file("src"));
    ASSERT_EQ(zip.exitCode, 0) << zip.errors.toStdString();

    ZipReader fromDisk(archive);
    ZipReader fromMemory(archive, readTestFile(archive));
    for (const ZipReader* reader : {&fromDisk, &fromMemory}) {
        ASSERT_TRUE(reader->isOpen());
        EXPECT_EQ(reader->entryCount(), 3); // notes.txt, folder/, folder/data.bin
        const int index = reader->entryIndex("folder/data.bin");
        ASSERT_GE(index, 0);
        EXPECT_EQ(reader->entrySize(index), quint64(data.size()));
        EXPECT_EQ(reader->entrySize(reader->entryIndex("notes.txt")), quint64(notes.size()));
        EXPECT_EQ(reader->readEntry("folder/data.bin", data.size()), data);
        EXPECT_EQ(reader->readEntry("notes.txt", notes.size()), notes);
        EXPECT_TRUE(reader->readEntry("notes.txt", notes.size() - 1).isEmpty()) << "one byte over the limit";
        EXPECT_TRUE(reader->readEntry("absent.txt", 1 << 20).isEmpty());
        EXPECT_EQ(reader->entryIndex("absent.txt"), -1);
        EXPECT_EQ(reader->entrySize(-1), 0u);
        EXPECT_EQ(reader->entrySize(3), 0u);
    }

    // One byte below the size refuses and writes nothing; the exact size extracts.
    const int index = fromDisk.entryIndex("folder/data.bin");
    const QString out = file("out/data.bin");
    ASSERT_TRUE(QDir().mkpath(file("out")));
    EXPECT_FALSE(fromDisk.extractToFile(index, out, data.size() - 1));
    EXPECT_TRUE(filesIn(file("out")).isEmpty());
    EXPECT_TRUE(fromDisk.extractToFile(index, out, data.size()));
    EXPECT_EQ(readTestFile(out), data);
    EXPECT_TRUE(fromMemory.extractToFile("notes.txt", file("out/notes.txt"), notes.size()));
    EXPECT_EQ(readTestFile(file("out/notes.txt")), notes);
    EXPECT_FALSE(fromDisk.extractToFile("absent.txt", file("out/absent.txt"), 1 << 20));
    EXPECT_FALSE(QFileInfo::exists(file("out/absent.txt")));
}

TEST_F(ZipArchive, IsSameAsFileComparesEveryByte)
{
    QByteArray content = noise(25000); // several comparison chunks
    const QString archive = file("compare.zip");
    {
        ZipWriter writer(archive);
        writer.addData("entry.bin", content);
        writer.addData("empty.txt", QByteArray());
        ASSERT_TRUE(writer.close());
    }
    QByteArray lastByteOff = content;
    lastByteOff.back() = char(lastByteOff.back() ^ 1);
    writeTestFile(file("equal.bin"), content);
    writeTestFile(file("shorter.bin"), content.left(content.size() - 1));
    writeTestFile(file("last-byte.bin"), lastByteOff);
    writeTestFile(file("empty.txt"), QByteArray());
    ASSERT_TRUE(QDir().mkpath(file("folder.bin")));

    ZipReader reader(archive);
    const struct {
        const char* what;
        QString entry;
        QString local;
        bool same;
    } cases[] = {
        {"a missing file", "entry.bin", file("missing.bin"), false},
        {"a folder", "entry.bin", file("folder.bin"), false},
        {"a file of another size", "entry.bin", file("shorter.bin"), false},
        {"a file that differs in its last byte", "entry.bin", file("last-byte.bin"), false},
        {"an equal file", "entry.bin", file("equal.bin"), true},
        {"an empty entry and an empty file", "empty.txt", file("empty.txt"), true},
        {"an entry the archive lacks", "absent.bin", file("equal.bin"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader.isSameAsFile(c.entry, c.local), c.same) << c.what;
        if (const int index = reader.entryIndex(c.entry); index >= 0) {
            EXPECT_EQ(reader.isSameAsFile(index, c.local), c.same) << c.what << " by index";
        }
    }
}

TEST_F(ZipArchive, AnUnderstatedSizeStopsAtTheLimitAndLeavesNoFile)
{
    // Eight megabytes of zeros deflate to a few kilobytes; the directory is
    // then made to claim 100 bytes.
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    const QString honest = file("honest.zip");
    {
        ZipWriter writer(honest);
        writer.addData("zeros.bin", zeros);
        ASSERT_TRUE(writer.close());
    }
    const QString crafted = file("crafted.zip");
    writeTestFile(crafted, withClaimedSize(readTestFile(honest), 100));
    ASSERT_TRUE(QDir().mkpath(file("out")));

    ZipReader reader(crafted);
    ASSERT_TRUE(reader.isOpen());
    const int index = reader.entryIndex("zeros.bin");
    ASSERT_EQ(reader.entrySize(index), 100u) << "the directory's claim";
    EXPECT_FALSE(reader.extractToFile(index, file("out/zeros.bin"), 4096));
    EXPECT_TRUE(filesIn(file("out")).isEmpty()) << filesIn(file("out")).join(", ").toStdString();
    EXPECT_TRUE(reader.readEntry("zeros.bin", 4096).isEmpty());
    EXPECT_FALSE(reader.isSameAsFile(index, file("honest.zip")));

    EXPECT_EQ(reader.lastFault(), ZipReader::EntryFault::SizeDiffers);

    // The honest archive states its size, but its zeros inflate a thousand
    // times their packed size: refused unread. Up to the ratio's floor they read whole.
    ZipReader original(honest);
    EXPECT_EQ(original.entryFault(original.entryIndex("zeros.bin")), ZipReader::EntryFault::TooCompressed);
    EXPECT_TRUE(original.readEntry("zeros.bin", zeros.size()).isEmpty());
    const QByteArray floor(qsizetype(ZipReader::inflateRatioFloorBytes), '\0');
    const QString small = file("small.zip");
    {
        ZipWriter writer(small);
        writer.addData("zeros.bin", floor);
        ASSERT_TRUE(writer.close());
    }
    EXPECT_EQ(ZipReader(small).readEntry("zeros.bin", floor.size()), floor);
}

// An entry whose directory record points past the archive's data, into the
// directory itself, is never read: libzip would take whatever lies there.
TEST_F(ZipArchive, AnEntryOutsideTheArchivesDataIsNotRead)
{
    const QString honest = file("honest.zip");
    {
        ZipWriter writer(honest);
        writer.addData("a.txt", "first entry");
        writer.addData("b.txt", "second entry");
        ASSERT_TRUE(writer.close());
    }
    QByteArray archive = readTestFile(honest);
    const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // The first record's local header offset, made the directory's own.
    qToLittleEndian(quint32(central), archive.data() + central + 42);
    const QString crafted = file("crafted.zip");
    writeTestFile(crafted, archive);
    ZipReader reader(crafted);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.entryFault(reader.entryIndex("a.txt")), ZipReader::EntryFault::Overlapping);
    EXPECT_TRUE(reader.readEntry("a.txt", 1024).isEmpty());
    EXPECT_EQ(reader.readEntry("b.txt", 1024), "second entry");
}

TEST_F(ZipArchive, CloseReportsAVanishedFolderAndLeavesNoFile)
{
    const QString folder = file("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString archive = folder + "/bundle.qvzip";
    ZipWriter writer(archive);
    ASSERT_TRUE(writer.addData("manifest.json", "{}"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(filesIn(temp.path()).isEmpty()) << filesIn(temp.path()).join(", ").toStdString();
}

TEST_F(ZipArchive, AFullDiskKeepsTheOldArchiveByteForByte)
{
    const QString archive = file("bundle.qvzip");
    {
        ZipWriter writer(archive);
        writer.addData("manifest.json", "{\"version\": 1}");
        ASSERT_TRUE(writer.close());
    }
    const QByteArray old = readTestFile(archive);
    writeTestFile(file("old-copy.qvzip"), old);
    bool closed = true;
    {
        ZipWriter writer(archive);
        writer.addData("manifest.json", "{\"version\": 2}");
        writer.addData("noise.bin", noise(200 * 1024)); // does not deflate
        ScopedFileSizeLimit disk(64 * 1024);
        ASSERT_TRUE(disk.isActive());
        closed = writer.close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(filesIn(temp.path()), QStringList({"bundle.qvzip", "old-copy.qvzip"})) << "no temporary file is left";

    // An extraction that the disk cuts short leaves no file either.
    ZipReader reader(archive);
    bool extracted = true;
    {
        ScopedFileSizeLimit disk(8);
        extracted = reader.extractToFile("manifest.json", file("manifest.json"), 1024);
    }
    EXPECT_FALSE(extracted);
    EXPECT_FALSE(QFileInfo::exists(file("manifest.json")));
    if (const QString missing = debianToolMissing("cmp"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    EXPECT_EQ(runDebianTool("cmp", {archive, file("old-copy.qvzip")}).exitCode, 0);
}

TEST_F(ZipArchive, EntriesAreFoundByTheirWholeNameInAnyCase)
{
    const QString archive = file("vendor.qvvendor");
    {
        ZipWriter writer(archive);
        ASSERT_TRUE(writer.addData("vendor.json", "{}"));
        ASSERT_TRUE(writer.addData("devices/device.qvdev", "[]"));
        ASSERT_TRUE(writer.close());
    }
    ZipReader reader(archive);
    EXPECT_EQ(reader.readEntry("VENDOR.JSON", 100), "{}");
    EXPECT_EQ(reader.entryIndex("Vendor.Json"), reader.entryIndex("vendor.json"));
    // A whole name only: the file name without its folder is no entry.
    EXPECT_EQ(reader.entryIndex("device.qvdev"), -1);
    EXPECT_EQ(reader.entryIndex("DEVICES/DEVICE.QVDEV"), 1);
}

TEST_F(ZipArchive, ADiscardedArchiveLeavesTheTargetAsItWas)
{
    const QString archive = file("bundle.qvzip");
    writeTestFile(archive, "the bundle of last week");
    ZipWriter writer(archive);
    ASSERT_TRUE(writer.addData("settings.qvprefs", "{}"));
    writer.discard();
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.addData("late.json", "{}"));
    EXPECT_FALSE(writer.close());
    EXPECT_EQ(readTestFile(archive), "the bundle of last week");
    EXPECT_EQ(filesIn(temp.path()), QStringList{"bundle.qvzip"});
}

TEST_F(ZipArchive, AnArchiveThatDoesNotOpenIsNamedInTheLog)
{
    MessageCapture messages;
    const QString missing = file("missing.qvzip");
    ZipReader reader(missing);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.readEntry("CorvaneSoftware.json", 100).isEmpty());
    const QStringList lines = messages.messages();
    EXPECT_TRUE(lines.filter("zip file " + missing + " failed to open").size() == 1) << lines.join('\n').toStdString();
}
