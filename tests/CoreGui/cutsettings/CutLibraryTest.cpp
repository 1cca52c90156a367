#include "cutsettings/CutLibrary.h"
#include "cutsettings/DifferingFields.h"

#include "GlobalStateFixture.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using CutLibraryTest = GlobalStateFixture;

CutSetting settingWithSpeed(float speed, int type = CutType_Cut)
{
    CutSetting setting;
    setting.Params().speed = speed;
    setting.Params().type = type;
    return setting;
}

// Materials out of order on purpose: upper case sorts before lower case.
void fillSample(CutLibrary& library)
{
    library.addEntry(QStringLiteral("alpha"), 2.0f, QStringLiteral("Engrave"), QString(), settingWithSpeed(300), false);
    library.addEntry(QStringLiteral("Zeta"), 6.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(8), true);
    library.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(12), false);
    library.addEntry(QStringLiteral("Birch"), CutLibraryEntry::noThickness, QStringLiteral("Photo"),
                     QStringLiteral("Any"), settingWithSpeed(250, CutType_Image), false);
    library.addEntry(QStringLiteral("alpha"), CutLibraryEntry::noThickness, QStringLiteral("Mark"), QString(),
                     settingWithSpeed(500, CutType_Scan), false);
}

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void expectSameEntries(const CutLibrary& read, const CutLibrary& written)
{
    ASSERT_EQ(read.entries.size(), written.entries.size());
    for (const auto& [id, entry] : written.entries) {
        const CutLibraryEntry* back = read.findEntry(entry->linkPath());
        ASSERT_NE(back, nullptr) << entry->linkPath().toStdString();
        EXPECT_EQ(back->material, entry->material);
        EXPECT_EQ(back->thickness, entry->thickness);
        EXPECT_EQ(back->description, entry->description);
        EXPECT_EQ(back->noThickTitle, entry->noThickTitle);
        EXPECT_EQ(back->locked, entry->locked);
        EXPECT_TRUE(DifferingFields(back->settings, entry->settings).isEmpty()) << entry->linkPath().toStdString();
        EXPECT_EQ(back->settings.LinkPath, back->linkPath());
    }
}

} // namespace

TEST_F(CutLibraryTest, LinkPathsAndTitles)
{
    controlUnits().setMode(0);
    CutLibrary library;
    fillSample(library);
    const CutLibraryEntry* birch = library.entryById(3);
    ASSERT_NE(birch, nullptr);
    EXPECT_EQ(birch->linkPath(), "Birch/3.0000/Cut");
    EXPECT_EQ(birch->displayTitle(), "Birch > 3.0000mm > Cut");
    EXPECT_EQ(library.entryById(4)->linkPath(), "Birch/Any/Photo");
    EXPECT_EQ(library.entryById(4)->displayTitle(), "Birch > Any > Photo");
    EXPECT_EQ(library.entryById(5)->linkPath(), "alpha/-1.0000/Mark");
    EXPECT_EQ(library.entryById(5)->displayTitle(), "alpha > no thickness > Mark");
    EXPECT_EQ(birch->settings.LinkPath, "Birch/3.0000/Cut");
    EXPECT_TRUE(birch->settings.doOutput);
    controlUnits().setMode(2);
    EXPECT_EQ(birch->displayTitle(), "Birch > 0.1181in > Cut");
    EXPECT_EQ(library.materialRefs.keys(), (QStringList{"Birch", "Zeta", "alpha"}));
}

TEST_F(CutLibraryTest, SharedPathsRemovalAndLocks)
{
    CutLibrary library;
    CutLibraryEntry* first = library.addEntry("Oak", 3, "Cut", {}, settingWithSpeed(10), false);
    CutLibraryEntry* second = library.addEntry("Oak", 3, "Cut", {}, settingWithSpeed(11), false);
    CutLibraryEntry* locked = library.addEntry("Oak", 4, "Cut", {}, settingWithSpeed(12), true);
    EXPECT_EQ(library.findEntry("Oak/3.0000/Cut"), second);
    EXPECT_EQ(library.entries.size(), 3u);
    EXPECT_FALSE(library.removeEntry(locked->id));
    EXPECT_FALSE(library.removeEntry(99));

    // Edited in place: still reachable under the former path until removed.
    second->description = QStringLiteral("Deep cut");
    EXPECT_EQ(library.findEntry("Oak/3.0000/Cut"), second);
    EXPECT_TRUE(library.removeEntry(second->id));
    EXPECT_EQ(library.findEntry("Oak/3.0000/Cut"), nullptr);
    library.rebuildPathIndex();
    EXPECT_EQ(library.findEntry("Oak/3.0000/Cut"), first);
    EXPECT_TRUE(library.removeEntry(first->id));
    EXPECT_EQ(library.materialRefs.value("Oak"), 1);
}

