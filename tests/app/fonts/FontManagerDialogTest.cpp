#include "FontFixture.h"

#include "Screenshots.h"
#include "fonts/FontManagerDialog.h"
#include "fonts/FontSortFilterModel.h"
#include "fonts/FontStyledItemDelegate.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

namespace {
class FontManager : public FontFixture
{
protected:
    // The dialog over the shared list rebuilt from the stored lists.
    FontManagerDialog& open()
    {
        FontStandardItemModel::instance()->on_fontDatabaseChanged();
        dialog = std::make_unique<FontManagerDialog>();
        dialog->resize(900, 700);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    void TearDown() override
    {
        dialog.reset();
        FontFixture::TearDown();
    }
    QListWidget* sidebar() const { return dialog->findChild<QListWidget*>(QStringLiteral("sidebarlist")); }
    QListView* list() const { return dialog->findChild<QListView*>(QStringLiteral("mainlist")); }
    QStringList sidebarTexts() const
    {
        QStringList out;
        for (int i = 0; i < sidebar()->count(); ++i)
            out << sidebar()->item(i)->text().section(u' ', 0, -2);
        return out;
    }
    int count(int row) const { return sidebar()->item(row)->data(Qt::UserRole + 3).toInt(); }
    // The list row of a family, scrolled into view.
    QModelIndex row(const QString& family) const
    {
        QAbstractItemModel* shown = list()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            if (shown->index(r, 0).data().toString() == family) {
                list()->scrollTo(shown->index(r, 0));
                return shown->index(r, 0);
            }
        return {};
    }
    void click(const QModelIndex& index, QRect (*box)(const QRect&))
    {
        const QRect place = box(list()->visualRect(index));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place.center());
    }
    quint32 flagsOf(const QString& family, quint32 shx = 0) const
    {
        TextFont key;
        key.family = family;
        key.flags = shx;
        return FontStandardItemModel::instance()->indexOfFont(key).data(FontStandardItemModel::FlagsRole).toUInt();
    }
    std::unique_ptr<FontManagerDialog> dialog;
};
} // namespace

TEST_F(FontManager, CategoriesOpenOnActive)
{
    open();
    EXPECT_EQ(sidebarTexts(), (QStringList{"All", "Favorites", "Recent", "Active", "Inactive"}));
    EXPECT_EQ(sidebar()->currentRow(), 3);
    EXPECT_EQ(dialog->filterModel()->category(), 4);
    dialog.reset();

    addShxFont(QStringLiteral("romans"));
    open();
    EXPECT_EQ(sidebarTexts(), (QStringList{"All", "Favorites", "Recent", "Active", "Inactive", "SHX", "True Type"}));
    EXPECT_EQ(sidebar()->currentRow(), 3);
    EXPECT_EQ(count(5), 1);
    sidebar()->setCurrentRow(5);
    EXPECT_EQ(dialog->filterModel()->category(), 22);
    EXPECT_EQ(list()->model()->rowCount(), 1);
    QTest::qWait(20);
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("font-manager-shx-card")));
}

