// The kinds of a zip entry: only regular files are read, extracted or
// compared. A link's content is the name of its target and a folder has
// none; an archive may still declare either, so the reader judges each entry
// by its attributes (written here by Python's zipfile, as a hostile archive
// would carry them).
#include "DebianTool.h"
#include "TestFiles.h"

#include "io/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace entry_kinds_test {

// One entry per kind; create_system 3 is Unix (mode in the high 16 bits),
// 0 is MS-DOS (attribute bits only).
const char* const kindsScript = R"(
import sys, zipfile
def entry(name, system, attributes, data):
    info = zipfile.ZipInfo(name)
    info.create_system = system
    info.external_attr = attributes
    archive.writestr(info, data)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    entry("regular.clb", 3, 0o100644 << 16, b"library")
    entry("modeless.clb", 3, 0, b"no mode at all")
    entry("dos.clb", 0, 0x20, b"archive bit")
    entry("link.clb", 3, 0o120777 << 16, b"/etc/passwd")
    entry("folder/", 3, (0o40755 << 16) | 0x10, b"")
    entry("folder.clb", 3, 0o40755 << 16, b"")
    entry("dosfolder", 0, 0x10, b"")
    entry("fifo.clb", 3, 0o10644 << 16, b"pipe")
    entry("device.clb", 3, 0o20644 << 16, b"char")
)";

} // namespace entry_kinds_test

// The archive of every kind, "kinds.qvzip" in the temporary folder.
class ZipEntryKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = debianToolMissing("python3"); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(temp.isValid());
        const DebianToolRun python = runDebianTool("python3", {"-c", entry_kinds_test::kindsScript, archive});
        ASSERT_EQ(python.exitCode, 0) << python.errors.toStdString();
    }

    QTemporaryDir temp;
    const QString archive = temp.filePath("kinds.qvzip");
};

TEST_F(ZipEntryKinds, OnlyRegularFilesAreReadExtractedOrCompared)
{
    const QString out = temp.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    // What a link's entry holds, as a local file: still no match.
    writeTestFile(temp.filePath("passwd"), "/etc/passwd");

    ZipReader reader(archive);
    ASSERT_TRUE(reader.isOpen());
    const struct {
        const char* name;
        QByteArray content; // empty: not a regular file
    } cases[] = {
        {"regular.clb", "library"},     {"modeless.clb", "no mode at all"}, {"dos.clb", "archive bit"},
        {"link.clb", ""},               {"folder/", ""},                    {"folder.clb", ""},
        {"dosfolder", ""},              {"fifo.clb", ""},                   {"device.clb", ""},
    };
    for (const auto& c : cases) {
        const bool regular = !c.content.isEmpty();
        const int index = reader.entryIndex(c.name);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(reader.isRegularFile(index), regular) << c.name;
        EXPECT_EQ(reader.isRegularFile(QString(c.name)), regular) << c.name;
        EXPECT_EQ(reader.readEntry(c.name, 1 << 20), c.content) << c.name;
        const QString destination = out + "/" + QString(c.name).remove(u'/');
        EXPECT_EQ(reader.extractToFile(index, destination, 1 << 20), regular) << c.name;
        EXPECT_EQ(QFileInfo::exists(destination), regular) << c.name;
        if (regular) {
            EXPECT_EQ(readTestFile(destination), c.content) << c.name;
            EXPECT_TRUE(reader.isSameAsFile(index, destination)) << c.name;
        }
    }
    EXPECT_FALSE(reader.isSameAsFile("link.clb", temp.filePath("passwd")));
    EXPECT_FALSE(reader.isRegularFile(-1));
    EXPECT_FALSE(reader.isRegularFile(reader.entryCount()));
    EXPECT_FALSE(reader.isRegularFile(QString("absent.clb")));
}

TEST_F(ZipEntryKinds, AnExtractionReplacesALinkAtItsDestination)
{
    const QString outside = temp.filePath("outside.txt");
    writeTestFile(outside, "the user's own");
    ASSERT_TRUE(QDir().mkpath(temp.filePath("out")));
    const QString destination = temp.filePath("out/Steel.clb");
    ASSERT_TRUE(QFile::link(outside, destination));

    ZipReader reader(archive);
    ASSERT_TRUE(reader.extractToFile("regular.clb", destination, 1 << 20));
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(readTestFile(destination), "library");
    EXPECT_EQ(readTestFile(outside), "the user's own");

    // A refused extraction leaves what was there.
    EXPECT_FALSE(reader.extractToFile("regular.clb", destination, 3));
    EXPECT_EQ(readTestFile(destination), "library");
    EXPECT_EQ(QDir(temp.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"Steel.clb"}));
}
