// The font list's sample line: previewFont's sizes on the DejaVu families
// (fonts-dejavu-core), its cache, and the delegate painting the sample in it.
#include "FontFixture.h"

#include "fonts/FontStyledItemDelegate.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

class SamplePreviewFont : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono"})
            if (!QFontDatabase::families().contains(QLatin1String(family)))
                GTEST_SKIP() << family << " is not installed";
        base.setPointSize(10);
    }

    QFont base;
};

// The card's sample line as the delegate lays it out in a card of that rectangle.
QRect sampleLine(const QRect& option)
{
    constexpr int marksWidth = 50;
    constexpr int iconAndGap = 16 + 4;
    QRect card = option.adjusted(iconAndGap, 0, -marksWidth, 0);
    const int h = (card.height() - 4) / 2;
    return {card.left(), card.top() + h + 4, card.width(), h};
}

QImage blankCard(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST_F(SamplePreviewFont, SizesFollowTheFamilyAndTheKeepSizeMark)
{
    const struct {
        const char* what;
        const char* family;
        bool keepSize;
        int pointSize;
    } cases[] = {
        {"fixed pitch, keep-size off", "DejaVu Sans Mono", false, 12},
        {"fixed pitch, keep-size on", "DejaVu Sans Mono", true, 12},
        {"scalable, keep-size off", "DejaVu Sans", false, 13},
        {"scalable, keep-size on", "DejaVu Sans", true, 10},
    };
    for (const auto& c : cases) {
        const QFont font = previewFont(QLatin1String(c.family), base, c.keepSize);
        EXPECT_EQ(font.family(), QLatin1String(c.family)) << c.what;
        EXPECT_EQ(font.pointSize(), c.pointSize) << c.what;
    }
    QFont odd;
    odd.setPointSize(11); // 14.3 truncated
    EXPECT_EQ(previewFont(QStringLiteral("DejaVu Sans"), odd, false).pointSize(), 14);
}

TEST_F(SamplePreviewFont, OneFamilyAtTwoSizesMakesTwoEntries)
{
    QFont larger;
    larger.setPointSize(17);
    const QString family = QStringLiteral("DejaVu Sans Mono");
    const FontStyledItemDelegate cards; // a new font list starts its caches afresh
    ASSERT_EQ(previewFontCacheSize(), 0);
    EXPECT_EQ(previewFont(family, base, false).pointSize(), 12);
    EXPECT_EQ(previewFont(family, larger, false).pointSize(), 20);
    EXPECT_EQ(previewFontCacheSize(), 2);
    // Asked again, both come from the cache.
    EXPECT_EQ(previewFont(family, base, false).pointSize(), 12);
    EXPECT_EQ(previewFont(family, larger, false).pointSize(), 20);
    EXPECT_EQ(previewFontCacheSize(), 2);
}

TEST_F(SamplePreviewFont, TheCardDrawsItsSampleLineInThePreviewFont)
{
    FontStandardItemModel* fonts = FontStandardItemModel::instance();
    fonts->on_fontDatabaseChanged();
    const QModelIndex row = fonts->indexOfFont(named(QStringLiteral("DejaVu Sans")));
    ASSERT_TRUE(row.isValid());
    const TextFont record = fonts->fontForIndex(row);
    FontStyledItemDelegate cards;
    cards.setSampleScale(2.0); // a record font so scaled would draw a much larger sample

    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 600, 100);
    option.font = base;
    option.palette.setColor(QPalette::Text, Qt::black);
    QImage painted = blankCard(option.rect.size());
    {
        QPainter painter(&painted);
        cards.paint(&painter, option, row);
    }

    const QRect line = sampleLine(option.rect);
    const QString text = sampleTextFor(fontWritingSystem(record.font));
    auto drawnIn = [&](const QFont& font) {
        QImage image = blankCard(option.rect.size());
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.end();
        return image.copy(line);
    };
    QFont recordScaled = record.font;
    recordScaled.setPointSize(int(record.font.pointSize() * cards.sampleScale()));
    const QImage sample = painted.copy(line);
    EXPECT_EQ(sample, drawnIn(previewFont(record.font.family(), base, false)));
    EXPECT_NE(sample, drawnIn(recordScaled));
}
