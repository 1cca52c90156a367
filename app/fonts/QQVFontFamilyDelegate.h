#pragma once

#include <QAbstractItemDelegate>
#include <QIcon>

class QComboBox;

// Draws the font picker's entries: an icon for the font's kind, plain system
// fonts in their own face (in lists under 4000 entries), a sample where the
// font's writing system is not Latin, and the section headers.
class QQVFontFamilyDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit QQVFontFamilyDelegate(QComboBox* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Lists this long draw no entry in its own face.
    static constexpr int maxFaceEntries = 4000;

private:
    QComboBox* box;
    QIcon trueTypeIcon;
    QIcon bitmapIcon;
    QIcon shxIcon;
    QIcon headerIcon;
};

// The option's font at 3/2 of its resolved point size (the font lists' entry font).
QFont enlargedListFont(const QFont& font);
// The row's icons are resources of this folder.
void initFontIcons();
