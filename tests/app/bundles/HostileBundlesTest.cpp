// The archive layer against the hostile bundles: entries that are links or
// inflate past their limit are never read or written, names that leave
// their folder are not plain, bundles too large to be a bundle of ours are
// recognised before anything is listed, an archive whose directory is not its
// only one is not read, and extractions together write no more than the
// archive states for all its entries.
#include "app/bundles/HostileBundles.h"

#include "TestFiles.h"

#include "bundles/BundleDestinations.h"
#include "io/ZipReader.h"

#include "document/BundleManifest.h"

#include <QDir>
#include <QTemporaryDir>

namespace hostile_bundles_test {

QList<QJsonObject> manifestOf(const ZipReader& reader)
{
    const std::optional<BundleManifest> manifest =
        BundleManifest::fromJson(reader.readEntry(bundle::manifestEntryName, bundle::smallEntryLimit));
    return manifest ? manifest->entries : QList<QJsonObject>();
}

} // namespace hostile_bundles_test

// The bundles are written once for the suite (the script takes a second or
// two); each case extracts into a folder of its own.
class HostileBundlesArchive : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        bundles = writeHostileBundles(folder->filePath("bundles"));
    }
    static void TearDownTestSuite() { folder.reset(); }
    void SetUp() override
    {
        if (!bundles.missing.isEmpty())
            GTEST_SKIP() << bundles.missing.toStdString();
        ASSERT_TRUE(bundles.failure.isEmpty()) << bundles.failure.toStdString();
        ASSERT_TRUE(temp.isValid());
    }
    QString out() const { return temp.path(); }
    QStringList written() const { return QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    inline static std::unique_ptr<QTemporaryDir> folder;
    inline static HostileBundles bundles;
    QTemporaryDir temp;
};

TEST_F(HostileBundlesArchive, NamesThatLeaveTheFolderAreNotPlain)
{
    ZipReader reader(bundles.path("names.qvzip"));
    ASSERT_TRUE(reader.isOpen());
    const QList<QJsonObject> entries = hostile_bundles_test::manifestOf(reader);
    ASSERT_EQ(entries.size(), 10);
    QStringList plain;
    for (const QJsonObject& entry : entries) {
        const QString filename = entry.value("filename").toString();
        EXPECT_GE(reader.entryIndex(filename), 0) << filename.toStdString();
        if (isPlainFileName(filename) && isPlainFileName(entry.value("source").toString()))
            plain.append(filename);
    }
    EXPECT_EQ(plain, QStringList({"Steel.clb"})) << "only the good library keeps its name";
}

TEST_F(HostileBundlesArchive, ALinkEntryIsNeitherReadNorExtracted)
{
    ZipReader reader(bundles.path("link.qvzip"));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(reader.isRegularFile(QString("Linked.clb")));
    EXPECT_TRUE(reader.readEntry("Linked.clb", bundle::fileEntryLimit).isEmpty());
    EXPECT_FALSE(reader.extractToFile("Linked.clb", out() + "/Linked.clb", bundle::fileEntryLimit));
    EXPECT_TRUE(reader.extractToFile("Steel.clb", out() + "/Steel.clb", bundle::fileEntryLimit));
    EXPECT_EQ(written(), QStringList({"Steel.clb"}));
    EXPECT_FALSE(QFileInfo(out() + "/Steel.clb").isSymLink());
}

TEST_F(HostileBundlesArchive, AnEntryThatInflatesPastItsLimitLeavesNothing)
{
    ZipReader reader(bundles.path("bomb.qvzip"));
    ASSERT_TRUE(reader.isOpen());
    const int bomb = reader.entryIndex("Bomb.clb");
    ASSERT_GE(bomb, 0);
    EXPECT_EQ(reader.entrySize(bomb), 10u) << "the archive's claim";
    EXPECT_FALSE(reader.extractToFile(bomb, out() + "/Bomb.clb", bundle::fileEntryLimit));
    EXPECT_TRUE(reader.readEntry("Bomb.clb", bundle::smallEntryLimit).isEmpty());
    EXPECT_FALSE(reader.isSameAsFile(bomb, bundles.path("bomb.qvzip")));
    EXPECT_TRUE(written().isEmpty()) << written().join(", ").toStdString();
    EXPECT_TRUE(reader.extractToFile("Steel.clb", out() + "/Steel.clb", bundle::fileEntryLimit));
}

TEST_F(HostileBundlesArchive, TooManyEntriesOrManifestElementsAreRecognised)
{
    const ZipReader many(bundles.path("many.qvzip"));
    ASSERT_TRUE(many.isOpen());
    EXPECT_GT(many.entryCount(), bundle::maxArchiveEntries);
    const ZipReader longManifest(bundles.path("long-manifest.qvzip"));
    ASSERT_TRUE(longManifest.isOpen());
    EXPECT_LE(longManifest.entryCount(), bundle::maxArchiveEntries);
    EXPECT_GT(hostile_bundles_test::manifestOf(longManifest).size(), bundle::maxManifestEntries);
}

