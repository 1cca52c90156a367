#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// A layout that places its items left to right and wraps them into new rows
// when the width runs out. A negative spacing is taken from the style of the
// widget the layout is on, or from the layout it sits in.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    // A negative margin leaves the margins to the style.
    Q_INVOKABLE explicit FlowLayout(int margin = -1, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items.size()); }
    QLayoutItem* itemAt(int index) const override;
    // Removes the item and hands it to the caller; null for an index out of range.
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

    // The spacings in use: the set value, else the parent's (-1 without one).
    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    // Places the items in the rectangle (or only measures); the height used.
    int doLayout(const QRect& rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem*> items;
    int hSpace;
    int vSpace;
};
