#pragma once

#include "shapes/text/TextFont.h"

#include <QFontDatabase>
#include <QIcon>
#include <QStyledItemDelegate>

class FontStandardItemModel;

// Draws the font manager's cards: the font's name and a sample line in the font
// itself (SHX fonts with their own glyphs), a star for the favourite mark and a
// dot for the active state; a click on either toggles it. Fonts, writing
// systems, sample texts and SHX sample paths come from process-wide caches, so
// a repaint asks the font database nothing it was asked before.
class FontStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FontStyledItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    double sampleScale() const { return scale; }
    void setSampleScale(double factor) { scale = factor; }

    // The fonts a card draws its name and its sample in.
    QFont nameFont(const TextFont& record, quint32 flags) const;
    // The sample line: previewFont of the family (a symbol font's under the
    // row's name) on the list's font, at its size for a single-line font.
    QFont sampleFont(const TextFont& record, const QString& name, const QFont& base, quint32 flags) const;
    // The card's star and dot boxes within the option rectangle.
    static QRect starBox(const QRect& option);
    static QRect dotBox(const QRect& option);

    // Symbols rather than letters: such a family's name is drawn in the
    // application's font.
    static bool isSymbolFont(const QFont& font);

    static inline const QString defaultSample = QStringLiteral("The quick brown fox jumps over the lazy dog.");

signals:
    void favoriteToggled(const QModelIndex& index);
    void activeToggled(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void drawShxSample(QPainter* painter, const TextFont& record, const QRect& line) const;
    void drawMarks(QPainter* painter, const QStyleOptionViewItem& option, quint32 flags) const;

    QIcon trueTypeIcon;
    QIcon bitmapIcon;
    QIcon shxIcon;
    QIcon headerIcon;
    double scale = 1.1;
    QFont font; // the application font, 1.3 times as large
    FontStandardItemModel* fonts;
};

// The delegates' process-wide caches (each behind its own lock).
QFont familyNameFont(const QString& description, const QFont& base);
// The font of a family's sample line: base's point size with keepSize (a
// single-line font), else 1.3 times it for a smoothly scalable family and 1.1
// times for another; a fixed-pitch family always 1.2 times (sizes truncated).
QFont previewFont(const QString& family, const QFont& base, bool keepSize);
// The fonts previewFont keeps (one per family, base size and keep-size mark).
int previewFontCacheSize();
int fontWritingSystem(const QFont& font);
QString sampleTextFor(int writingSystem);
