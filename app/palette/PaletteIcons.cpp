#include "palette/PaletteIcons.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int firstToolLayer = 30;
constexpr double darkLabelLimit = 0.51;

QFont labelFont(int size, double scale)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setWeight(QFont::Medium);
    font.setPixelSize(int(scale * size));
    return font;
}

QImage filledImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void drawLabel(QImage& image, const QString& label, const QPen& pen, const QFont& font)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(pen);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, label);
}

} // namespace

QString paletteLabel(int index)
{
    if (index >= firstToolLayer)
        return QStringLiteral("T%1").arg(index - firstToolLayer + 1);
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

QColor paletteLabelColor(const QColor& color)
{
    const double lightness = 0.3 * color.redF() + 0.6 * color.greenF() + 0.1 * color.blueF();
    return lightness <= darkLabelLimit ? QColor(Qt::white) : QColor(Qt::black);
}

PaletteLayerIcons paletteLayerIcons(const QColor& color, int index, int size, bool showLabel)
{
    const int margin = int(0.08 * size);
    QImage framed = filledImage(size, size, Qt::transparent);
    {
        QPainter painter(&framed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(margin, margin, size - 2 * margin, size - 2 * margin), color);
    }
    QImage full = filledImage(size, size, color);
    if (showLabel) {
        const QPen pen(paletteLabelColor(color), int(0.12 * size), Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
        drawLabel(framed, paletteLabel(index), pen, labelFont(size, 0.65));
        drawLabel(full, paletteLabel(index), pen, labelFont(size, 0.7));
    }
    PaletteLayerIcons icons;
    icons.square.addPixmap(QPixmap::fromImage(framed));
    icons.square.addPixmap(QPixmap::fromImage(full), QIcon::Active, QIcon::Off);
    icons.square.addPixmap(QPixmap::fromImage(full), QIcon::Active, QIcon::On);

    QImage wide = filledImage(int(1.5 * size), size, color);
    {
        QPainter painter(&wide);
        painter.drawImage((wide.width() - size) / 2, 0, framed);
    }
    icons.wide.addPixmap(QPixmap::fromImage(wide));
    {
        QPainter painter(&wide);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(QPen(Qt::black, margin, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRect(margin, margin, wide.width() - 2 * margin, size - 2 * margin));
    }
    icons.wide.addPixmap(QPixmap::fromImage(wide), QIcon::Selected, QIcon::Off);
    icons.wide.addPixmap(QPixmap::fromImage(wide), QIcon::Selected, QIcon::On);
    return icons;
}
