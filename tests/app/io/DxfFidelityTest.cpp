#include "DxfImportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

// Drawings written by ezdxf (Debian's python3-ezdxf, tests/data/dxf/fidelity-cases.py),
// one per case, imported and compared with ezdxf's own reading: every point
// of either outline within 0.01 mm of the other, the colour ezdxf gives, and
// warnings only for what cannot be taken (all cases in one drawing with a HATCH).

namespace {

constexpr double kMatch = 0.01; // mm

using Polyline = QList<QPointF>;

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    const double t = lengthSquared > 0.0 ? std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0) : 0.0;
    const QPointF q = a + d * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

double distanceToLines(const QPointF& p, const QList<Polyline>& lines)
{
    double best = INFINITY;
    for (const Polyline& line : lines) {
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            best = std::min(best, distanceToSegment(p, line[i], line[i + 1]));
        if (line.size() == 1)
            best = std::min(best, distanceToSegment(p, line[0], line[0]));
    }
    return best;
}

// The largest distance from a point of one set of lines to the other.
double farthest(const QList<Polyline>& from, const QList<Polyline>& to)
{
    double worst = 0.0;
    for (const Polyline& line : from) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            worst = std::max(worst, distanceToLines(line[i], to));
            if (i + 1 < line.size())
                worst = std::max(worst, distanceToLines((line[i] + line[i + 1]) / 2.0, to));
        }
    }
    return worst;
}

// The imported outlines in world coordinates, finely flattened, one
// polyline per line primitive run.
QList<Polyline> importedOutlines(Shape* imported)
{
    QList<Polyline> out;
    for (Shape* leaf : DxfImportFixture::leaves(imported)) {
        std::unique_ptr<PathShape> flat(leaf->ToFlattenedPath(0.0002f, XForm::identity));
        if (!flat)
            continue;
        for (const PathPrim& prim : std::as_const(flat->prims)) {
            const Point2 a = flat->verts.at(prim.p0).pos();
            const Point2 b = flat->verts.at(prim.p1).pos();
            out.append(Polyline{QPointF(a.x, a.y), QPointF(b.x, b.y)});
        }
    }
    return out;
}

} // namespace

class DxfFidelity : public DxfImportFixture
{
protected:
    // One case; a failed assertion ends only this case.
    void check(const QJsonObject& c)
    {
        QFile file(c.value("file").toString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<Shape> imported = import(file.readAll());
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(translator->warnings.lines(), c.value("warnings").toVariant().toStringList());

        QList<Polyline> expected;
        for (const QJsonValue& outline : c.value("outlines").toArray()) {
            expected.append(Polyline());
            for (const QJsonValue& p : outline.toArray())
                expected.last().append(QPointF(p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()));
        }
        ASSERT_EQ(leaves(imported.get()).size(), expected.size());
        const QList<Polyline> ours = importedOutlines(imported.get());
        ASSERT_FALSE(ours.isEmpty());
        EXPECT_LE(farthest(ours, expected), kMatch);
        EXPECT_LE(farthest(expected, ours), kMatch);

        if (c.value("colour").isArray()) {
            const QJsonArray rgb = c.value("colour").toArray();
            ASSERT_EQ(translator->colorMap.entries().size(), 1);
            EXPECT_EQ(translator->colorMap.entries().first().color(),
                      QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt()));
        }
    }
};

TEST_F(DxfFidelity, EveryCaseMatchesEzdxfsOwnReading)
{
    if (!hasEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed (scripts/install-deps installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QJsonArray cases = ezdxfCases(QStringLiteral("fidelity-cases.py"), folder.path());
    ASSERT_EQ(cases.size(), 8);

    for (const QJsonValue& value : cases) {
        SCOPED_TRACE(value.toObject().value("name").toString().toStdString());
        check(value.toObject());
    }
}
