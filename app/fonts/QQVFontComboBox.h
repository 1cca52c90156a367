#pragma once

#include "shapes/text/TextFont.h"

#include <QComboBox>
#include <QList>

class FontStandardItemModel;

// Signals and slots spell the font type so.
using QVFont = TextFont;

// The font picker of the text options and the preferences: an editable list in
// three sections ("Favorite", "Recent", "All Fonts") of the shared font model,
// whose value is a whole font, so an SHX and a system font of one name stay
// apart. Keys and the wheel step over the section headers; typed text never
// stands for a font.
class QQVFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Item data of a list entry: user data the flags (SectionHeader for a
    // header), FamilyRole the family.
    static constexpr int FamilyRole = Qt::UserRole + 1;

    explicit QQVFontComboBox(QWidget* parent = nullptr);

    QVFont currentFont() const { return chosen; }
    QVFont highlightedFont() const { return highlightedEntry; }
    // List indexes of the section headers.
    const QList<int>& headerIndexes() const { return headerRows; }

    void showPopup() override;
    void hidePopup() override;

signals:
    // True just before the list opens, false just after it closes (before the
    // font chosen in it arrives).
    void popupStateChanged(bool open);
    void currentQVFontChanged(const QVFont font);

public slots:
    void setCurrentFont(const QVFont font);
    // The registry's font of that name (system font first); unknown: nothing.
    void setCurrentFont(const QString& family);
    void _q_updateModel();
    void onCurrentIndexChanged(int index);
    void onHighlighted(int index);
    void onEditingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The font of a list entry (null for a header or an unknown one).
    TextFont fontAt(int index) const;
    void addSection(const QString& header, const QList<TextFont>& fonts, bool withToolTips);
    void step(int by);
    void moveQuietly(int index);

    TextFont chosen;
    TextFont highlightedEntry;
    int lastIndex = -1;
    int direction = 0;
    int updateDepth = 0;
    bool updatesSuppressed = true;
    QList<int> headerRows;
    FontStandardItemModel* fonts = nullptr;
};

// Whether two fonts are one: the same flags word and family.
bool sameFont(const TextFont& a, const TextFont& b);
