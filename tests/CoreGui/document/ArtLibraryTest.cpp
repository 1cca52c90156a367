#include "document/ArtLibrary.h"

#include "document/ArtGraphicContent.h"
#include "document/ProjectDocument.h"
#include "shapes/RectShape.h"

#include "DeflatedZeros.h"
#include "MessageCapture.h"
#include "ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

struct Graphic {
    QString name;
    QByteArray preview;
    QByteArray xml;
    float width = 10;
    float height = 5;
    QByteArray packed{}; // the stored shapes data as it stands; qCompress(xml) when empty
};

// One index record as the file format lays it out.
void writeRecord(QDataStream& out, const QString& name, qint32 previewOffset, qint32 previewSize,
                 qint32 dataOffset, qint32 dataSize, double width = 1, double height = 1)
{
    for (int k = 0; k < 52; ++k)
        out << quint16(k < name.size() ? name[k].unicode() : 0);
    out << previewOffset << previewSize << dataOffset << dataSize << width << height;
}

// A library file written straight from the format description: header, the
// blobs of each graphic in the given order, then the index.
QByteArray buildLibrary(const QList<Graphic>& graphics)
{
    QByteArray blobs;
    QByteArray index;
    QDataStream indexOut(&index, QIODevice::WriteOnly);
    for (const Graphic& g : graphics) {
        const QByteArray data = g.packed.isEmpty() ? qCompress(g.xml) : g.packed;
        const qint32 previewOffset = qint32(8 + blobs.size());
        blobs += g.preview + data;
        writeRecord(indexOut, g.name, previewOffset, qint32(g.preview.size()), previewOffset + qint32(g.preview.size()),
                    qint32(data.size()), g.width, g.height);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out << qint32(8 + blobs.size()) << qint32(graphics.size());
    return file + blobs + index;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList names(const ArtLibrary& library)
{
    QStringList out;
    for (const ArtLibraryEntry& e : library.entries)
        out << e.name;
    return out;
}

const QList<Graphic> sample = {
    {"apple", "PNG-apple", "<Shapes>apple</Shapes>", 12.5f, 4},
    {"Banana", "PNG-banana-longer", "<Shapes>banana banana banana</Shapes>", 3, 7.25f},
    {"Part2", "", "<Shapes/>", 1, 1},
    {"Part10", "P10", "<Shapes>ten</Shapes>", 100, 50},
};

class ArtLibraryTest : public ::testing::Test
{
protected:
    void TearDown() override { clearArtLibraries(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ArtLibraryTest, NewEmptyLibraryIsEightByteHeader)
{
    ArtLibrary library;
    ASSERT_TRUE(library.saveAs(file("New.qvart")));
    EXPECT_EQ(library.name, "New");
    EXPECT_EQ(readFile(file("New.qvart")), QByteArray::fromHex("0000000800000000"));

    ArtLibrary loaded;
    ASSERT_TRUE(loaded.load(file("New.qvart")));
    EXPECT_TRUE(loaded.entries.isEmpty());
    EXPECT_TRUE(loaded.isWritable());
}

TEST_F(ArtLibraryTest, RewriteRoundTripsByteForByteAndReadsEntries)
{
    const QByteArray original = buildLibrary(sample);
    writeFile(file("Parts.qvart"), original);
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Parts.qvart")));
    ASSERT_EQ(names(library), (QStringList{"apple", "Banana", "Part2", "Part10"}));
    EXPECT_EQ(library.entries[0].width, 12.5f);
    EXPECT_EQ(library.entries[1].height, 7.25f);

    ASSERT_TRUE(library.rewrite());
    EXPECT_EQ(readFile(file("Parts.qvart")), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Parts.qvart"}); // no temporary left

    for (int k = 0; k < sample.size(); ++k) {
        QByteArray xml, compressed, preview;
        ASSERT_TRUE(library.readEntryData(k, true, xml));
        EXPECT_EQ(xml, sample[k].xml);
        ASSERT_TRUE(library.readEntryData(k, false, compressed));
        EXPECT_EQ(compressed, qCompress(sample[k].xml));
        ASSERT_TRUE(library.readEntryPreview(k, preview));
        EXPECT_EQ(preview, sample[k].preview);
    }
    QByteArray out;
    EXPECT_FALSE(library.readEntryData(4, false, out));
    EXPECT_FALSE(library.readEntryPreview(-1, out));
}

TEST_F(ArtLibraryTest, KeepsNaturalOrderAndDropsDuplicateNames)
{
    QList<Graphic> shuffled = {{"Part10", "a", "x"}, {"Gear", "b", "y"}, {"Part2", "c", "z"},
                               {"gear", "d", "w"}, {"apple", "e", "v"}};
    writeFile(file("Mixed.qvart"), buildLibrary(shuffled));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Mixed.qvart")));
    EXPECT_EQ(names(library), (QStringList{"apple", "Gear", "Part2", "Part10"}));
    EXPECT_EQ(library.findEntryIndex("GEAR"), 1);
    EXPECT_EQ(library.findEntryIndex("b"), ~1);   // between apple and Gear
    EXPECT_EQ(library.findEntryIndex("Part9"), ~3);
    EXPECT_EQ(library.findEntryIndex("zzz"), ~4);

    // After a rewrite the blobs follow each other from offset 8 in name order
    // and the index follows the last blob.
    ASSERT_TRUE(library.rewrite());
    qint64 pos = 8;
    for (const ArtLibraryEntry& e : library.entries) {
        EXPECT_EQ(e.previewOffset, pos);
        EXPECT_EQ(e.dataOffset, pos + e.previewSize);
        pos += e.previewSize + e.dataSize;
    }
    const QByteArray bytes = readFile(file("Mixed.qvart"));
    EXPECT_EQ(qFromBigEndian<qint32>(bytes.constData()), pos);
    EXPECT_EQ(bytes.size(), pos + 4 * 136);
}

TEST_F(ArtLibraryTest, DamagedFilesFailCleanly)
{
    const QByteArray good = buildLibrary(sample);
    auto withRecord = [](qint32 po, qint32 ps, qint32 dOff, qint32 ds) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(8 + 16) << qint32(1);
        out.writeRawData("0123456789abcdef", 16);
        writeRecord(out, "x", po, ps, dOff, ds);
        return bytes;
    };
    auto header = [](qint32 indexOffset, qint32 count) {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << indexOffset << count;
        return bytes;
    };
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"short header", QByteArray::fromHex("000000")},
        {"entry count beyond the file", header(8, 1000000)},
        {"negative entry count", header(8, -1)},
        {"index offset inside the header", header(4, 0)},
        {"index offset past the end", header(1 << 30, 0)},
        {"index cut short", good.left(good.size() - 10)},
        {"data past the end", withRecord(8, 8, 16, 1000)},
        {"data running into the index", withRecord(8, 8, 16, 100)},
        {"negative preview size", withRecord(8, -8, 16, 8)},
        {"offset overflowing", withRecord(8, 8, 0x7fffffff, 0x7fffffff)},
        {"blob inside the header", withRecord(0, 8, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file("Bad.qvart"), c.bytes);
        ArtLibrary library;
        library.entries.append({"stale"});
        EXPECT_FALSE(library.load(file("Bad.qvart")));
        EXPECT_TRUE(library.entries.isEmpty());
    }
    ArtLibrary missing;
    EXPECT_FALSE(missing.load(file("none.qvart")));
    EXPECT_FALSE(loadArtLibrary(file("Bad.qvart")));
    EXPECT_EQ(artLibraryCount(), 0);
}

TEST_F(ArtLibraryTest, ReadsCheckTheFileAsItIsNow)
{
    QList<Graphic> one = {{"only", "preview-bytes", QByteArray(4000, 'x')}};
    writeFile(file("One.qvart"), buildLibrary(one));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("One.qvart")));

    // A stored length that no deflate stream of this size can produce.
    QByteArray lying = buildLibrary(one);
    qToBigEndian<quint32>(0xfffffff0u, lying.data() + 8 + library.entries[0].previewSize);
    writeFile(file("One.qvart"), lying);
    QByteArray out;
    EXPECT_FALSE(library.readEntryData(0, true, out));
    EXPECT_TRUE(library.readEntryData(0, false, out));

    // Another program cut the file short after it was loaded.
    writeFile(file("One.qvart"), buildLibrary(one).left(20));
    EXPECT_FALSE(library.readEntryData(0, false, out));
    EXPECT_FALSE(library.readEntryPreview(0, out));
}

// 2 MB of shapes data that inflate to 2 GiB: refused with a warning whether
// the stored size tells the truth (above the entry limit) or claims 1 KiB
// (stopped there), without the memory for either.
TEST_F(ArtLibraryTest, AnEntryInflatingPastItsLimitIsRefused)
{
    const qint64 twoGiB = qint64(2) << 30;
    const QByteArray bomb = deflatedZeros(twoGiB);
    ASSERT_LT(bomb.size(), 3 << 20);
    const QList<Graphic> graphics = {
        {"honest", "png", {}, 1, 1, withSizePrefix(quint32(twoGiB), bomb)},
        {"lying", "png", {}, 1, 1, withSizePrefix(1024, bomb)},
        {"plain", "png", "<Shapes>kept</Shapes>"},
    };
    writeFile(file("Bomb.qvart"), buildLibrary(graphics));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Bomb.qvart")));

    const qint64 peakBefore = peakResidentBytes();
    const struct {
        const char* name;
        const char* reason;
    } refusals[] = {{"honest", "more than the limit of 536870912"}, {"lying", "more than the 1024 bytes it states"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        MessageCapture warnings;
        QByteArray out = "stale";
        EXPECT_FALSE(library.readEntryData(library.findEntryIndex(r.name), true, out));
        EXPECT_EQ(out, "stale");
        ASSERT_EQ(warnings.messages().size(), 1);
        EXPECT_TRUE(warnings.messages()[0].contains(QStringLiteral("\"%1\"").arg(r.name)));
        EXPECT_TRUE(warnings.messages()[0].contains(QLatin1String(r.reason))) << warnings.messages()[0].toStdString();
        // The stored bytes stay readable as they are.
        EXPECT_TRUE(library.readEntryData(library.findEntryIndex(r.name), false, out));
        EXPECT_EQ(out.size(), bomb.size() + 4);
    }
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);

    QByteArray xml;
    ASSERT_TRUE(library.readEntryData(library.findEntryIndex("plain"), true, xml));
    EXPECT_EQ(xml, "<Shapes>kept</Shapes>");
}

TEST_F(ArtLibraryTest, AddRemoveAndDropTakeEffectAtRewrite)
{
    writeFile(file("Lib.qvart"), buildLibrary(sample));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Lib.qvart")));

    EXPECT_FALSE(library.addEntry({"png", "", 1, 1}, "empty"));            // nothing to store
    EXPECT_FALSE(library.addEntry({"png", "<S/>", 1, 1}, "APPLE"));        // taken
    EXPECT_FALSE(library.addEntry({"png", "<S/>", 1, 1}, QString()));
    ASSERT_TRUE(library.addEntry({"png-new", "<Shapes>new</Shapes>", 2, 3}, "Part3"));
    ASSERT_TRUE(library.addEntry({"png-tmp", "<Shapes>tmp</Shapes>", 2, 3}, "temp"));
    EXPECT_EQ(library.modified, 1);
    EXPECT_EQ(names(library), (QStringList{"apple", "Banana", "Part2", "Part3", "Part10", "temp"}));

    ASSERT_TRUE(library.removeEntry(library.findEntryIndex("temp")));     // an addition not yet written
    ASSERT_TRUE(library.removeEntry(library.findEntryIndex("Banana")));
    EXPECT_FALSE(library.removeEntry(42));
    library.dropNames.insert("Part2");
    ASSERT_TRUE(library.rewrite());
    EXPECT_EQ(library.modified, 0);
    EXPECT_TRUE(library.pending.isEmpty());
    EXPECT_TRUE(library.dropNames.isEmpty());

    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Lib.qvart")));
    EXPECT_EQ(names(reread), (QStringList{"apple", "Part3", "Part10"}));
    const QList<QByteArray> xml = {"<Shapes>apple</Shapes>", "<Shapes>new</Shapes>", "<Shapes>ten</Shapes>"};
    for (int k = 0; k < xml.size(); ++k) {
        QByteArray out;
        ASSERT_TRUE(reread.readEntryData(k, true, out));
        EXPECT_EQ(out, xml[k]);
    }
    EXPECT_EQ(reread.entries[1].width, 2.0f);
}

TEST_F(ArtLibraryTest, NamesAreStoredAsTheIndexHoldsThem)
{
    ArtLibrary library;
    ASSERT_TRUE(library.saveAs(file("Names.qvart")));
    const QString exact(52, u'e');
    const QString longName = QString(52, u'L') + "-first";
    ASSERT_TRUE(library.addEntry({"p", "<S/>", 1, 1}, exact));
    ASSERT_TRUE(library.addEntry({"p", "<S/>", 1, 1}, longName));
    EXPECT_EQ(library.entries[library.findEntryIndex(QString(52, u'L'))].name, QString(52, u'L'));
    // Differs only beyond the stored length: would collide in the file.
    EXPECT_FALSE(library.addEntry({"p", "<S/>", 1, 1}, QString(52, u'L') + "-second"));
    // Half a surrogate pair is not stored.
    const QString emoji = QString(51, u's') + QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(ArtLibrary::storedName(emoji), QString(51, u's'));
    ASSERT_TRUE(library.rewrite());

    const QByteArray bytes = readFile(file("Names.qvart"));
    const qint32 indexOffset = qFromBigEndian<qint32>(bytes.constData());
    const QByteArray firstName = bytes.mid(indexOffset, 104);
    EXPECT_EQ(firstName.count('\0'), 52);          // 52 units, no terminating zero unit
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Names.qvart")));
    EXPECT_EQ(names(reread), (QStringList{exact, QString(52, u'L')}));
}

TEST_F(ArtLibraryTest, FailedRewriteChangesNothing)
{
    writeFile(file("Lib.qvart"), buildLibrary(sample));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Lib.qvart")));
    ASSERT_TRUE(library.addEntry({"png", "<Shapes>n</Shapes>", 1, 1}, "new"));
    const QList<ArtLibraryEntry> before = library.entries;

    // The file lost its blobs behind the library's back: copying must fail.
    const QByteArray truncated = buildLibrary(sample).left(30);
    writeFile(file("Lib.qvart"), truncated);
    EXPECT_FALSE(library.rewrite());
    EXPECT_EQ(readFile(file("Lib.qvart")), truncated);
    EXPECT_EQ(library.entries.size(), before.size());
    EXPECT_EQ(library.pending.size(), 1);
    EXPECT_EQ(library.modified, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lib.qvart"});
}

TEST_F(ArtLibraryTest, GlobalListSortedByNameOnePerPath)
{
    QDir(dir.path()).mkdir("sub");
    writeFile(file("Zoo10.qvart"), buildLibrary({}));
    writeFile(file("zoo9.qvart"), buildLibrary({}));
    writeFile(file("sub/Alpha.qvart"), buildLibrary(sample));
    ASSERT_TRUE(loadArtLibrary(file("Zoo10.qvart")));
    ASSERT_TRUE(loadArtLibrary(file("sub/Alpha.qvart")));
    ASSERT_TRUE(loadArtLibrary(file("zoo9.qvart")));
    EXPECT_FALSE(loadArtLibrary(file("zoo9.qvart")));
    ASSERT_EQ(artLibraryCount(), 3);
    EXPECT_EQ(artLibraryAt(0)->name, "Alpha");
    EXPECT_EQ(artLibraryAt(1)->name, "zoo9");
    EXPECT_EQ(artLibraryAt(2)->name, "Zoo10");
    EXPECT_EQ(artLibraryAt(3), nullptr);
    EXPECT_EQ(artLibraryAt(2)->listIndex(), 2);
    EXPECT_EQ(findArtLibraryIndex(file("ZOO9.qvart")), -1); // paths compare exactly
    EXPECT_EQ(findArtLibraryByPath(file("elsewhere/Alpha.qvart")), artLibraryAt(0));
    EXPECT_EQ(findArtLibraryByPath(file("Beta.qvart")), nullptr);

    auto duplicate = std::make_unique<ArtLibrary>();
    duplicate->path = file("zoo9.qvart");
    EXPECT_FALSE(insertArtLibrarySorted(duplicate));
    EXPECT_NE(duplicate, nullptr);

    EXPECT_FALSE(reloadChangedArtLibraries());
    writeFile(file("zoo9.qvart"), buildLibrary(sample));
    QFile touched(file("zoo9.qvart"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(artLibraryAt(1)->fileTime.addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_TRUE(reloadChangedArtLibraries());
    EXPECT_EQ(artLibraryAt(1)->entries.size(), sample.size());
}

TEST_F(ArtLibraryTest, UnloadDropsOneLibraryByPathOrByName)
{
    QDir(dir.path()).mkdir("sub");
    for (const char* name : {"Zoo10.qvart", "zoo9.qvart", "sub/Alpha.qvart", "Mid.qvart"})
        writeFile(file(name), buildLibrary(sample));
    for (const char* name : {"Zoo10.qvart", "zoo9.qvart", "sub/Alpha.qvart", "Mid.qvart"})
        ASSERT_TRUE(loadArtLibrary(file(name)));
    auto loadedNames = [] {
        QStringList out;
        for (int k = 0; k < artLibraryCount(); ++k)
            out << artLibraryAt(k)->name;
        return out;
    };
    ASSERT_EQ(loadedNames(), (QStringList{"Alpha", "Mid", "zoo9", "Zoo10"}));

    EXPECT_FALSE(unloadArtLibrary(file("Beta.qvart")));
    EXPECT_EQ(loadedNames(), (QStringList{"Alpha", "Mid", "zoo9", "Zoo10"})) << "an unknown path changes nothing";
    // A library of the same name from another folder is the one unloaded.
    EXPECT_TRUE(unloadArtLibrary(file("elsewhere/Alpha.qvart")));
    EXPECT_EQ(loadedNames(), (QStringList{"Mid", "zoo9", "Zoo10"}));

    // Unsaved additions go with it; the file stays as it was.
    const QByteArray before = readFile(file("zoo9.qvart"));
    ASSERT_TRUE(findArtLibraryByPath(file("zoo9.qvart"))->addEntry({"png", "<Shapes>x</Shapes>", 1, 1}, "unsaved"));
    EXPECT_TRUE(unloadArtLibrary(file("zoo9.qvart")));
    EXPECT_EQ(loadedNames(), (QStringList{"Mid", "Zoo10"}));
    EXPECT_EQ(readFile(file("zoo9.qvart")), before);
    EXPECT_FALSE(unloadArtLibrary(file("zoo9.qvart")));
}

TEST_F(ArtLibraryTest, PendingSizeCountsEntriesDropNamesAndBothBlocks)
{
    ArtLibrary library;
    ASSERT_TRUE(library.saveAs(file("Lib.qvart")));
    EXPECT_EQ(library.pendingSize(), 0);

    const QByteArray preview(300, 'p'), xml = QByteArray(5000, 'x') + "<Shapes/>";
    ASSERT_TRUE(library.addEntry({preview, xml, 1, 1}, "one"));
    ASSERT_TRUE(library.addEntry({"tiny", "<Shapes>two</Shapes>", 1, 1}, "two"));
    const qint64 blocks = preview.size() + qCompress(xml).size() + 4 + qCompress("<Shapes>two</Shapes>").size();
    EXPECT_EQ(library.pendingSize(), 2 + blocks);
    library.dropNames = {"old", "older"};
    EXPECT_EQ(library.pendingSize(), 2 + 2 + blocks);
    ASSERT_TRUE(library.rewrite());
    EXPECT_EQ(library.pendingSize(), 0) << "everything is on disk";
}

namespace {

// Names for a long index: case variants that compare equal, numbers that
// differ only in leading zeros, and exact repeats, in a scrambled order.
QString scrambledName(quint32& state)
{
    static const char* const stems[] = {"gear", "Gear", "GEAR", "part", "Part", "plate-", "a", "A", "z"};
    static const char* const numbers[] = {"", "1", "01", "2", "9", "10", "010", "100"};
    static const char* const tails[] = {"", "b", "B", " x2"};
    auto next = [&state](quint32 n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    const char* stem = stems[next(std::size(stems))];
    const char* number = numbers[next(std::size(numbers))];
    return QLatin1StringView(stem) + QLatin1StringView(number) + QLatin1StringView(tails[next(std::size(tails))]);
}

} // namespace

// The index of a library made elsewhere can come in any order: its entries
// are kept in natural name order, and of names that compare equal the first
// in the file is kept with its own record. The expected entries (input
// position and name) are those the one-at-a-time sorted insertion gave.
TEST_F(ArtLibraryTest, ScrambledIndexLoadsInNaturalOrderFirstOfEachNameKept)
{
    QList<Graphic> graphics;
    quint32 state = 2024;
    for (int k = 0; k < 300; ++k)
        graphics.append({scrambledName(state), "P" + QByteArray::number(k), "<S>" + QByteArray::number(k) + "</S>",
                         float(k), 1});
    writeFile(file("Scrambled.qvart"), buildLibrary(graphics));
    struct Kept {
        int position;
        const char* name;
    };
    const Kept expected[] = {
        {123, "a"}, {48, "A01"}, {251, "A01b"}, {24, "A1"}, {69, "a1 x2"}, {4, "a1B"}, {23, "a2 x2"},
        {90, "A2B"}, {52, "A9 x2"}, {14, "a9b"}, {133, "a010"}, {62, "A010 x2"}, {22, "a010b"}, {10, "a10"},
        {180, "a10 x2"}, {1, "a10B"}, {76, "a100"}, {59, "a100 x2"}, {81, "A100b"}, {12, "aB"}, {56, "Gear"},
        {98, "gear x2"}, {42, "gear01"}, {291, "Gear01 x2"}, {78, "Gear01b"}, {183, "Gear1"}, {82, "Gear1 x2"},
        {44, "Gear1B"}, {15, "Gear2"}, {63, "Gear2 x2"}, {99, "gear2b"}, {7, "gear9"}, {54, "gear9 x2"},
        {30, "gear9B"}, {128, "GEAR010"}, {91, "Gear010 x2"}, {18, "GEAR010B"}, {55, "gear10"},
        {17, "Gear10 x2"}, {74, "GEAR10b"}, {93, "GEAR100"}, {88, "GEAR100 x2"}, {5, "Gear100b"}, {3, "Gearb"},
        {199, "part"}, {83, "part x2"}, {34, "part01"}, {51, "part01 x2"}, {147, "Part1"}, {182, "Part1B"},
        {85, "part2"}, {25, "part2 x2"}, {235, "Part2b"}, {53, "Part9"}, {9, "part9b"}, {127, "part010"},
        {212, "part010 x2"}, {43, "Part010b"}, {265, "Part10"}, {259, "part10 x2"}, {27, "part10b"},
        {66, "part100"}, {28, "Part100 x2"}, {122, "Part100B"}, {95, "PartB"}, {0, "plate-"},
        {241, "plate-01"}, {108, "plate-01B"}, {73, "plate-1 x2"}, {2, "plate-1b"}, {26, "plate-2"},
        {272, "plate-2 x2"}, {168, "plate-2b"}, {151, "plate-9 x2"}, {102, "plate-9b"}, {162, "plate-010"},
        {72, "plate-010B"}, {130, "plate-10"}, {8, "plate-10 x2"}, {87, "plate-10b"}, {256, "plate-100"},
        {33, "plate-B"}, {6, "z01"}, {71, "z01 x2"}, {177, "z01B"}, {253, "z1"}, {234, "z1 x2"}, {29, "z1b"},
        {40, "z9"}, {159, "z9 x2"}, {65, "z9B"}, {255, "z010 x2"}, {213, "z10"}, {227, "z10 x2"}, {16, "z10B"},
        {50, "z100"}, {46, "z100 x2"}, {157, "z100B"}
    };
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Scrambled.qvart")));
    ASSERT_EQ(library.entries.size(), std::size(expected));
    for (int k = 0; k < library.entries.size(); ++k) {
        const ArtLibraryEntry& entry = library.entries[k];
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_EQ(entry.name, QLatin1StringView(expected[k].name));
        EXPECT_EQ(entry.width, float(expected[k].position)); // the record of that position, whole
        QByteArray preview, xml;
        ASSERT_TRUE(library.readEntryPreview(k, preview));
        EXPECT_EQ(preview, "P" + QByteArray::number(expected[k].position));
        ASSERT_TRUE(library.readEntryData(k, true, xml));
        EXPECT_EQ(xml, "<S>" + QByteArray::number(expected[k].position) + "</S>");
        EXPECT_EQ(library.findEntryIndex(entry.name.toUpper()), k);
    }
}

TEST_F(ArtLibraryTest, CopyEntryFromCarriesStoredBytesAndSettlesTakenNames)
{
    writeFile(file("Source.qvart"), buildLibrary(sample));
    writeFile(file("Target.qvart"), buildLibrary({{"Banana", "old-png", "<Shapes>old</Shapes>", 1, 1}}));
    ArtLibrary source, target;
    ASSERT_TRUE(source.load(file("Source.qvart")));
    ASSERT_TRUE(target.load(file("Target.qvart")));
    const QByteArray targetBefore = readFile(file("Target.qvart"));
    auto xmlOf = [](const ArtLibrary& library, const QString& name) {
        QByteArray out;
        return library.readEntryData(library.findEntryIndex(name), true, out) ? out : QByteArray("<unreadable>");
    };
    QStringList asked;
    auto answer = [&](ArtNameChoice choice, const QString& rename = {}) {
        return [&asked, choice, rename](QString& name) {
            asked << name;
            if (!rename.isEmpty())
                name = rename;
            return choice;
        };
    };

    EXPECT_FALSE(target.copyEntryFrom(source, 99, answer(ArtNameChoice::Add)));
    EXPECT_FALSE(target.copyEntryFrom(source, source.findEntryIndex("Banana"), {})) << "a taken name needs an answer";
    EXPECT_FALSE(target.copyEntryFrom(source, source.findEntryIndex("Banana"), answer(ArtNameChoice::Skip)));
    EXPECT_EQ(readFile(file("Target.qvart")), targetBefore);

    // A free name is copied without a question, bytes as stored, size kept.
    ASSERT_TRUE(target.copyEntryFrom(source, source.findEntryIndex("apple"), answer(ArtNameChoice::Skip)));
    EXPECT_EQ(asked.size(), 1) << "no question for a free name";
    ASSERT_TRUE(target.copyEntryFrom(source, source.findEntryIndex("Banana"), answer(ArtNameChoice::Add, "Banana2")));
    ASSERT_TRUE(target.copyEntryFrom(source, source.findEntryIndex("Banana"), answer(ArtNameChoice::Replace)));
    EXPECT_EQ(asked, (QStringList{"Banana", "Banana", "Banana"}));

    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Target.qvart")));
    EXPECT_EQ(names(reread), (QStringList{"apple", "Banana", "Banana2"}));
    EXPECT_EQ(xmlOf(reread, "Banana"), "<Shapes>banana banana banana</Shapes>");
    EXPECT_EQ(xmlOf(reread, "Banana2"), "<Shapes>banana banana banana</Shapes>");
    QByteArray preview;
    ASSERT_TRUE(reread.readEntryPreview(reread.findEntryIndex("apple"), preview));
    EXPECT_EQ(preview, "PNG-apple");
    EXPECT_EQ(reread.entries[reread.findEntryIndex("apple")].width, 12.5f);
    EXPECT_TRUE(source.pending.isEmpty());
    EXPECT_EQ(readFile(file("Source.qvart")), buildLibrary(sample));
}

TEST_F(ArtLibraryTest, CopyEntryFromAnswersTheWriteAndKeepsTheCopyForTheNextOne)
{
    writeFile(file("Source.qvart"), buildLibrary(sample));
    ArtLibrary source, target;
    ASSERT_TRUE(source.load(file("Source.qvart")));
    ASSERT_TRUE(target.saveAs(file("Target.qvart")));
    {
        // A full disk: the new file cannot grow past the old one's 8 bytes.
        ScopedFileSizeLimit full(8);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(target.copyEntryFrom(source, source.findEntryIndex("Part10"), {}));
    }
    EXPECT_EQ(readFile(file("Target.qvart")), QByteArray::fromHex("0000000800000000"));
    EXPECT_EQ(names(target), QStringList{"Part10"}) << "kept in memory for the next write";
    ASSERT_TRUE(target.rewrite());
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Target.qvart")));
    QByteArray xml;
    ASSERT_TRUE(reread.readEntryData(0, true, xml));
    EXPECT_EQ(xml, "<Shapes>ten</Shapes>");
}

TEST_F(ArtLibraryTest, RenameKeepsOrderAndPendingBytesPaired)
{
    writeFile(file("Lib.qvart"), buildLibrary(sample));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Lib.qvart")));
    ASSERT_TRUE(library.addEntry({"png-logo", "<Shapes>logo</Shapes>", 1, 1}, "Logo"));
    int at = -1;
    // Letter case only: the same place.
    const int logo = library.findEntryIndex("Logo");
    ASSERT_TRUE(library.renameEntry(logo, "LOGO", &at));
    EXPECT_EQ(at, logo);
    EXPECT_EQ(library.entries[logo].name, "LOGO");
    // Another graphic's name, in any case, is refused.
    EXPECT_FALSE(library.renameEntry(library.findEntryIndex("LOGO"), "BANANA", &at));
    EXPECT_FALSE(library.renameEntry(library.findEntryIndex("LOGO"), QString(), &at));
    EXPECT_FALSE(library.renameEntry(42, "free", &at));
    // A new place in natural order, for a written and a pending entry.
    ASSERT_TRUE(library.renameEntry(library.findEntryIndex("apple"), "Part11", &at));
    EXPECT_EQ(at, 4);
    ASSERT_TRUE(library.renameEntry(library.findEntryIndex("LOGO"), "Part1", &at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(names(library), (QStringList{"Banana", "Part1", "Part2", "Part10", "Part11"}));
    ASSERT_TRUE(library.rewrite());

    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Lib.qvart")));
    EXPECT_EQ(names(reread), names(library));
    const QList<std::pair<QString, QByteArray>> expected = {
        {"Part1", "<Shapes>logo</Shapes>"}, {"Part11", "<Shapes>apple</Shapes>"}, {"Banana", "<Shapes>banana banana banana</Shapes>"}};
    for (const auto& [name, xml] : expected) {
        QByteArray out;
        ASSERT_TRUE(reread.readEntryData(reread.findEntryIndex(name), true, out)) << name.toStdString();
        EXPECT_EQ(out, xml) << name.toStdString();
    }
}

TEST_F(ArtLibraryTest, FailedReplacementPutsTheOldGraphicBack)
{
    writeFile(file("Lib.qvart"), buildLibrary(sample));
    ArtLibrary library;
    ASSERT_TRUE(library.load(file("Lib.qvart")));
    ASSERT_TRUE(library.addEntry({"png-new", "<Shapes>new</Shapes>", 1, 1}, "New"));
    for (const QString& name : {QStringLiteral("Banana"), QStringLiteral("New")}) {
        const QList<ArtLibraryEntry> entriesBefore = library.entries;
        const qsizetype pendingBefore = library.pending.size();
        bool ran = false;
        EXPECT_FALSE(library.replaceEntry(name, [&] {
            ran = true;
            EXPECT_LT(library.findEntryIndex(name), 0) << "the old graphic is out while the new one is added";
            return false;
        }));
        EXPECT_TRUE(ran);
        EXPECT_EQ(names(library), [&] { QStringList n; for (const auto& e : entriesBefore) n << e.name; return n; }());
        EXPECT_EQ(library.entries[library.findEntryIndex(name)].dataOffset, entriesBefore[library.findEntryIndex(name)].dataOffset);
        EXPECT_EQ(library.pending.size(), pendingBefore);
    }
    ASSERT_TRUE(library.rewrite());
    ArtLibrary reread;
    ASSERT_TRUE(reread.load(file("Lib.qvart")));
    QByteArray xml;
    ASSERT_TRUE(reread.readEntryData(reread.findEntryIndex("Banana"), true, xml));
    EXPECT_EQ(xml, "<Shapes>banana banana banana</Shapes>");
    ASSERT_TRUE(reread.readEntryData(reread.findEntryIndex("New"), true, xml));
    EXPECT_EQ(xml, "<Shapes>new</Shapes>");

    // A replacement that succeeds leaves one graphic of the name.
    ASSERT_TRUE(reread.replaceEntry("banana", [&] { return reread.addEntry({"p", "<Shapes>b2</Shapes>", 1, 1}, "banana"); }));
    EXPECT_EQ(names(reread), (QStringList{"apple", "banana", "New", "Part2", "Part10"}));
}

TEST_F(ArtLibraryTest, GraphicOfShapesIsAThumbnailAVersionOneShapesDocumentAndTheirSize)
{
    ProjectDocument project;
    auto* rect = new RectShape;
    rect->SetSize(Point2(20, 5)); // half sizes: 40 x 10
    rect->SetTransform(XForm(1, 0, 0, 1, 100, 50));
    project.AddShape(rect, false);
    auto* other = new RectShape;
    other->SetSize(Point2(5, 5));
    other->SetTransform(XForm(1, 0, 0, 1, 145, 50));
    project.AddShape(other, false);

    EXPECT_TRUE(artEntryContentOf({}).shapesXml.isEmpty());
    const ArtEntryContent content = artEntryContentOf({rect, other});
    EXPECT_TRUE(content.previewPng.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(content.shapesXml.contains("FormatVersion=\"1\"")) << content.shapesXml.left(200).toStdString();
    EXPECT_FLOAT_EQ(content.width, 70.0f);  // 80 .. 150
    EXPECT_FLOAT_EQ(content.height, 10.0f);
    EXPECT_EQ(project.ShapeCount(), 2) << "the sources stay in their project";

    // The shapes document reads back into shapes of the same extent.
    ProjectDocument back;
    QByteArray xml = content.shapesXml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(back.ReadShapes(buffer, false));
    EXPECT_EQ(back.ShapeCount(), 2);

    ArtLibrary library;
    ASSERT_TRUE(library.saveAs(file("Shapes.qvart")));
    EXPECT_FALSE(library.addGraphic({}, "none"));
    ASSERT_TRUE(library.addGraphic({rect, other}, "Pair"));
    EXPECT_FALSE(library.addGraphic({rect}, "PAIR"));
    EXPECT_FLOAT_EQ(library.entries[0].width, 70.0f);
}