// Each check of the archive reader against the entry that trips it: what it
// says of the entry before a read (entryFault), and the fault a read and an
// extraction then give; a refused entry leaves no file, and the good library
// of each bundle still extracts.
TEST_F(HostileBundlesArchive, EachCheckOfTheReaderRefusesItsEntryAndWritesNothing)
{
    using Fault = ZipReader::EntryFault;
    const struct Case {
        const char* bundle;
        const char* entry;
        Fault before;
        Fault read;
    } cases[] = {
        {"overlap.qvzip", "ArtOne.qvart", Fault::Overlapping, Fault::Overlapping},
        {"overlap.qvzip", "ArtThree.qvart", Fault::Overlapping, Fault::Overlapping},
        {"inflates.qvzip", "Big.qvart", Fault::None, Fault::SizeDiffers},
        {"bomb.qvzip", "Bomb.clb", Fault::None, Fault::SizeDiffers},
        {"inflates.qvzip", "Zeros.bin", Fault::TooCompressed, Fault::TooCompressed},
        {"link.qvzip", "Linked.clb", Fault::NotRegularFile, Fault::NotRegularFile},
        {"link.qvzip", "Absent.clb", Fault::Missing, Fault::Missing},
        {"link.qvzip", "Steel.clb", Fault::None, Fault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bundle) + " " + c.entry);
        const ZipReader reader(bundles.path(c.bundle));
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.entryFault(reader.entryIndex(c.entry)), c.before);
        const QByteArray bytes = reader.readEntry(c.entry, bundle::artLibraryEntryLimit);
        EXPECT_EQ(reader.lastFault(), c.read);
        EXPECT_EQ(bytes.isEmpty(), c.read != Fault::None);
        const QString destination = out() + "/" + c.entry;
        EXPECT_EQ(reader.extractToFile(c.entry, destination, bundle::artLibraryEntryLimit), c.read == Fault::None);
        EXPECT_EQ(reader.lastFault(), c.read);
        EXPECT_EQ(QFileInfo::exists(destination), c.read == Fault::None);
        if (c.read != Fault::None) {
            EXPECT_FALSE(ZipReader::faultText(c.read).isEmpty());
        }
        QFile::remove(destination);
        EXPECT_TRUE(reader.extractToFile("Steel.clb", out() + "/Steel.clb", bundle::fileEntryLimit));
        EXPECT_EQ(reader.lastFault(), Fault::None);
        QFile::remove(out() + "/Steel.clb");
    }
    EXPECT_TRUE(written().isEmpty()) << written().join(", ").toStdString();

    // A read under a lower limit than the entry states is refused before it begins.
    const ZipReader link(bundles.path("link.qvzip"));
    EXPECT_TRUE(link.readEntry("Steel.clb", 10).isEmpty());
    EXPECT_EQ(link.lastFault(), Fault::TooLarge);
}

// An archive whose end records could name two directories (two end records;
// a zip64 record beside a plain one that names another directory): libzip
// reads one, a reader that takes the other would check entries that are not
// the ones extracted. No entry of it is read or extracted, the good library
// and the manifest included.
TEST_F(HostileBundlesArchive, AnArchiveWhoseEndRecordsDisagreeIsNotRead)
{
    for (const char* name : {"two-ends.qvzip", "zip64-decoy.qvzip"}) {
        SCOPED_TRACE(name);
        const ZipReader reader(bundles.path(name));
        ASSERT_TRUE(reader.isOpen());
        ASSERT_EQ(reader.entryCount(), 7);
        EXPECT_FALSE(reader.hasSingleDirectory());
        for (int index = 0; index < reader.entryCount(); ++index) {
            SCOPED_TRACE(reader.entryName(index).toStdString());
            EXPECT_EQ(reader.entryFault(index), ZipReader::EntryFault::UnclearDirectory);
            EXPECT_FALSE(reader.extractToFile(index, out() + "/" + QString::number(index), bundle::artLibraryEntryLimit));
            EXPECT_EQ(reader.lastFault(), ZipReader::EntryFault::UnclearDirectory);
        }
        EXPECT_TRUE(reader.readEntry(bundle::manifestEntryName, bundle::smallEntryLimit).isEmpty());
        EXPECT_TRUE(written().isEmpty()) << written().join(", ").toStdString();
    }
    const ZipReader plain(bundles.path("link.qvzip"));
    EXPECT_TRUE(plain.hasSingleDirectory());
}

// One entry named by many items: each extraction writes at most the entry's
// stated size, and all of them together at most what the archive states for
// all its entries; the first extraction is whole, every later one is refused
// before it writes. An entry padded to just within the inflation ratio is
// read like any other (the cap, not the ratio, holds it).
TEST_F(HostileBundlesArchive, ExtractionsTogetherWriteNoMoreThanTheArchiveStates)
{
    const struct {
        const char* bundle;
        const char* entry;
        int items;
    } cases[] = {{"named-many.qvzip", "Shared.clb", 50}, {"padded.qvzip", "Padded.clb", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        const ZipReader reader(bundles.path(c.bundle));
        ASSERT_TRUE(reader.isOpen());
        const int entry = reader.entryIndex(c.entry);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(reader.entryFault(entry), ZipReader::EntryFault::None);
        EXPECT_EQ(hostile_bundles_test::manifestOf(reader).size(), c.items + 1);
        QList<bool> extracted;
        for (int item = 0; item < c.items; ++item) {
            extracted.append(reader.extractToFile(entry, out() + QStringLiteral("/%1.clb").arg(item), bundle::fileEntryLimit));
            if (item > 0) {
                EXPECT_EQ(reader.lastFault(), ZipReader::EntryFault::PastArchiveTotal) << item;
            }
        }
        EXPECT_EQ(extracted.count(true), 1);
        EXPECT_TRUE(extracted.value(0));
        qint64 bytes = 0;
        for (const QString& file : written())
            bytes += QFileInfo(out() + "/" + file).size();
        EXPECT_EQ(written().size(), 1) << written().join(", ").toStdString();
        EXPECT_EQ(quint64(bytes), reader.entrySize(entry));
        EXPECT_LE(quint64(bytes), reader.totalSize());
        for (const QString& file : written())
            QFile::remove(out() + "/" + file);
        // A comparison reads, it writes nothing: it is not held by the cap.
        EXPECT_FALSE(reader.isSameAsFile(entry, bundles.path(c.bundle)));
    }
}
