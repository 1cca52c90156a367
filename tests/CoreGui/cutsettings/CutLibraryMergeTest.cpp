#include "cutsettings/CutLibraryMerge.h"

#include "GlobalStateFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

CutSetting settingWithSpeed(float speed)
{
    CutSetting setting;
    setting.Params().speed = speed;
    return setting;
}

// Two library files: "Birch 3 Cut" in both (speed 10 in mine, 20 in the new
// one), "Oak 6 Cut" only in mine, "Pine 4 Engrave" only in the new one and
// "Acrylic 3 Cut" the same in both.
class CutLibraryMergeTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        CutLibrary mine;
        mine.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(10), false);
        mine.addEntry(QStringLiteral("Oak"), 6.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(5), false);
        mine.addEntry(QStringLiteral("Acrylic"), 3.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(7), false);
        ASSERT_TRUE(mine.save(minePath()));
        CutLibrary theirs;
        theirs.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(20), false);
        theirs.addEntry(QStringLiteral("Pine"), 4.0f, QStringLiteral("Engrave"), QString(), settingWithSpeed(300),
                        false);
        theirs.addEntry(QStringLiteral("Acrylic"), 3.0f, QStringLiteral("Cut"), QString(), settingWithSpeed(7),
                        false);
        ASSERT_TRUE(theirs.save(newPath()));
    }

    QString minePath() const { return folder.filePath(QStringLiteral("mine.clb")); }
    QString newPath() const { return folder.filePath(QStringLiteral("new.clb")); }

    // "path = code (speed)" of every result entry, ordered by path.
    QMap<QString, QString> outcome(const CutLibraryMerge& merge) const
    {
        QMap<QString, QString> lines;
        for (auto it = merge.status.cbegin(); it != merge.status.cend(); ++it) {
            const CutLibraryEntry* entry = merge.result->entryById(it.key());
            lines.insert(entry->linkPath(), QStringLiteral("%1 (%2)").arg(it.value()).arg(entry->settings.ConstParams().speed));
        }
        return lines;
    }

    QTemporaryDir folder;
};

TEST_F(CutLibraryMergeTest, EachModeResolvesTheConflictItsWay)
{
    const QMap<QString, QString> common = {{"Oak/6.0000/Cut", "1 (5)"},
                                           {"Pine/4.0000/Engrave", "2 (300)"},
                                           {"Acrylic/3.0000/Cut", "1 (7)"}};
    struct Case {
        int mode;
        QMap<QString, QString> conflict;
    };
    const Case cases[] = {
        {CutLibraryMerge::ReplaceWithNew, {{"Birch/3.0000/Cut", "6 (20)"}}},
        {CutLibraryMerge::RenameNew, {{"Birch/3.0000/Cut", "1 (10)"}, {"Birch_New/3.0000/Cut", "10 (20)"}}},
        {CutLibraryMerge::KeepOriginal, {{"Birch/3.0000/Cut", "5 (10)"}}},
        {CutLibraryMerge::RenameOriginal, {{"Birch/3.0000/Cut", "2 (20)"}, {"Birch_Orig/3.0000/Cut", "9 (10)"}}},
    };
    CutLibraryMerge merge;
    ASSERT_TRUE(merge.load(minePath(), newPath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        merge.compute(c.mode);
        QMap<QString, QString> expected = common;
        expected.insert(c.conflict);
        EXPECT_EQ(outcome(merge), expected);
    }
}

TEST_F(CutLibraryMergeTest, BothSidesLockedKeepTheNewOneInEveryMode)
{
    for (const QString& path : {minePath(), newPath()}) {
        CutLibrary library;
        ASSERT_TRUE(library.load(path));
        for (auto& [id, entry] : library.entries)
            entry->locked = true;
        ASSERT_TRUE(library.save(path));
    }
    CutLibraryMerge merge;
    ASSERT_TRUE(merge.load(minePath(), newPath()));
    for (int mode = 0; mode < 4; ++mode) {
        merge.compute(mode);
        EXPECT_EQ(outcome(merge).value("Birch/3.0000/Cut"), "6 (20)") << mode;
        EXPECT_EQ(merge.result->entries.size(), 4u) << mode;
        EXPECT_TRUE(merge.result->findEntry("Birch/3.0000/Cut")->locked);
    }
}

TEST_F(CutLibraryMergeTest, MergingWithItselfTakesEverythingFromTheOriginal)
{
    CutLibraryMerge merge;
    ASSERT_TRUE(merge.load(minePath(), minePath()));
    merge.compute(CutLibraryMerge::RenameNew);
    ASSERT_EQ(merge.status.size(), 3);
    for (quint8 code : merge.status)
        EXPECT_EQ(code, CutLibraryMerge::FromOriginal);
}

// A second "Rename the New One" over a result that already holds Birch_New
// finds that name taken and goes on to Birch_New2, then Birch_New3.
TEST_F(CutLibraryMergeTest, RenamingFindsAFreeNameEachTime)
{
    for (const char* expected : {"Birch_New", "Birch_New2", "Birch_New3"}) {
        CutLibraryMerge merge;
        ASSERT_TRUE(merge.load(minePath(), newPath()));
        merge.compute(CutLibraryMerge::RenameNew);
        const CutLibraryEntry* renamed = merge.result->findEntry(QStringLiteral("%1/3.0000/Cut").arg(expected));
        ASSERT_NE(renamed, nullptr) << expected;
        EXPECT_EQ(merge.status.value(renamed->id), CutLibraryMerge::FromNew | CutLibraryMerge::Renamed);
        EXPECT_EQ(renamed->settings.ConstParams().speed, 20.0f);
        ASSERT_TRUE(merge.result->save(minePath()));
    }
}

TEST_F(CutLibraryMergeTest, AFileThatIsNoLibraryStopsTheMerge)
{
    const QString missing = folder.filePath(QStringLiteral("missing.clb"));
    CutLibraryMerge merge;
    EXPECT_FALSE(merge.load(missing, newPath()));
    EXPECT_FALSE(merge.load(minePath(), missing));
    EXPECT_EQ(merge.original, nullptr);
    EXPECT_EQ(merge.incoming, nullptr);
    EXPECT_FALSE(merge.load(QString(), newPath())) << "a library without file takes no part";
}

} // namespace
