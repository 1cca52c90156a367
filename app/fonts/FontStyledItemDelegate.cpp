#include "fonts/FontStyledItemDelegate.h"

#include "fonts/FontStandardItemModel.h"
#include "fonts/FontWritingSystem.h"
#include "fonts/QQVFontFamilyDelegate.h"
#include "shapes/path/PathShape.h"
#include "theme/Core_Theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {
// One cache: a table and the lock held for each look-up or insertion.
template <typename Key, typename Value>
struct Cache {
    QMutex lock;
    QHash<Key, Value> table;

    template <typename Make>
    Value get(const Key& key, Make make)
    {
        const QMutexLocker hold(&lock);
        auto found = table.constFind(key);
        if (found == table.constEnd())
            found = table.insert(key, make());
        return *found;
    }
    void clear()
    {
        const QMutexLocker hold(&lock);
        table.clear();
    }
    int size()
    {
        const QMutexLocker hold(&lock);
        return int(table.size());
    }
};

enum class CacheId { NameFonts, LineFits, ShxPaths, SampleTexts, WritingSystems, PreviewFonts };

template <CacheId id, typename Key, typename Value>
Cache<Key, Value>& cacheOf()
{
    static Cache<Key, Value> cache;
    return cache;
}

// Name fonts by "description_pointsize", whether a point size's ascent is
// taller than the name line, SHX sample paths by family, sample texts by
// writing system, writing systems by "family_pointsize".
auto& nameFonts() { return cacheOf<CacheId::NameFonts, QString, QFont>(); }
auto& lineFits() { return cacheOf<CacheId::LineFits, int, bool>(); }
auto& shxPaths() { return cacheOf<CacheId::ShxPaths, QString, QPainterPath>(); }
auto& sampleTexts() { return cacheOf<CacheId::SampleTexts, int, QString>(); }
auto& writingSystems() { return cacheOf<CacheId::WritingSystems, QString, int>(); }
// Sample-line fonts by "family_pointsize_keepsize".
auto& previewFonts() { return cacheOf<CacheId::PreviewFonts, QString, QFont>(); }

constexpr int marksWidth = 50;
constexpr int markSize = 20;
} // namespace

QFont familyNameFont(const QString& description, const QFont& base)
{
    QFont enlarged = base;
    enlarged.setPointSize(QFontInfo(base).pointSize() * 3 / 2);
    return nameFonts().get(QStringLiteral("%1_%2").arg(description).arg(enlarged.pointSize()), [&] {
        QFont f = enlarged;
        f.setFamily(description);
        return f;
    });
}

QFont previewFont(const QString& family, const QFont& base, bool keepSize)
{
    const int size = base.pointSize();
    const QString key = QStringLiteral("%1_%2_%3").arg(family).arg(size).arg(int(keepSize));
    return previewFonts().get(key, [&] {
        QFont font(family);
        if (keepSize)
            font.setPointSize(size);
        else
            font.setPointSize(int(size * (QFontDatabase::isSmoothlyScalable(family) ? 1.3 : 1.1)));
        if (QFontDatabase::isFixedPitch(family))
            font.setPointSize(int(size * 1.2));
        return font;
    });
}

int previewFontCacheSize()
{
    return previewFonts().size();
}

int fontWritingSystem(const QFont& font)
{
    return writingSystems().get(QStringLiteral("%1_%2").arg(font.family()).arg(font.pointSize()),
                                [&] { return int(writingSystemForFont(font).system); });
}

QString sampleTextFor(int writingSystem)
{
    return sampleTexts().get(writingSystem, [&] {
        return writingSystem == QFontDatabase::Any
                   ? FontStyledItemDelegate::defaultSample
                   : QFontDatabase::writingSystemSample(QFontDatabase::WritingSystem(writingSystem));
    });
}

FontStyledItemDelegate::FontStyledItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , fonts(FontStandardItemModel::instance())
{
    initFontIcons();
    trueTypeIcon = QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fonttruetype-16.png"));
    bitmapIcon = QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fontbitmap-16.png"));
    shxIcon = QIcon(QStringLiteral(":/res/icons/shx-16.png"));
    headerIcon = QIcon(QStringLiteral(":/res/icons/menu-header-16.png"));
    font = QApplication::font();
    font.setPointSize(int(font.pointSize() * 1.3));
    // Fonts may have come and gone since the last manager: only the writing
    // systems of a family stay known.
    nameFonts().clear();
    lineFits().clear();
    shxPaths().clear();
    sampleTexts().clear();
    previewFonts().clear();
}

bool FontStyledItemDelegate::isSymbolFont(const QFont& font)
{
    static const QStringList symbolNames{"wingdings", "webdings", "symbol", "dingbats", "marlett", "mt extra",
                                         "zapf dingbats,bamini"};
    const QString family = font.family().toLower();
    for (const QString& name : symbolNames)
        if (family.contains(name))
            return true;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(font.family());
    return systems.size() == 1 && systems.first() == QFontDatabase::Symbol;
}

QRect FontStyledItemDelegate::starBox(const QRect& option)
{
    return {option.right() - 45, option.top() + 5, markSize, markSize};
}

