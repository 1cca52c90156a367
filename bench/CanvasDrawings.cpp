#include "CanvasDrawings.h"

#include "ScatterDrawing.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <random>

namespace canvasdrawings {

namespace {

constexpr int CrossingScale = 16;
constexpr int CrossingPerScale = 250;
constexpr int CrossingPoints = 12;
constexpr int Spirals = 12;
constexpr int SpiralPoints = 20000;
constexpr int Hatches = 12;
constexpr int HatchPoints = 10000;
constexpr int Photographs = 4;
constexpr QSize PhotographPixels(3000, 2000);
const QStringList colours{QStringLiteral("#000000"), QStringLiteral("#0000ff"), QStringLiteral("#ff0000"),
                          QStringLiteral("#008000")};

QByteArray svgPage(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300mm\" height=\"200mm\" viewBox=\"0 0 300 200\">\n" +
           body + "</svg>\n";
}

QByteArray polyline(const QList<QPointF>& points, const QString& colour)
{
    QStringList xy;
    for (const QPointF& p : points)
        xy.append(QStringLiteral("%1,%2").arg(float(p.x())).arg(float(p.y())));
    return "<polyline fill=\"none\" stroke=\"" + colour.toLatin1() + "\" stroke-width=\"0.1\" points=\"" +
           xy.join(' ').toLatin1() + "\"/>\n";
}

QByteArray crossing()
{
    std::mt19937 random(23);
    std::uniform_real_distribution<float> x(5.0f, 295.0f), y(5.0f, 195.0f), r(5.0f, 60.0f);
    QByteArray body;
    for (int i = 0; i < CrossingPerScale * CrossingScale; ++i) {
        const QString& colour = colours[i % colours.size()];
        QList<QPointF> points;
        for (int p = 0; p < CrossingPoints; ++p)
            points.append(QPointF(x(random), y(random)));
        body += polyline(points, colour);
        const float cx = x(random), cy = y(random);
        body += QStringLiteral("<circle fill=\"none\" stroke=\"%1\" stroke-width=\"0.1\" cx=\"%2\" cy=\"%3\" r=\"%4\"/>\n")
                    .arg(colour)
                    .arg(cx)
                    .arg(cy)
                    .arg(std::min({r(random), cx, 300.0f - cx, cy, 200.0f - cy}))
                    .toLatin1();
    }
    return svgPage(body);
}

// A photograph-like picture: soft gradients with grain, as JPEG.
QByteArray photograph(int seed)
{
    QImage picture(PhotographPixels, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int base = int(127 + 100 * std::sin(x * 0.004 + seed) * std::cos(y * 0.003 - seed));
            const int v = std::clamp(base + grain(random), 0, 255);
            row[x] = qRgb(v, std::clamp(v + 20, 0, 255), std::clamp(255 - v, 0, 255));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return jpeg;
}

QByteArray heavy()
{
    QByteArray body;
    for (int s = 0; s < Spirals; ++s) {
        const QPointF centre(40.0 + (s % 4) * 73.0, 40.0 + (s / 4) * 60.0);
        QList<QPointF> points;
        for (int i = 0; i < SpiralPoints; ++i) {
            const double a = i * 0.01;
            const double radius = 28.0 * i / SpiralPoints;
            points.append(centre + QPointF(radius * std::cos(a), radius * std::sin(a)));
        }
        body += polyline(points, colours[s % colours.size()]);
    }
    for (int h = 0; h < Hatches; ++h) {
        QList<QPointF> points;
        for (int i = 0; i < HatchPoints; ++i)
            points.append(QPointF(10.0 + 280.0 * i / HatchPoints, 10.0 + h * 15.0 + (i % 2) * 12.0));
        body += polyline(points, colours[(h + 1) % colours.size()]);
    }
    for (int p = 0; p < Photographs; ++p) {
        body += "<image x=\"" + QByteArray::number(10 + (p % 2) * 145) + "\" y=\"" +
                QByteArray::number(10 + (p / 2) * 95) + "\" width=\"135\" height=\"90\" href=\"data:image/jpeg;base64," +
                photograph(p).toBase64() + "\"/>\n";
    }
    return svgPage(body);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

const char* nameOf(Drawing drawing)
{
    switch (drawing) {
    case Drawing::Project:
        return "project";
    case Drawing::Crossing:
        return "crossing";
    case Drawing::Heavy:
        return "heavy";
    case Drawing::Group:
        return "group";
    case Drawing::LargeCrossing:
        return "large-crossing";
    }
    return "";
}

QString write(Drawing drawing, const QString& folder, QString& error)
{
    const QString base = QDir(folder).filePath(QString::fromLatin1(nameOf(drawing)));
    if (drawing == Drawing::Project) {
        error = scatter::writeDxf(base + QStringLiteral(".dxf"), 16);
        return error.isEmpty() ? base + QStringLiteral(".dxf") : QString();
    }
    const QByteArray svg = drawing == Drawing::Crossing        ? crossing()
                           : drawing == Drawing::Heavy         ? heavy()
                           : drawing == Drawing::LargeCrossing ? scatter::svg(16, scatter::OpenPaths::Crossing, scatter::Grouping::TopLevel)
                                                               : scatter::svg(16);
    if (!writeBytes(base + QStringLiteral(".svg"), svg)) {
        error = QStringLiteral("%1.svg could not be written").arg(base);
        return {};
    }
    return base + QStringLiteral(".svg");
}

} // namespace canvasdrawings
