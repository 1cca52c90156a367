#include "FontFixture.h"

#include "Screenshots.h"
#include "fonts/FontManagerDialog.h"
#include "fonts/FontStyledItemDelegate.h"
#include "fonts/QQVFontComboBox.h"
#include "fonts/QQVFontFamilyDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

namespace {
class FontPicker : public FontFixture
{
protected:
    // The shared list rebuilt from the stored lists as they stand now.
    QQVFontComboBox& picker()
    {
        if (!box)
            box = std::make_unique<QQVFontComboBox>();
        FontStandardItemModel::instance()->on_fontDatabaseChanged();
        return *box;
    }
    int entry(const QString& family, int from = 0) const
    {
        for (int i = from; i < box->count(); ++i)
            if (box->itemData(i, QQVFontComboBox::FamilyRole).toString() == family)
                return i;
        return -1;
    }
    void TearDown() override
    {
        box.reset();
        FontFixture::TearDown();
    }
    std::unique_ptr<QQVFontComboBox> box;
};
} // namespace

TEST_F(FontPicker, WithoutMarksTheListStartsWithAllFontsAndUpStaysOnTheFirstFont)
{
    QQVFontComboBox& fonts = picker();
    ASSERT_GT(fonts.count(), 2);
    EXPECT_EQ(fonts.headerIndexes(), QList<int>{0});
    EXPECT_EQ(fonts.itemText(0), QStringLiteral("All Fonts"));
    fonts.setCurrentFont(fonts.itemText(1));
    ASSERT_EQ(fonts.currentIndex(), 1);
    QTest::keyClick(&fonts, Qt::Key_Up);
    EXPECT_EQ(fonts.currentIndex(), 1);
    EXPECT_EQ(fonts.currentFont().family, fonts.itemText(1));
}

TEST_F(FontPicker, KeysStepOverHeadersAndTheSameFontElsewhereGoesBack)
{
    prefs->setFontFavorites({named(QStringLiteral("DejaVu Sans")), named(QStringLiteral("DejaVu Serif"))});
    prefs->setFontRecents({named(QStringLiteral("Liberation Sans")), named(QStringLiteral("Liberation Serif"))});
    QQVFontComboBox& fonts = picker();
    ASSERT_EQ(fonts.headerIndexes().mid(0, 2), (QList<int>{0, 3}));
    fonts.setCurrentFont(QStringLiteral("DejaVu Serif"));
    ASSERT_EQ(fonts.currentIndex(), 2) << "the favourite entry";

    QSignalSpy changed(&fonts, &QQVFontComboBox::currentQVFontChanged);
    QTest::keyClick(&fonts, Qt::Key_Down);
    EXPECT_EQ(fonts.currentIndex(), 4) << "over the Recent header";
    EXPECT_EQ(fonts.currentFont().family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(changed.count(), 1);

    // The same font's entry among all fonts: back to the recent entry, told again.
    const int elsewhere = entry(QStringLiteral("Liberation Sans"), fonts.headerIndexes().last());
    ASSERT_GT(elsewhere, 6);
    fonts.setCurrentIndex(elsewhere);
    EXPECT_EQ(fonts.currentIndex(), 4);
    EXPECT_EQ(fonts.currentFont().family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(changed.count(), 2);

    QTest::keyClick(&fonts, Qt::Key_Up);
    EXPECT_EQ(fonts.currentIndex(), 2) << "over the Recent header, upwards";
    EXPECT_EQ(fonts.currentFont().family, QStringLiteral("DejaVu Serif"));
}

TEST_F(FontPicker, TypedFamilyWithoutAChoiceIsPutBack)
{
    QQVFontComboBox& fonts = picker();
    fonts.setCurrentFont(QStringLiteral("DejaVu Sans"));
    fonts.show();
    fonts.lineEdit()->setFocus();
    fonts.lineEdit()->selectAll();
    QTest::keyClicks(fonts.lineEdit(), QStringLiteral("Liberation"));
    emit fonts.lineEdit()->editingFinished();
    EXPECT_EQ(fonts.lineEdit()->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts.currentFont().family, QStringLiteral("DejaVu Sans"));
}

TEST_F(FontPicker, ContextMenuOpensTheFontManager)
{
    QQVFontComboBox& fonts = picker();
    fonts.show();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), fonts.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&fonts, &request);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    QAction* manage = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Open Font Manager..."))
            manage = a;
    ASSERT_NE(manage, nullptr);
    bool managerShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FontManagerDialog*>(QApplication::activeModalWidget());
        managerShown = dialog && dialog->isVisible();
        if (dialog)
            dialog->reject();
    });
    manage->trigger();
    EXPECT_TRUE(managerShown);
    menu->close();
}

// A hidden font stays listed, drawn on the Button colour in dark red.
TEST_F(FontPicker, HiddenFontIsListedOnButtonColourInDarkRed)
{
    prefs->setFontsHidden({named(QStringLiteral("DejaVu Serif"))});
    QQVFontComboBox& fonts = picker();
    const int hidden = entry(QStringLiteral("DejaVu Serif"));
    ASSERT_GT(hidden, 0);
    EXPECT_EQ(fonts.itemData(hidden).toUInt(), quint32(TextFont::Hidden));

    QStyleOptionViewItem option;
    option.initFrom(fonts.view());
    option.rect = QRect(0, 0, 300, 30);
    option.font = fonts.font();
    QImage row(300, 30, QImage::Format_ARGB32);
    row.fill(Qt::white);
    {
        QPainter painter(&row);
        fonts.itemDelegate()->paint(&painter, option, fonts.model()->index(hidden, 0));
    }
    const QColor button = option.palette.color(QPalette::Button);
    int buttonPixels = 0, redPixels = 0;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x) {
            const QColor c = row.pixelColor(x, y);
            buttonPixels += c == button;
            redPixels += c.red() > 80 && c.green() < 40 && c.blue() < 40;
        }
    EXPECT_GT(buttonPixels, row.width() * row.height() / 2);
    EXPECT_GT(redPixels, 10);

    fonts.resize(300, fonts.sizeHint().height());
    fonts.show();
    fonts.setCurrentIndex(hidden - 1);
    fonts.showPopup();
    QTest::qWait(50);
    EXPECT_TRUE(saveScreenshot(*fonts.view()->window(), QStringLiteral("font-picker-hidden-font")));
    fonts.hidePopup();
}

// The sample line's size: 1.3 times the list's font for a scalable family, a
// single-line font at the list's size, a fixed-pitch family 1.2 times always.
TEST(PreviewFont, SizeFollowsTheFamilysKindAndTheKeepSizeMark)
{
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono"})
        if (!QFontDatabase::families().contains(QLatin1String(family)))
            GTEST_SKIP() << family << " is not installed";
    ASSERT_TRUE(QFontDatabase::isSmoothlyScalable(QStringLiteral("DejaVu Sans")));
    ASSERT_TRUE(QFontDatabase::isFixedPitch(QStringLiteral("DejaVu Sans Mono")));
    QFont base;
    base.setPointSize(10);
    const struct {
        const char* family;
        bool keepSize;
        int pointSize;
    } cases[] = {
        {"DejaVu Sans", false, 13},
        {"DejaVu Sans", true, 10},
        {"DejaVu Sans Mono", false, 12},
        {"DejaVu Sans Mono", true, 12},
    };
    for (const auto& c : cases) {
        const QFont font = previewFont(QLatin1String(c.family), base, c.keepSize);
        EXPECT_EQ(font.family(), QLatin1String(c.family));
        EXPECT_EQ(font.pointSize(), c.pointSize) << c.family << " keep " << c.keepSize;
    }
}