QRect FontStyledItemDelegate::dotBox(const QRect& option)
{
    return {option.right() - 20, option.top() + 5, markSize, markSize};
}

QSize FontStyledItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont f = option.font;
    f.setPointSize(int(QFontInfo(option.font).pointSize() * 1.2));
    const QFontMetrics metrics(f);
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + marksWidth,
            std::max(2 * metrics.height() + 8, 64)};
}

QFont FontStyledItemDelegate::nameFont(const TextFont& record, quint32 flags) const
{
    if ((flags & TextFont::Shx) || isSymbolFont(record.font))
        return font;
    return familyNameFont(record.description, record.font);
}

QFont FontStyledItemDelegate::sampleFont(const TextFont& record, const QString& name, const QFont& base,
                                         quint32 flags) const
{
    const QString family = isSymbolFont(record.font) ? name : record.font.family();
    return previewFont(family, base, flags & TextFont::SingleLine);
}

namespace {
void drawFittedName(QPainter* painter, const QRect& line, const QString& name)
{
    const QFontMetrics metrics(painter->font());
    const int pointSize = painter->font().pointSize();
    const bool tooTall = lineFits().get(pointSize, [&] { return metrics.ascent() > line.height(); });
    if (tooTall) {
        const double baseline = line.top() + (metrics.tightBoundingRect(name).height() + line.height()) * 0.5;
        painter->drawText(QPointF(line.left(), baseline), name);
    } else {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
}
} // namespace

void FontStyledItemDelegate::drawShxSample(QPainter* painter, const TextFont& record, const QRect& line) const
{
    const QPainterPath path = shxPaths().get(record.family, [&] {
        ShxFont glyphs = record.shx;
        const std::unique_ptr<PathShape> shape(glyphs.textToPath(defaultSample));
        return shape ? shape->ToPainterPath() : QPainterPath();
    });
    const QRectF box = path.boundingRect();
    if (path.isEmpty() || box.height() <= 0)
        return;
    const double target = QApplication::font().pointSizeF() * 1.3 * scale;
    const double s = target / box.height();
    // Right-aligned in the line, centred vertically, y pointing down.
    QTransform place(s, 0, 0, -s, line.right() - s * box.right(),
                     line.top() + s * box.bottom() + (line.height() - s * box.height()) * 0.5);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(place.map(path));
}

void FontStyledItemDelegate::drawMarks(QPainter* painter, const QStyleOptionViewItem& option, quint32 flags) const
{
    QFont marks = painter->font();
    marks.setPointSize(14);
    painter->setFont(marks);
    const bool favourite = flags & TextFont::Favourite;
    const bool active = !(flags & TextFont::Hidden);
    const QColor text = option.palette.color(QPalette::Text);
    painter->setPen(favourite ? appTheme().workspaceColor(WorkspaceColorRole::CriticalFill) : text);
    painter->drawText(starBox(option.rect), Qt::AlignCenter, favourite ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    painter->setPen(active ? appTheme().workspaceColor(WorkspaceColorRole::SuccessFill) : text);
    painter->drawText(dotBox(option.rect), Qt::AlignCenter, active ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
}

void FontStyledItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const auto flags = index.data(FontStandardItemModel::FlagsRole).value<quint32>();
    const QString name = index.data(Qt::DisplayRole).toString();
    const TextFont record = fonts->fontForIndex(index); // reads the row's data, so a view's index will do

    QRect card = option.rect.adjusted(0, 0, -marksWidth, 0);
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(card, option.palette.color(QPalette::Highlight));
    const Qt::LayoutDirection direction = option.direction;
    const QSize iconSize(16, 16);
    const QRect iconPlace = QStyle::alignedRect(direction, Qt::AlignLeft | Qt::AlignVCenter, iconSize, card);
    ((flags & TextFont::Shx) ? shxIcon : trueTypeIcon).paint(painter, iconPlace);
    if (direction == Qt::RightToLeft)
        card.setRight(card.right() - iconSize.width() - 4);
    else
        card.setLeft(card.left() + iconSize.width() + 4);

    const int h = (card.height() - 4) / 2;
    const QRect nameLine(card.left(), card.top(), card.width(), h);
    const QRect sampleLine(card.left(), card.top() + h + 4, card.width(), h);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(nameFont(record, flags));
    drawFittedName(painter, nameLine, name);

    if (flags & TextFont::Shx) {
        drawShxSample(painter, record, sampleLine);
    } else {
        painter->setFont(sampleFont(record, name, option.font, flags));
        const int modelSystem = fonts->writingSystem();
        const int system = modelSystem != QFontDatabase::Any ? modelSystem : fontWritingSystem(record.font);
        painter->drawText(sampleLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, sampleTextFor(system));
    }
    painter->restore();
    if (!record.isNull()) {
        painter->save();
        drawMarks(painter, option, flags);
        painter->restore();
    }
}

bool FontStyledItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool known = !fonts->fontForIndex(index).isNull();
        if (press->button() == Qt::LeftButton && known) {
            const QPoint at = press->position().toPoint();
            if (starBox(option.rect).contains(at)) {
                emit favoriteToggled(index);
                return true;
            }
            if (dotBox(option.rect).contains(at)) {
                emit activeToggled(index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
