#include "widgets/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

ElidedLabel::~ElidedLabel() = default;

void ElidedLabel::setElideMode(Qt::TextElideMode newMode)
{
    mode = newMode;
    lastFullText.clear();
    update();
}

void ElidedLabel::elideText()
{
    const QString full = text();
    if (full == lastFullText)
        return;
    lastFullText = full;
    const QFontMetrics metrics(font());
    elided = metrics.elidedText(full, mode, width(), Qt::TextShowMnemonic);
    if (!full.isEmpty())
        setMinimumWidth(metrics.horizontalAdvance(full.left(1) + QStringLiteral("...")) + 1);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (mode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    elideText();
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextShowMnemonic, elided);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    lastFullText.clear(); // a new width needs a new elision
}
