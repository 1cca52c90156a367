#include "widgets/FittingScrollArea.h"

#include <QLayout>
#include <QScrollBar>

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