TEST_F(FontManager, StarAndDotToggleTheMarksExceptTheBarredOnes)
{
    prefs->setFontsHidden({named(QStringLiteral("DejaVu Serif"))});
    open();
    sidebar()->setCurrentRow(0); // All: rows stay where they are
    const QModelIndex sans = row(QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(sans.isValid());
    const int favourites = count(1);

    click(sans, FontStyledItemDelegate::starBox);
    EXPECT_EQ(flagsOf(QStringLiteral("DejaVu Sans")), quint32(TextFont::Favourite));
    EXPECT_EQ(count(1), favourites + 1);
    click(sans, FontStyledItemDelegate::dotBox);
    EXPECT_EQ(flagsOf(QStringLiteral("DejaVu Sans")), quint32(TextFont::Favourite)) << "an active favourite stays on";

    const QModelIndex serif = row(QStringLiteral("DejaVu Serif"));
    click(serif, FontStyledItemDelegate::starBox);
    EXPECT_EQ(flagsOf(QStringLiteral("DejaVu Serif")), quint32(TextFont::Hidden)) << "an inactive font is no favourite";
    click(serif, FontStyledItemDelegate::dotBox);
    EXPECT_EQ(flagsOf(QStringLiteral("DejaVu Serif")), 0u);
    EXPECT_EQ(row(QStringLiteral("DejaVu Serif")), serif) << "All keeps the row in place";

    click(sans, FontStyledItemDelegate::starBox);
    EXPECT_EQ(flagsOf(QStringLiteral("DejaVu Sans")), 0u);
    EXPECT_EQ(count(1), favourites);

    // Closing stores the marks.
    click(sans, FontStyledItemDelegate::starBox);
    click(row(QStringLiteral("Liberation Serif")), FontStyledItemDelegate::dotBox);
    dialog->close();
    ASSERT_TRUE(prefs->save(path(QStringLiteral("prefs.json"))));
    if (const QString missing = debianToolMissing(QStringLiteral("jq")); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    EXPECT_EQ(jq(QStringLiteral("[.FontFavorites[].name]"), path(QStringLiteral("prefs.json"))), "[\"DejaVu Sans\"]");
    EXPECT_EQ(jq(QStringLiteral("[.FontsHidden[] | [.name, .flags]]"), path(QStringLiteral("prefs.json"))),
              "[[\"Liberation Serif\",128]]");
}

TEST_F(FontManager, SwitchingOffUnderActiveRemovesTheRowAndKeepsTheSelectionsPlace)
{
    open();
    const QModelIndex sans = row(QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(sans.isValid());
    const int place = sans.row();
    const int active = count(3);
    const int rows = list()->model()->rowCount();
    click(sans, FontStyledItemDelegate::dotBox);
    EXPECT_EQ(list()->model()->rowCount(), rows - 1);
    EXPECT_FALSE(row(QStringLiteral("DejaVu Sans")).isValid());
    EXPECT_EQ(count(3), active - 1);
    EXPECT_EQ(count(4), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->currentIndex().isValid(); }));
    EXPECT_EQ(list()->currentIndex().row(), place);
    EXPECT_TRUE(list()->selectionModel()->isSelected(list()->currentIndex()));

    // A mark set behind the dialog's back: its count is stale, and never goes below 0.
    FontStandardItemModel* fonts = FontStandardItemModel::instance();
    TextFont serif;
    serif.family = QStringLiteral("DejaVu Serif");
    fonts->toggleFontFlag(fonts->indexOfFont(serif), TextFont::Favourite);
    ASSERT_EQ(count(1), 0);
    click(row(QStringLiteral("DejaVu Serif")), FontStyledItemDelegate::starBox);
    EXPECT_EQ(count(1), 0);
}

TEST_F(FontManager, SampleScaleAndSymbolFontNames)
{
    open();
    FontStyledItemDelegate* cards = dialog->cardDelegate();
    auto* scale = dialog->findChild<QSpinBox*>(QStringLiteral("sbFontScale"));
    const TextFont sans = FontRegistry::instance().findFont(QStringLiteral("DejaVu Sans"));
    QFont list;
    list.setPointSize(10);
    struct Case {
        int percent;
        double factor;
    };
    // The scale sizes the SHX samples; an outline font's sample line is the
    // list's preview font (1.3 times the list's size for a scalable family)
    // whatever the scale.
    for (const Case c : {Case{95, 1.95}, Case{10, 1.1}, Case{50, 1.5}}) {
        scale->setValue(c.percent);
        EXPECT_DOUBLE_EQ(cards->sampleScale(), c.factor) << c.percent;
        EXPECT_EQ(cards->sampleFont(sans, sans.family, list, 0).pointSize(), 13) << c.percent;
    }

    QFont enlarged = QApplication::font();
    enlarged.setPointSize(int(enlarged.pointSize() * 1.3));
    const TextFont dingbats = FontRegistry::instance().findFont(QStringLiteral("Dingbats Test"));
    ASSERT_FALSE(dingbats.isNull());
    EXPECT_TRUE(FontStyledItemDelegate::isSymbolFont(dingbats.font));
    EXPECT_EQ(cards->nameFont(dingbats, 0), enlarged);
    EXPECT_FALSE(FontStyledItemDelegate::isSymbolFont(sans.font));
    EXPECT_EQ(cards->nameFont(sans, 0).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(cards->nameFont(sans, 0).pointSize(), QFontInfo(sans.font).pointSize() * 3 / 2);
}
