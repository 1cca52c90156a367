#include "DxfImportFixture.h"

#include "shapes/text/TextShape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The drawings written by ezdxf (tests/data/dxf/make-fixtures.py) in three
// versions: what the importer makes of them against what ezdxf reads.

namespace {

class DxfFixtures : public DxfImportFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    QJsonObject expected() const
    {
        return QJsonDocument::fromJson(fixture(QString::fromLatin1(GetParam()) + QStringLiteral(".json"))).object();
    }
};

// ezdxf's entity types by the shape kind the importer makes of them.
int expectedCount(const QJsonObject& counts, ShapeKind kind)
{
    auto n = [&counts](const char* type) { return counts.value(QLatin1String(type)).toInt(); };
    switch (kind) {
    case ShapeKind::Path:
        return n("LINE") + n("ARC") + n("LWPOLYLINE") + n("POLYLINE") + n("POLYFACE") + n("SPLINE")
            + n("ELLIPSE_ARC");
    case ShapeKind::Ellipse:
        return n("CIRCLE") + n("ELLIPSE");
    case ShapeKind::Text:
        return n("TEXT") + n("MTEXT") + n("ATTRIB");
    default:
        return 0;
    }
}

} // namespace

TEST_P(DxfFixtures, ImportWithEzdxfsCountsExtentsAndInsertPositions)
{
    const QByteArray bytes = fixture(QString::fromLatin1(GetParam()) + QStringLiteral(".dxf"));
    ASSERT_FALSE(bytes.isEmpty());
    const QJsonObject want = expected();
    const std::unique_ptr<Shape> imported = import(bytes);
    ASSERT_NE(imported, nullptr);

    for (const ShapeKind kind : {ShapeKind::Path, ShapeKind::Ellipse, ShapeKind::Text})
        EXPECT_EQ(leavesOf(imported.get(), kind).size(), expectedCount(want.value("counts").toObject(), kind))
            << Shape::TypeName(kind).toStdString();

    // Extents of the geometry, after the shift by $EXTMIN.
    Rect2 box;
    bool started = false;
    for (Shape* s : leaves(imported.get())) {
        if (s->GetType() == ShapeKind::Text)
            continue;
        started ? box.unite(s->Bounds()) : void(box = s->Bounds());
        started = true;
    }
    const QJsonArray geometry = want.value("geometry").toArray();
    EXPECT_NEAR(box.x, geometry[0].toDouble(), 0.01);
    EXPECT_NEAR(box.y, geometry[1].toDouble(), 0.01);
    EXPECT_NEAR(box.x + box.w, geometry[2].toDouble(), 0.01);
    EXPECT_NEAR(box.y + box.h, geometry[3].toDouble(), 0.01);

    // Circles of nested and array inserts land where ezdxf expands them.
    QList<std::array<double, 3>> circles;
    for (Shape* s : leavesOf(imported.get(), ShapeKind::Ellipse)) {
        const XForm world = s->GetWorldTransform();
        const auto* e = static_cast<EllipseShape*>(s);
        if (std::fabs(e->GetSize().x - e->GetSize().y) > 1e-4f)
            continue; // a whole ELLIPSE
        const Point2 centre = world.map(Point2(0.0f, 0.0f));
        const double radius = double(e->GetSize().x) * std::hypot(world.m11, world.m12);
        circles.append({double(centre.x), double(centre.y), radius});
    }
    std::sort(circles.begin(), circles.end());
    const QJsonArray wanted = want.value("circles").toArray();
    ASSERT_EQ(circles.size(), wanted.size());
    for (qsizetype i = 0; i < circles.size(); ++i) {
        const QJsonArray c = wanted[i].toArray();
        SCOPED_TRACE(i);
        EXPECT_NEAR(circles[i][0], c[0].toDouble(), 0.01);
        EXPECT_NEAR(circles[i][1], c[1].toDouble(), 0.01);
        EXPECT_NEAR(circles[i][2], c[2].toDouble(), 0.01);
    }

    // The text of TEXT keeps its control code as a character.
    bool degree = false;
    for (Shape* s : leavesOf(imported.get(), ShapeKind::Text))
        degree = degree || static_cast<TextShape*>(s)->text == QStringLiteral("Label \u00B0 45");
    EXPECT_TRUE(degree);
}

INSTANTIATE_TEST_SUITE_P(EzdxfDrawings, DxfFixtures, ::testing::Values("r12", "r2000", "r2018"));
