#include "fonts/QQVFontFamilyDelegate.h"

#include "fonts/FontStandardItemModel.h"
#include "fonts/FontStyledItemDelegate.h"
#include "fonts/FontWritingSystem.h"
#include "fonts/QQVFontComboBox.h"
#include "shapes/text/TextFont.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

void initFontIcons()
{
    Q_INIT_RESOURCE(FontIcons);
}

QFont enlargedListFont(const QFont& font)
{
    QFont enlarged = font;
    enlarged.setPointSize(QFontInfo(font).pointSize() * 3 / 2);
    return enlarged;
}

QQVFontFamilyDelegate::QQVFontFamilyDelegate(QComboBox* parent)
    : QAbstractItemDelegate(parent)
    , box(parent)
{
    initFontIcons();
    FontStandardItemModel::instance();
    trueTypeIcon = QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fonttruetype-16.png"));
    bitmapIcon = QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fontbitmap-16.png"));
    shxIcon = QIcon(QStringLiteral(":/res/icons/shx-16.png"));
    headerIcon = QIcon(QStringLiteral(":/res/icons/menu-header-16.png"));
}

QSize QQVFontFamilyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(enlargedListFont(option.font));
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()), metrics.height()};
}

namespace {
// Moves the rectangle's reading-start edge on by dx (the right edge leftwards
// in right-to-left layouts).
void advanceStart(QRect& r, int dx, Qt::LayoutDirection direction)
{
    if (direction == Qt::RightToLeft)
        r.setRight(r.right() - dx);
    else
        r.setLeft(r.left() + dx);
}

void drawIcon(QPainter* painter, QRect& r, const QIcon& icon, Qt::LayoutDirection direction)
{
    const QSize size(16, 16);
    const QRect place = QStyle::alignedRect(direction, Qt::AlignLeft | Qt::AlignVCenter, size, r);
    icon.paint(painter, place);
    advanceStart(r, size.width() + 4, direction);
}

// One line; a font taller than the row sits on a baseline of its own so its
// letters are not cut off at the top.
void drawName(QPainter* painter, const QRect& r, const QString& text)
{
    const QFontMetrics metrics(painter->font());
    if (metrics.ascent() > r.height()) {
        const int baseline = r.top() + (metrics.tightBoundingRect(text).height() + r.height()) / 2;
        painter->drawText(r.left(), baseline, text);
    } else {
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}
} // namespace

void QQVFontFamilyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto flags = index.data(Qt::UserRole).value<quint32>();
    const QString family = index.data(QQVFontComboBox::FamilyRole).toString();
    const FontRegistry& registry = FontRegistry::instance();

    const QFont enlarged = enlargedListFont(option.font);
    QFont face = enlarged;
    if ((flags == 0 || flags == TextFont::Hidden) && box->count() < maxFaceEntries && registry.hasSystemFont(family)) {
        const TextFont system = registry.findSystemFont(family);
        face.setFamily(system.isNull() ? family : system.description);
    }
    const FontWritingSystem writing = writingSystemForFont(face);
    const bool ownFace = !(flags & (TextFont::Shx | TextFont::SingleLine)) && writing.coversLatin;

    painter->save();
    painter->setClipRect(option.rect);
    QRect r = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    const QPalette& palette = option.palette;
    if (flags & TextFont::SectionHeader) {
        painter->fillRect(r, palette.color(QPalette::Dark));
        painter->setPen(QPen(palette.color(QPalette::Light), 0));
        drawIcon(painter, r, headerIcon, direction);
        painter->setFont(enlarged);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
        return;
    }
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(r, palette.color(QPalette::Highlight));
        painter->setPen(palette.color(QPalette::HighlightedText));
    } else if (flags & TextFont::Hidden) {
        painter->fillRect(r, palette.color(QPalette::Button));
        painter->setPen(QPen(Qt::darkRed, 1));
    } else {
        painter->setPen(palette.color(QPalette::Text));
    }
    if (flags & TextFont::Shx) {
        drawIcon(painter, r, shxIcon, direction);
        painter->setFont(enlarged);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    } else {
        drawIcon(painter, r, QFontDatabase::isSmoothlyScalable(family) ? trueTypeIcon : bitmapIcon, direction);
        painter->setFont(ownFace ? face : enlarged);
        drawName(painter, r, text);
        const auto modelSystem = QFontDatabase::WritingSystem(FontStandardItemModel::instance()->writingSystem());
        const QFontDatabase::WritingSystem sample = modelSystem != QFontDatabase::Any ? modelSystem : writing.system;
        if (sample != QFontDatabase::Any) {
            advanceStart(r, painter->fontMetrics().horizontalAdvance(text + QStringLiteral("  ")), direction);
            painter->setFont(previewFont(face.family(), option.font, flags & TextFont::SingleLine));
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontDatabase::writingSystemSample(sample));
        }
    }
    painter->restore();
}
