#include "devicesettings/GalvoPortPicture.h"

#include <QColor>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int cellSide = 12;
constexpr int cellPitch = 14;
constexpr int numberPixels = 10;
constexpr int baseline = 10;

const QColor unused(96, 96, 96);
const QColor on(0, 192, 0);
const QColor off(192, 0, 0);

} // namespace

GalvoPortPicture::GalvoPortPicture(QLabel& label)
    : label(label)
{
}

QRect GalvoPortPicture::cell(int line)
{
    return {1 + cellPitch * line, 0, cellSide, cellSide};
}

bool GalvoPortPicture::setMask(quint16 mask)
{
    if (mask == inUse)
        return false;
    inUse = mask;
    if (!pixmap.isNull())
        draw(drawn, true);
    return true;
}

void GalvoPortPicture::tick(int levels)
{
    if (pixmap.isNull()) {
        pixmap = QPixmap(width, height);
        pixmap.fill(QColor(0, 0, 0, 0));
        draw(drawn, true);
    }
    draw(levels, false);
}

void GalvoPortPicture::draw(int levels, bool force)
{
    if (!force && levels == drawn)
        return;
    {
        QPainter painter(&pixmap);
        QFont font = painter.font();
        font.setPixelSize(numberPixels);
        painter.setFont(font);
        for (int line = 0; line < lineCount; ++line) {
            const int bit = 1 << line;
            if (!force && (levels & bit) == (drawn & bit))
                continue;
            const QRect box = cell(line);
            const QColor& colour = !(inUse & bit) ? unused : (levels & bit) ? on : off;
            painter.fillRect(box, colour);
            painter.setPen(Qt::black);
            painter.drawText(box.x(), baseline, QString::number(line));
        }
    }
    drawn = levels;
    label.setPixmap(pixmap);
}