TEST_F(CutLibraryTest, SavedFileIsValidXmlAndReadsBackWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new/sub/Woods.clb"));
    CutLibrary library;
    fillSample(library);
    ASSERT_TRUE(library.save(path));
    ASSERT_TRUE(library.save(path)); // over the existing file
    EXPECT_EQ(filesIn(folder.filePath("new/sub")), QStringList{"Woods.clb"});
    EXPECT_TRUE(runTool(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path}));

    const QByteArray text = readTestFile(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<CorvaneLibrary DisplayName=\"Woods\">"));
    EXPECT_LT(text.indexOf("name=\"Zeta\""), text.indexOf("name=\"alpha\""));
    EXPECT_LT(text.indexOf("name=\"Birch\""), text.indexOf("name=\"Zeta\""));
    EXPECT_TRUE(text.contains("Locked=\"1\""));
    EXPECT_TRUE(text.contains("NoThickTitle=\"Any\""));

    CutLibrary back;
    ASSERT_TRUE(back.load(path));
    EXPECT_FALSE(back.partial);
    EXPECT_FALSE(back.modified);
    EXPECT_EQ(back.displayName, "Woods");
    expectSameEntries(back, library);
}

TEST_F(CutLibraryTest, ReadingEdgeCases)
{
    struct Case {
        const char* name;
        QByteArray xml;
        bool ok;
        int entries;
        float thickness;
        bool locked;
    };
    const QByteArray entryStart = "<CorvaneLibrary><Material name=\"M\"><Entry ";
    const QByteArray entryEnd = "><CutSetting type=\"Cut\"/></Entry></Material></CorvaneLibrary>";
    const std::vector<Case> cases = {
        {"empty file", "", true, 0, 0, false},
        {"declaration only", "<?xml version=\"1.0\"?>", true, 0, 0, false},
        {"other root", "<Library/>", false, 0, 0, false},
        {"no thickness attribute", entryStart + "Desc=\"d\"" + entryEnd, true, 1, 0.0f, false},
        {"thickness not a number", entryStart + "Thickness=\"thick\"" + entryEnd, true, 1, 0.0f, false},
        {"locked 1", entryStart + "Thickness=\"2.5\" Locked=\"1\"" + entryEnd, true, 1, 2.5f, true},
        {"locked true", entryStart + "Thickness=\"2.5\" Locked=\"true\"" + entryEnd, true, 1, 2.5f, false},
        {"locked 2", entryStart + "Thickness=\"2.5\" Locked=\"2\"" + entryEnd, true, 1, 2.5f, false},
        {"entry without setting", "<CorvaneLibrary><Material name=\"M\"><Entry/></Material></CorvaneLibrary>", true,
         0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.xml;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        CutLibrary library;
        EXPECT_EQ(library.read(buffer), c.ok);
        EXPECT_FALSE(library.partial);
        ASSERT_EQ(int(library.entries.size()), c.entries);
        if (c.entries == 1) {
            const CutLibraryEntry& entry = *library.entries.begin()->second;
            EXPECT_EQ(entry.thickness, c.thickness);
            EXPECT_EQ(entry.locked, c.locked);
        }
    }
}

// A file cut off inside an entry keeps the entries before the break; saving
// it back automatically would lose the rest, so the file stays as it is.
TEST_F(CutLibraryTest, PartialLibraryIsNeverSavedOverItsFile)
{
    QTemporaryDir folder;
    const QString whole = folder.filePath(QStringLiteral("whole.clb"));
    CutLibrary library;
    fillSample(library);
    ASSERT_TRUE(library.save(whole));
    const QByteArray bytes = readTestFile(whole);
    const qsizetype thirdEntry = bytes.indexOf("<Entry", bytes.indexOf("<Entry", bytes.indexOf("<Entry") + 1) + 1);
    ASSERT_GT(thirdEntry, 0);
    const QString cut = folder.filePath(QStringLiteral("cut.clb"));
    writeTestFile(cut, bytes.left(thirdEntry + 40));
    const QString original = folder.filePath(QStringLiteral("original.clb"));
    writeTestFile(original, bytes.left(thirdEntry + 40));

    CutLibrary partial;
    ASSERT_TRUE(partial.load(cut));
    EXPECT_TRUE(partial.partial);
    EXPECT_EQ(partial.entries.size(), 2u);
    partial.addEntry("Pine", 4, "Cut", {}, settingWithSpeed(9), false);
    EXPECT_FALSE(partial.saveIfNamed());
    EXPECT_TRUE(partial.modified);
    EXPECT_TRUE(runTool(QStringLiteral("/usr/bin/cmp"), {cut, original}));

    // An explicit save to another file writes what the library holds.
    const QString elsewhere = folder.filePath(QStringLiteral("saved-as.clb"));
    ASSERT_TRUE(partial.save(elsewhere));
    CutLibrary back;
    ASSERT_TRUE(back.load(elsewhere));
    EXPECT_EQ(back.entries.size(), 3u);
}

TEST_F(CutLibraryTest, FailedSaveLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lib.clb"));
    CutLibrary library;
    fillSample(library);
    ASSERT_TRUE(library.save(path));
    const QByteArray before = readTestFile(path);

    library.addEntry("Pine", 4, "Cut", {}, settingWithSpeed(9), false);
    library.setFileWriter([](const CutLibrary& lib, QIODevice& device) {
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        lib.write(whole);
        device.write(whole.data().left(whole.data().size() / 2));
        return false; // the disk filled up half-way
    });
    library.filePath = path;
    EXPECT_FALSE(library.save(path));
    EXPECT_FALSE(library.saveIfNamed());
    EXPECT_TRUE(library.modified);
    EXPECT_EQ(readTestFile(path), before);
    EXPECT_EQ(filesIn(folder.path()), QStringList{"lib.clb"});
}

TEST_F(CutLibraryTest, GlobalLibraryResolvesLayerLinks)
{
    CutLibraryEntry* entry = cutLibrary().addEntry("Birch", 3, "Cut", {}, settingWithSpeed(12), false);
    CutSetting layer = settingWithSpeed(100);
    layer.LinkPath = entry->linkPath();
    EXPECT_TRUE(layer.ResolveLibraryLink());
    EXPECT_EQ(layer.linkedEntry, entry);
    EXPECT_EQ(layer.Effective()->ConstParams().speed, 12.0f);
    CutSetting fill = settingWithSpeed(100, CutType_Scan);
    fill.LinkPath = entry->linkPath();
    EXPECT_FALSE(fill.ResolveLibraryLink()); // another type never links
}

namespace {

// Each "Material" element of a saved library: its name and the numbers of
// its entries (their descriptions are "e<number>"), in file order.
using MaterialEntries = QList<std::pair<QString, QList<int>>>;
MaterialEntries materialsInFile(const QByteArray& text)
{
    MaterialEntries out;
    QXmlStreamReader reader(text);
    reader.readNextStartElement(); // the library
    while (reader.readNextStartElement()) {
        out.append({reader.attributes().value("name").toString(), {}});
        while (reader.readNextStartElement()) {
            out.last().second.append(reader.attributes().value("Desc").mid(1).toInt());
            reader.skipCurrentElement();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

} // namespace

// Materials are written in name order (plain UTF-16 units), each with its
// entries in the order they were added, however the additions, removals
// (locked entries stay) and in-place material edits interleave; a material
// whose last entry went is left out. The expected file order is the one the
// walk over all entries per material gave.
TEST_F(CutLibraryTest, SavedMaterialsInNameOrderEachWithItsEntriesInOrder)
{
    const QString materials[] = {"b", "B", "a", "", "\u00c4pfel", "a b", "10", "9", "Birch", "birch"};
    CutLibrary library;
    QList<int> ids;
    quint32 state = 99;
    for (int k = 0; k < 200; ++k) {
        state = state * 1103515245u + 12345u;
        const QString& material = materials[(state >> 16) % std::size(materials)];
        ids << library.addEntry(material, float(k % 4), "e" + QString::number(k), {}, CutSetting(), k % 7 == 0)->id;
    }
    for (int k = 3; k < 200; k += 5)
        library.removeEntry(ids[k]);
    // Moved to another material as the library window does it.
    for (int k = 1; k < 200; k += 17) {
        CutLibraryEntry* entry = library.entryById(ids[k]);
        if (!entry)
            continue;
        library.releaseMaterialRef(entry->material);
        entry->material = k % 2 ? "moved" : "B";
        library.addMaterialRef(entry->material);
    }
    const MaterialEntries expected = {
        {"", {9, 30, 36, 51, 117, 124, 136, 139, 141, 159, 160, 194}},
        {"10", {2, 50, 63, 72, 84, 90, 91, 97, 101, 107, 114, 133, 155, 166, 168, 181}},
        {"9", {7, 15, 16, 31, 62, 70, 76, 79, 85, 116, 146, 156, 165, 177, 182, 187}},
        {"B", {5, 21, 25, 29, 32, 42, 52, 60, 64, 66, 86, 100, 120, 122, 135, 142, 154, 189, 196}},
        {"Birch", {11, 26, 28, 65, 77, 82, 87, 106, 119, 125, 145, 167, 172, 197}},
        {"a", {0, 10, 14, 19, 37, 41, 54, 56, 74, 75, 96, 99, 105, 110, 112, 149, 150, 162, 186, 195}},
        {"a b", {17, 20, 34, 44, 46, 47, 59, 80, 81, 92, 109, 115, 151, 161, 169, 170, 192}},
        {"b", {12, 22, 27, 45, 49, 71, 102, 131, 134, 157, 164, 174, 175, 176, 191, 199}},
        {"birch", {4, 40, 61, 67, 94, 126, 129, 140, 144, 147, 179, 184, 185}},
        {"moved", {1, 35, 69, 137, 171}},
        {"\u00c4pfel", {6, 24, 39, 55, 57, 89, 95, 98, 104, 111, 121, 127, 130, 132, 152, 180, 190}},
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(library.write(buffer));
    EXPECT_EQ(materialsInFile(buffer.data()), expected);
}
