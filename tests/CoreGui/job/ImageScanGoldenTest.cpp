#include "image/DitherMode.h"
#include "TestPaths.h"
#include "job/ImageScanner.h"
#include "CoreGui/render/RasterImageFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>

// The whole output of a merged image scan (rows, vertex words, primitives) in
// every image mode, against digests recorded from this code. The scene holds
// each way a bitmap reaches the target raster: a grey photograph on whole
// pixels (copied), an RGB image moved by whole pixels (copied from a part of
// the canvas), and a rotated, scaled image with transparency (painted), all
// overlapping, at odd sizes so that no row fills whole words.

namespace {

struct ScanOptions {
    const char* name;
    float angle;
    bool mirrorY;
    bool bidirectional;
    float overscan;
    float lineShift;
    float startAdjust;
    float dotCorrection;
    bool axisAlignedStep;
};

const ScanOptions optionSets[] = {
    {"plain", 0.0f, false, false, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"bidirectional", 180.0f, false, true, 1.5f, 0.1f, 0.2f, 0.05f, true},
    {"mirrored", 0.0f, true, true, 0.75f, 0.0f, 0.0f, 0.0f, false},
};

constexpr float pixel = 0.25f; // mm, the scan's pixel and line interval

QString digestPath()
{
    return testpaths::testData(QStringLiteral("scan/digests.txt"));
}

void addWord(QCryptographicHash& hash, quint32 word)
{
    const quint32 le = qToLittleEndian(word);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&le), sizeof le));
}

void addFloat(QCryptographicHash& hash, float value)
{
    addWord(hash, std::bit_cast<quint32>(value));
}

// Every bit of the scan's output that a driver reads.
QByteArray digestOf(const ImageScanner& scanner)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (float y : scanner.rowY)
        addFloat(hash, y);
    const PathShape& path = *scanner.output;
    for (qsizetype i = 0; i < path.verts.size(); ++i) {
        const PathVert& v = path.verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
            addFloat(hash, f);
        addWord(hash, v.sm);
    }
    for (qsizetype i = 0; i < path.prims.size(); ++i) {
        const PathPrim& p = path.prims.at(i);
        addWord(hash, quint32(p.type));
        addWord(hash, quint32(p.p0));
        addWord(hash, quint32(p.p1));
    }
    addWord(hash, quint32(path.outputFlags));
    addFloat(hash, path.scanAngle);
    return hash.result().toHex();
}

// Recorded lines: "<mode> <options> <primitives> <digest>".
std::map<QString, QString> recordedDigests()
{
    std::map<QString, QString> out;
    QFile file(digestPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (words.size() == 4)
            out[words[0] + u' ' + words[1]] = words[2] + u' ' + words[3];
    }
    return out;
}

class ImageScanGoldenTest : public RasterImageFixture
{
protected:
    // The scene, on the layer in its current mode.
    QList<BitmapShape*> scene()
    {
        shapes.clear();
        const QImage photo = argb(157, 93, [](int x, int y) {
                                 const double v = 127.5 + 70.0 * std::sin(x * 0.05) * std::cos(y * 0.07)
                                                  + 40.0 * std::sin((x + y) * 0.3);
                                 const int g = std::clamp(int(v), 0, 255);
                                 return qRgb(g, g, g);
                             }).convertToFormat(QImage::Format_Grayscale8);
        BitmapShape* grey = bitmap(photo, pixel);
        grey->powerScale = 0.8f;
        QImage colour = argb(61, 41, [](int x, int y) { return qRgb(x * 4, y * 6, (x * y) % 256); });
        colour = colour.convertToFormat(QImage::Format_RGB32);
        BitmapShape* moved = bitmap(colour, pixel, {-12.13f, 8.4f});
        QImage clear = argb(53, 47, [](int x, int y) {
            const int a = (x + 2 * y) % 97 < 20 ? 0 : std::min(255, 60 + 3 * x);
            return qRgba(255 - 4 * x, 5 * y, 128, a);
        });
        BitmapShape* painted = bitmap(clear, 0.37f, {6.0f, -3.0f});
        XForm turn = painted->transform;
        turn.rotate(25.0f);
        painted->SetTransform(turn);
        painted->powerScale = 0.6f;
        return {grey, moved, painted};
    }

    void applyOptions(ImageScanner& scanner, const ScanOptions& o)
    {
        scanner.lineShift = o.lineShift;
        scanner.startAdjust = o.startAdjust;
        scanner.dotCorrection = o.dotCorrection;
        scanner.axisAlignedStep = o.axisAlignedStep;
    }
};

} // namespace

// The digests were recorded once with CORVANE_WRITE_GOLDENS=1; a scan that
// changes any word of its output fails here.
TEST_F(ImageScanGoldenTest, WholeScanOutputPerModeMatchesTheRecording)
{
    const bool write = qEnvironmentVariableIsSet("CORVANE_WRITE_GOLDENS");
    const std::map<QString, QString> recorded = recordedDigests();
    ASSERT_TRUE(write || !recorded.empty()) << digestPath().toStdString();
    QString lines;
    for (int mode = Dither_Threshold; mode <= Dither_3DSlice; ++mode) {
        layer.ditherMode = mode;
        for (const ScanOptions& o : optionSets) {
            ImageScanner scanner;
            applyOptions(scanner, o);
            scanner.Scan(scene(), o.angle, o.mirrorY, pixel, o.overscan, o.bidirectional);
            ASSERT_NE(scanner.output, nullptr);
            ASSERT_EQ(scanner.images.size(), 3);
            const QString key = ditherModeFileName(mode) + u' ' + QLatin1StringView(o.name);
            const QString found = QString::number(scanner.output->prims.size()) + u' ' + digestOf(scanner);
            EXPECT_GT(scanner.output->prims.size(), 40) << key.toStdString(); // sketch finds the fewest edges
            lines += key + u' ' + found + u'\n';
            if (!write) {
                const auto it = recorded.find(key);
                ASSERT_NE(it, recorded.end()) << key.toStdString();
                EXPECT_EQ(found.toStdString(), it->second.toStdString()) << key.toStdString();
            }
        }
    }
    if (write) {
        QDir().mkpath(QFileInfo(digestPath()).path());
        QFile file(digestPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        file.write(lines.toUtf8());
    }
}
