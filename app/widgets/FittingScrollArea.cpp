#include "widgets/FittingScrollArea.h"

#include <QLayout>
#include <QScrollBar>
#include <QTabWidget>

namespace {
// Lines of text the area keeps at least: enough to show that it scrolls.
constexpr int minimumLines = 6;
} // namespace

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize FittingScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
}

QSize FittingScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const int frame = 2 * frameWidth();
    return {widget()->minimumSizeHint().width() + frame + verticalScrollBar()->sizeHint().width(),
            minimumLines * fontMetrics().height()};
}

FittingScrollArea* FittingScrollArea::wrap(QWidget& contents)
{
    QWidget* parent = contents.parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout)
        return nullptr;
    auto* area = new FittingScrollArea(parent);
    area->setObjectName(contents.objectName() + QStringLiteral("Scroll"));
    delete layout->replaceWidget(&contents, area);
    area->setWidget(&contents);
    return area;
}

void FittingScrollArea::wrapPages(QTabWidget& tabs)
{
    const int current = tabs.currentIndex();
    for (int index = 0; index < tabs.count(); ++index) {
        QWidget* page = tabs.widget(index);
        const QIcon icon = tabs.tabIcon(index);
        const QString text = tabs.tabText(index);
        const QString tip = tabs.tabToolTip(index);
        const bool enabled = tabs.isTabEnabled(index);
        tabs.removeTab(index);
        auto* area = new FittingScrollArea;
        area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
        area->setWidget(page);
        page->show();
        tabs.insertTab(index, area, icon, text);
        tabs.setTabToolTip(index, tip);
        tabs.setTabEnabled(index, enabled);
    }
    tabs.setCurrentIndex(current);
}
