#include "ScatterDrawing.h"

#include <QFile>
#include <QList>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

namespace scatter {

namespace {

constexpr int circlesPerScale = 3000;
constexpr int polylinesPerScale = 500;
constexpr int polylinePoints = 20;
constexpr float bedMargin = 5.0f;

// One shape of the drawing: a circle, or an open polyline when it has points.
struct Element {
    float cx = 0.0f;
    float cy = 0.0f;
    float r = 0.0f;
    QList<QPointF> points;
};

// Where a shape's points may lie.
struct Bed {
    std::uniform_real_distribution<float> x{bedMargin, bedWidth - bedMargin};
    std::uniform_real_distribution<float> y{bedMargin, bedHeight - bedMargin};
};

// Circles of 0.5 to 3 mm radius anywhere on the bed.
void addCircles(int scale, std::mt19937& random, QList<Element>& out)
{
    Bed bed;
    std::uniform_real_distribution<float> r(0.5f, 3.0f);
    for (int i = 0; i < circlesPerScale * scale; ++i) {
        Element e;
        e.cx = bed.x(random);
        e.cy = bed.y(random);
        e.r = r(random);
        out.append(e);
    }
}

// Polylines whose every point lies anywhere on the bed.
void addCrossing(int scale, std::mt19937& random, QList<Element>& out)
{
    Bed bed;
    for (int i = 0; i < polylinesPerScale * scale; ++i) {
        Element e;
        while (e.points.size() < polylinePoints)
            e.points.append(QPointF(bed.x(random), bed.y(random)));
        out.append(e);
    }
}

// Polylines of 1 to 3 mm steps that wander from a point anywhere on the bed.
void addWandering(int scale, std::mt19937& random, QList<Element>& out)
{
    Bed bed;
    std::uniform_real_distribution<float> step(1.0f, 3.0f), turn(-0.6f, 0.6f), heading(0.0f, float(2.0 * M_PI));
    for (int i = 0; i < polylinesPerScale * scale; ++i) {
        float atX = bed.x(random);
        float atY = bed.y(random);
        float angle = heading(random);
        Element e;
        e.points.append(QPointF(atX, atY));
        while (e.points.size() < polylinePoints) {
            angle += turn(random);
            const float length = step(random);
            atX = std::clamp(atX + length * std::cos(angle), bedMargin, bedWidth - bedMargin);
            atY = std::clamp(atY + length * std::sin(angle), bedMargin, bedHeight - bedMargin);
            e.points.append(QPointF(atX, atY));
        }
        out.append(e);
    }
}

// Everything keeps a margin from the bed's edges, so that no shape is
// refused as crossing them.
QList<Element> elements(int scale, OpenPaths paths)
{
    std::mt19937 random(paths == OpenPaths::Crossing ? 2203 : 11);
    QList<Element> out;
    addCircles(scale, random, out);
    if (paths == OpenPaths::Crossing)
        addCrossing(scale, random, out);
    else
        addWandering(scale, random, out);
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

// Reads "c x y r" and "p x1 y1 x2 y2 ..." lines; y grows upwards in DXF, so
// the drawing is mirrored to look as the SVG does.
constexpr char dxfScript[] = R"(
import sys, ezdxf
height = float(sys.argv[2])
doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    v = [float(t) for t in f[1:]]
    if f[0] == "c":
        msp.add_circle((v[0], height - v[1]), v[2])
    else:
        msp.add_lwpolyline([(v[i], height - v[i + 1]) for i in range(0, len(v), 2)])
doc.saveas(sys.argv[1])
)";

} // namespace

int shapeCount(int scale)
{
    return (circlesPerScale + polylinesPerScale) * scale;
}

QByteArray svg(int scale, OpenPaths paths, Grouping grouping)
{
    // The crossing polylines lie in a layer of their own, after the circles'.
    const QByteArray polylineStroke = paths == OpenPaths::Crossing ? " stroke=\"#0000ff\"" : "";
    // The outer group's style, or each shape's own.
    const QByteArray style = " fill=\"none\" stroke-width=\"0.1\"";
    const QByteArray own = grouping == Grouping::OneGroup ? QByteArray() : style;
    const QByteArray ownBlack = grouping == Grouping::OneGroup ? QByteArray() : style + " stroke=\"#000000\"";
    QList<QByteArray> texts;
    for (const Element& e : elements(scale, paths)) {
        if (e.points.isEmpty()) {
            texts.append("<circle" + ownBlack +
                         QStringLiteral(" cx=\"%1\" cy=\"%2\" r=\"%3\"/>").arg(e.cx).arg(e.cy).arg(e.r).toUtf8());
            continue;
        }
        QStringList points;
        for (const QPointF& p : e.points)
            points.append(QStringLiteral("%1,%2").arg(float(p.x())).arg(float(p.y())));
        texts.append("<polyline" + (polylineStroke.isEmpty() ? ownBlack : own + polylineStroke) + " points=\"" +
                     points.join(' ').toUtf8() + "\"/>");
    }
    const QByteArray page = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300mm\" height=\"200mm\" viewBox=\"0 0 300 200\">\n";
    if (grouping == Grouping::TopLevel)
        return page + texts.join('\n') + "\n</svg>\n";
    return page + "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"0.1\">\n" + texts.join('\n') + "\n</g>\n</svg>\n";
}

QString writeDxf(const QString& path, int scale)
{
    QByteArray input;
    for (const Element& e : elements(scale, OpenPaths::Wandering)) {
        if (e.points.isEmpty()) {
            input += "c " + QByteArray::number(e.cx) + ' ' + QByteArray::number(e.cy) + ' ' + QByteArray::number(e.r);
        } else {
            input += 'p';
            for (const QPointF& p : e.points)
                input += ' ' + QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y());
        }
        input += '\n';
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(dxfScript), path,
                                                      QString::number(bedHeight)});
    if (!python.waitForStarted())
        return QStringLiteral("python3 did not start");
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("python3-ezdxf failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QFile::exists(path) ? QString() : QStringLiteral("python3-ezdxf wrote no file");
}

double rapidTravel(const QByteArray& program)
{
    static const QRegularExpression word(QStringLiteral(R"(([GXY])(-?[\d.]+))"));
    double travel = 0.0;
    double atX = 0.0;
    double atY = 0.0;
    int motion = -1;
    for (const QByteArray& line : program.split('\n')) {
        // A comment moves nothing: the program's bounds ("; Bounds: X.. Y.. to
        // X.. Y..") once counted as a move to their far corner.
        const qsizetype comment = line.indexOf(';');
        const QByteArray code = comment < 0 ? line : line.left(comment);
        double toX = atX;
        double toY = atY;
        for (auto it = word.globalMatch(QString::fromLatin1(code)); it.hasNext();) {
            const auto m = it.next();
            const double value = m.captured(2).toDouble();
            if (m.captured(1) == QLatin1String("G") && (value == 0.0 || value == 1.0))
                motion = int(value);
            else if (m.captured(1) == QLatin1String("X"))
                toX = value;
            else if (m.captured(1) == QLatin1String("Y"))
                toY = value;
        }
        if (motion == 0)
            travel += std::hypot(toX - atX, toY - atY);
        atX = toX;
        atY = toY;
    }
    return travel;
}

void resetPeakMemory()
{
    // "5" resets the peak resident set size (VmHWM) to the current one.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024.0; // kB
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kB on Linux
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace scatter
