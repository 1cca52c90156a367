// The icon plug-in's recolouring of one 128 x 128 icon to a published theme:
// what each new icon, mode or theme change costs once before the result is
// kept. Reported in microseconds per icon.
#include "BenchApplication.h"
#include "IconThemer.h"

#include <QPainter>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace {

// Artwork as the program's icons are drawn: Foreground outlines, a Highlight
// fill and a Warning mark with anti-aliased edges on transparency.
QPixmap artwork()
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0), 6));
    painter.setBrush(QColor(0x00, 0xE1, 0xFF));
    painter.drawEllipse(QRectF(10, 10, 108, 108));
    painter.setBrush(QColor(0xDB, 0x9B, 0x11));
    painter.drawRoundedRect(QRectF(40, 40, 48, 48), 8, 8);
    painter.end();
    return QPixmap::fromImage(image);
}

void recolorIcon128(benchmark::State& state)
{
    ensureApplication();
    IconTheme theme;
    theme.setColor(IconColorForeground, QIcon::Normal, QColor(0xF2, 0xF2, 0xF2));
    theme.setColor(IconColorHighlight, QIcon::Normal, QColor(0x14, 0xB8, 0xA6));
    registerIconThemeMetaType();
    qApp->setProperty(iconThemeProperty, QVariant::fromValue(theme));
    qApp->setProperty(iconThemeHashProperty, QVariant::fromValue(theme.hash()));
    const QPixmap source = artwork();
    IconThemer engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine._recolorIcon(source, QIcon::Normal, QIcon::Off));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(recolorIcon128)->Unit(benchmark::kMicrosecond);

} // namespace
