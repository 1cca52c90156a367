#pragma once

#include <QScrollArea>

class QTabWidget;

// A scroll area that asks for its contents' whole size, so that a window
// built around it opens as large as before, and scrolls only where the
// window is made smaller than that (a small screen). Its minimum is a few
// lines high and as wide as the contents' minimum.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Puts `contents` in a new scroll area in its place in its parent's
    // layout; the area is returned (null when the contents sit in no layout).
    static FittingScrollArea* wrap(QWidget& contents);
    // Puts each page of the tab widget in a scroll area of its own (named
    // after the page, "Scroll" added), so the tab bar never scrolls away.
    static void wrapPages(QTabWidget& tabs);
};
