#include "FontFixture.h"

#include "fonts/FontSortFilterModel.h"
#include "window/TextFontsController.h"

#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>

namespace {
class FontListModel : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        model.setPreferences(prefs.get());
    }
    quint32 flagsOf(const TextFont& font) const
    {
        const QModelIndex row = model.indexOfFont(font);
        return row.isValid() ? row.data(FontStandardItemModel::FlagsRole).value<quint32>() : 0xffffffffu;
    }
    static std::string families(const FontRecordList& list)
    {
        QStringList out;
        for (const TextFont& f : list)
            out << f.family + QStringLiteral(":%1").arg(f.flags);
        return out.join(u", ").toStdString();
    }
    FontStandardItemModel model;
};
} // namespace

TEST_F(FontListModel, RebuildListsSystemAndShxFontsInFontOrder)
{
    addShxFont(QStringLiteral("DejaVu Sans"));
    addShxFont(QStringLiteral("romans"));
    QSignalSpy modified(&model, &FontStandardItemModel::fontModelModified);
    model.on_fontDatabaseChanged();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(model.hasShxFonts());

    const FontRegistry& registry = FontRegistry::instance();
    const TextFont sans = registry.findFont(QStringLiteral("DEJAVU SANS"));
    EXPECT_EQ(sans.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(sans.flags, 0u);
    EXPECT_EQ(registry.findShxFont(QStringLiteral("DejaVu Sans")).flags, quint32(TextFont::Shx));

    // The two kinds of one family stand together, the system font first.
    const QModelIndex system = model.indexOfFont(named(QStringLiteral("DejaVu Sans")));
    const QModelIndex shx = model.indexOfFont(named(QStringLiteral("DejaVu Sans"), TextFont::Shx));
    ASSERT_TRUE(system.isValid() && shx.isValid());
    EXPECT_EQ(shx.row(), system.row() + 1);
    EXPECT_EQ(model.fontForIndex(shx).flags, quint32(TextFont::Shx));
    EXPECT_FALSE(model.fontForIndex(shx).shx.glyphs.isEmpty());
    EXPECT_EQ(model.fontForIndex(system).description, QStringLiteral("DejaVu Sans"));
    for (int row = 1; row < model.rowCount(); ++row)
        EXPECT_FALSE(fontOrderLess(model.fontForIndex(model.index(row, 0)), model.fontForIndex(model.index(row - 1, 0))))
            << row;

    EXPECT_EQ(flagsOf(named(QStringLiteral("SLF-OPF Test"))), quint32(TextFont::SingleLine));
    EXPECT_EQ(flagsOf(named(QStringLiteral("slf-opf lower"))), 0u) << "the single-line prefix is case-sensitive";
    EXPECT_FALSE(model.indexOfFont(named(QStringLiteral("dejavu sans"))).isValid()) << "rows match the family exactly";
}

TEST_F(FontListModel, StoredListsMarkRowsAndLoseUninstalledFonts)
{
    TestFont removable(QStringLiteral("Removable Test"));
    ASSERT_EQ(removable.error(), QString());
    addShxFont(QStringLiteral("romans"));
    prefs->setFontFavorites({named(QStringLiteral("DejaVu Sans")), named(QStringLiteral("Removable Test"))});
    prefs->setFontRecents({named(QStringLiteral("DejaVu Sans"))});
    prefs->setFontsHidden({named(QStringLiteral("romans"), TextFont::Shx)});
    FontRegistry::instance().clearShxFonts();
    addShxFont(QStringLiteral("romans")); // as the SHX loader: hidden from the stored list
    model.on_fontDatabaseChanged();

    EXPECT_EQ(flagsOf(named(QStringLiteral("DejaVu Sans"))), quint32(TextFont::Favourite | TextFont::Recent));
    EXPECT_EQ(flagsOf(named(QStringLiteral("romans"), TextFont::Shx)), quint32(TextFont::Shx | TextFont::Hidden));
    model.on_fontDatabaseChanged();
    EXPECT_EQ(families(prefs->FontFavorites), "DejaVu Sans:1, Removable Test:1");
    EXPECT_EQ(families(prefs->FontRecents), "DejaVu Sans:257");
    EXPECT_EQ(families(prefs->FontsHidden), "romans:130");

    // Uninstalling announces the change; the shared rebuild drops the favourite.
    FontStandardItemModel::instance();
    removable.remove();
    EXPECT_EQ(families(prefs->FontFavorites), "DejaVu Sans:1");
    ASSERT_TRUE(prefs->save(path(QStringLiteral("prefs.json"))));
    if (const QString missing = debianToolMissing(QStringLiteral("jq")); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    EXPECT_EQ(jq(QStringLiteral("[.FontFavorites[].name]"), path(QStringLiteral("prefs.json"))), "[\"DejaVu Sans\"]");
}

TEST_F(FontListModel, HiddenShxFontStaysHiddenAfterTheListsAreSaved)
{
    addShxFont(QStringLiteral("romans"));
    model.on_fontDatabaseChanged();
    model.toggleFontFlag(model.indexOfFont(named(QStringLiteral("romans"), TextFont::Shx)), TextFont::Hidden);
    model.toggleFontFlag(model.indexOfFont(named(QStringLiteral("romans"), TextFont::Shx)), TextFont::Shx); // ignored
    model.saveFontLists();
    EXPECT_EQ(families(prefs->FontsHidden), "romans:130");

    clearRegistry();
    addShxFont(QStringLiteral("romans"));
    model.on_fontDatabaseChanged();
    EXPECT_EQ(flagsOf(named(QStringLiteral("romans"), TextFont::Shx)), quint32(TextFont::Shx | TextFont::Hidden));
    EXPECT_EQ(families(prefs->FontsHidden), "romans:130");
}

TEST_F(FontListModel, FiveRecentFontsAtMost)
{
    const QStringList used{"DejaVu Sans", "DejaVu Serif", "Dingbats Test", "Liberation Sans", "Liberation Serif"};
    model.on_fontDatabaseChanged();
    for (const QString& family : used)
        model.addRecentFont(FontRegistry::instance().findFont(family));
    EXPECT_EQ(prefs->FontRecents.size(), 5);

    model.addRecentFont(FontRegistry::instance().findFont(QStringLiteral("SLF-OPF Test")));
    EXPECT_EQ(flagsOf(named(QStringLiteral("DejaVu Sans"))), 0u) << "the oldest loses its mark";
    EXPECT_EQ(flagsOf(named(QStringLiteral("SLF-OPF Test"))), quint32(TextFont::SingleLine | TextFont::Recent));
    EXPECT_EQ(prefs->FontRecents.size(), 5);
    EXPECT_EQ(prefs->FontRecents.first().family, QStringLiteral("DejaVu Serif"));

    prefs->FontRecents.clear(); // a save would refill it
    QSignalSpy modified(&model, &FontStandardItemModel::fontModelModified);
    model.addRecentFont(FontRegistry::instance().findFont(QStringLiteral("Dingbats Test")));
    model.addRecentFont(named(QStringLiteral("No Such Family 4711")));
    EXPECT_TRUE(prefs->FontRecents.isEmpty()) << "using a recent font again saves nothing";
    EXPECT_EQ(modified.count(), 0);
}

// Rows carry favourite, recent and hidden marks the registry's order never
// saw; the system and the SHX row of one family must both be found.
TEST_F(FontListModel, RecentMarkReachesTheShxFontOfASharedFamily)
{
    addShxFont(QStringLiteral("DejaVu Sans"));
    prefs->setFontFavorites({named(QStringLiteral("DejaVu Sans"))});
    model.on_fontDatabaseChanged();
    model.toggleFontFlag(model.indexOfFont(named(QStringLiteral("DejaVu Sans"))), TextFont::Hidden);
    model.addRecentFont(FontRegistry::instance().findShxFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(flagsOf(named(QStringLiteral("DejaVu Sans"), TextFont::Shx)), quint32(TextFont::Shx | TextFont::Recent));
    EXPECT_EQ(flagsOf(named(QStringLiteral("DejaVu Sans"))), quint32(TextFont::Favourite | TextFont::Hidden));
}

TEST_F(FontListModel, FilterBySearchTextAndCategory)
{
    addShxFont(QStringLiteral("DejaVu Sans"));
    addShxFont(QStringLiteral("romans"));
    prefs->setFontsHidden({named(QStringLiteral("DejaVu Serif"))});
    model.on_fontDatabaseChanged();
    FontSortFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSearchText(QStringLiteral("DEJAVU"));

    struct Case {
        int category;
        QStringList rows;
    };
    const QList<Case> cases{
        {0, {"DejaVu Sans:0", "DejaVu Sans:2", "DejaVu Sans Mono:0", "DejaVu Serif:128"}},
        {8, {"DejaVu Serif:128"}},
        {22, {"DejaVu Sans:2"}},
        {99, {}},
    };
    for (const Case& c : cases) {
        proxy.setCategory(c.category);
        QStringList rows;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QModelIndex index = proxy.index(row, 0);
            const QString family = index.data().toString();
            if (family.startsWith(QLatin1String("DejaVu Sans")) || family.startsWith(QLatin1String("DejaVu Serif")))
                if (!family.contains(QLatin1String("Condensed")) && !family.contains(QLatin1String("Light")))
                    rows << family + QStringLiteral(":%1").arg(index.data(FontStandardItemModel::FlagsRole).toUInt());
            EXPECT_TRUE(family.contains(QLatin1String("dejavu"), Qt::CaseInsensitive)) << family.toStdString();
        }
        EXPECT_EQ(rows.join(u", ").toStdString(), c.rows.join(u", ").toStdString()) << c.category;
    }
}

TEST_F(FontListModel, PreferencesTellHiddenFontsByExactFamilyAndKind)
{
    prefs->setFontsHidden({named(QStringLiteral("sans"), TextFont::Shx), named(QStringLiteral("Sans")),
                           named(QStringLiteral("Zeta"), TextFont::Shx)});
    EXPECT_TRUE(prefs->isFontHidden(named(QStringLiteral("Sans"))));
    EXPECT_TRUE(prefs->isFontHidden(named(QStringLiteral("sans"), TextFont::Shx)));
    EXPECT_FALSE(prefs->isFontHidden(named(QStringLiteral("sans"))));
    EXPECT_FALSE(prefs->isFontHidden(named(QStringLiteral("Sans"), TextFont::Shx)));
    EXPECT_TRUE(prefs->isFontHidden(named(QStringLiteral("Zeta"), TextFont::Shx)));
    EXPECT_FALSE(prefs->isFontHidden(named(QStringLiteral("Alpha"))));
}

// The refresh makes the toolkit read its font database anew, which rebuilds
// the font list, and leaves the database as it was: the refresh font it
// adds for that is a font the toolkit reads, and it is gone again at once.
TEST_F(FontListModel, TheFontRefreshRebuildsTheListAndLeavesNoFontBehind)
{
    const QString refreshFamily = QStringLiteral("Corvane Font Refresh");
    QFile file(QStringLiteral(":/res/fonts/GarbageFont.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    ASSERT_GE(id, 0) << "the toolkit reads the refresh font";
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{refreshFamily});
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));

    const QStringList before = QFontDatabase::families();
    ASSERT_FALSE(before.contains(refreshFamily));
    QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    QSignalSpy modified(&model, &FontStandardItemModel::fontModelModified);
    refreshFontDatabase();
    EXPECT_GE(changed.count(), 1);
    EXPECT_GE(modified.count(), 1) << "the font list rebuilt";
    EXPECT_EQ(QFontDatabase::families(), before);
}
