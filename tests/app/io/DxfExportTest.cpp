#include "app/io/TranslatorSetup.h"
#include "ArtExportFixture.h"

#include "io/DxfPalette.h"
#include "io/DxfTranslator.h"
#include "io/DxfWriter.h"

#include "device/WorkspaceExtents.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <functional>

// DXF export read back by ezdxf (tests/data/export/read-dxf.py), by the
// group codes of the file itself and by our own DXF import.

namespace {

const QString kModernFilter = QStringLiteral("AutoCAD Modern DXF Files (*.dxf)");
const QString kLegacyFilter = QStringLiteral("AutoCAD Legacy DXF Files (*.dxf)");

QList<QPointF> pointsOf(const QJsonValue& value)
{
    QList<QPointF> points;
    for (const QJsonValue& p : value.toArray())
        points.append({p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()});
    return points;
}

void expectPoint(const QJsonValue& value, double x, double y, double tolerance = 1e-4)
{
    EXPECT_NEAR(value.toArray().at(0).toDouble(), x, tolerance);
    EXPECT_NEAR(value.toArray().at(1).toDouble(), y, tolerance);
}

// The bounding box of a polyline's vertices.
QRectF vertexBox(const QJsonObject& polyline)
{
    QList<double> xs;
    QList<double> ys;
    for (const QJsonValue& v : polyline.value("vertices").toArray()) {
        xs.append(v.toArray().at(0).toDouble());
        ys.append(v.toArray().at(1).toDouble());
    }
    if (xs.isEmpty())
        return {};
    const auto [left, right] = std::minmax_element(xs.cbegin(), xs.cend());
    const auto [top, bottom] = std::minmax_element(ys.cbegin(), ys.cend());
    return QRectF(QPointF(*left, *top), QPointF(*right, *bottom));
}

// The group values of a code in the order of the file.
QStringList groupValues(const QByteArray& dxf, int code)
{
    const QStringList lines = QString::fromUtf8(dxf).split(QLatin1Char('\n'));
    QStringList values;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].trimmed().toInt() == code)
            values.append(lines[i + 1]);
    }
    return values;
}

struct ExpectedEntity {
    const char* type;
    const char* layer;
    std::function<void(const QJsonObject&)> check;
};

} // namespace

class DxfExport : public ArtExportFixture
{
protected:
    QString exportDxf(const QList<Shape*>& shapes, const QString& filter, const QString& name)
    {
        prefs->LastExportType = filter;
        DXFTranslator translator;
        setUpAsTheProgram(translator);
        return exportFile(translator, shapes, name);
    }

    // A circle, a stretched circle, a Bezier, a line path, a group of two
    // paths and a virtual array of three copies (without its source).
    QList<Shape*> drawing()
    {
        Shape* circle = ellipse({10, 10}, {5, 5}, 1);
        Shape* stretched = ellipse({30, 10}, {5, 5}, 1, {1, 2});
        Shape* curve = bezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0}, 2);
        Shape* rectangle = linePath({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, 2);
        Shape* members = group({linePath({{50, 0}, {60, 0}, {60, 10}}, false, 3),
                                linePath({{70, 0}, {80, 0}, {75, 5}}, true, 1)});
        Shape* source = linePath(pathfix::square(0, 40, 10), true, 5);
        Shape* copies = array(source, 4);
        return {circle, stretched, curve, rectangle, members, copies};
    }
};

TEST_F(DxfExport, EzdxfAuditsBothVersionsCleanAndReadsEveryEntity)
{
    auto closedSquareAt = [](double x) {
        return [x](const QJsonObject& e) {
            EXPECT_TRUE(e.value("closed").toBool());
            EXPECT_EQ(vertexBox(e), QRectF(x, 40, 10, 10));
        };
    };
    const std::vector<ExpectedEntity> modern{
        {"CIRCLE", "Layer_1",
         [](const QJsonObject& e) {
             expectPoint(e.value("center"), 10, 10);
             EXPECT_DOUBLE_EQ(e.value("radius").toDouble(), 5.0);
         }},
        {"ELLIPSE", "Layer_1",
         [](const QJsonObject& e) {
             expectPoint(e.value("center"), 30, 10);
             expectPoint(e.value("major"), 0, 10);
             EXPECT_DOUBLE_EQ(e.value("ratio").toDouble(), 0.5);
             EXPECT_NEAR(e.value("end").toDouble(), 2 * M_PI, 1e-6);
             // Read back whole: an end above 2 pi would be an empty arc.
             EXPECT_DOUBLE_EQ(e.value("span").toDouble(), 2 * M_PI);
         }},
        {"SPLINE", "Layer_2",
         [](const QJsonObject& e) {
             EXPECT_EQ(e.value("degree").toInt(), 3);
             EXPECT_EQ(e.value("knots").toArray(), (QJsonArray{0, 0, 0, 0, 1, 1, 1, 1}));
             EXPECT_EQ(e.value("weights").toArray(), (QJsonArray{1, 1, 1, 1}));
             EXPECT_EQ(pointsOf(e.value("control")), (QList<QPointF>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
         }},
        {"LWPOLYLINE", "Layer_2",
         [](const QJsonObject& e) {
             EXPECT_TRUE(e.value("closed").toBool());
             EXPECT_EQ(pointsOf(e.value("points")), (QList<QPointF>{{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}));
         }},
        {"LWPOLYLINE", "Layer_3",
         [](const QJsonObject& e) {
             EXPECT_FALSE(e.value("closed").toBool());
             EXPECT_EQ(pointsOf(e.value("points")), (QList<QPointF>{{50, 0}, {60, 0}, {60, 10}}));
         }},
        {"LWPOLYLINE", "Layer_1", [](const QJsonObject& e) { EXPECT_TRUE(e.value("closed").toBool()); }},
        {"LWPOLYLINE", "Layer_5",
         [](const QJsonObject& e) { EXPECT_EQ(pointsOf(e.value("points")).first(), QPointF(15, 40)); }},
        {"LWPOLYLINE", "Layer_5",
         [](const QJsonObject& e) { EXPECT_EQ(pointsOf(e.value("points")).first(), QPointF(30, 40)); }},
        {"LWPOLYLINE", "Layer_5",
         [](const QJsonObject& e) { EXPECT_EQ(pointsOf(e.value("points")).first(), QPointF(45, 40)); }},
    };
    const std::vector<ExpectedEntity> legacy{
        {"CIRCLE", "Layer_1", [](const QJsonObject& e) { EXPECT_DOUBLE_EQ(e.value("radius").toDouble(), 5.0); }},
        {"POLYLINE", "Layer_1",
         [](const QJsonObject& e) {
             // Flattened: no quarter of a stretched circle is a circular arc.
             EXPECT_TRUE(e.value("closed").toBool());
             EXPECT_GT(e.value("vertices").toArray().size(), 8);
             const QRectF box = vertexBox(e);
             EXPECT_NEAR(box.left(), 25, 0.01);
             EXPECT_NEAR(box.right(), 35, 0.01);
             EXPECT_NEAR(box.top(), 0, 0.01);
             EXPECT_NEAR(box.bottom(), 20, 0.01);
         }},
        {"POLYLINE", "Layer_2",
         [](const QJsonObject& e) {
             EXPECT_FALSE(e.value("closed").toBool());
             const QJsonArray vertices = e.value("vertices").toArray();
             ASSERT_GT(vertices.size(), 4);
             expectPoint(vertices.first(), 0, 0);
             expectPoint(vertices.last(), 10, 0);
         }},
        {"POLYLINE", "Layer_2",
         [](const QJsonObject& e) {
             EXPECT_TRUE(e.value("closed").toBool());
             EXPECT_EQ(e.value("vertices").toArray(),
                       (QJsonArray{QJsonArray{0, 0, 0}, QJsonArray{10, 0, 0}, QJsonArray{10, 5, 0},
                                   QJsonArray{0, 5, 0}}));
         }},
        {"POLYLINE", "Layer_3",
         [](const QJsonObject& e) {
             EXPECT_FALSE(e.value("closed").toBool());
             EXPECT_EQ(e.value("vertices").toArray().size(), 3);
         }},
        {"POLYLINE", "Layer_1", [](const QJsonObject& e) { EXPECT_EQ(e.value("vertices").toArray().size(), 3); }},
        {"POLYLINE", "Layer_5", closedSquareAt(15)},
        {"POLYLINE", "Layer_5", closedSquareAt(30)},
        {"POLYLINE", "Layer_5", closedSquareAt(45)},
    };
    struct Case {
        const QString& filter;
        const char* version;
        const std::vector<ExpectedEntity>& entities;
        QStringList layers;
    };
    const QStringList used{"Layer_1", "Layer_2", "Layer_3", "Layer_5"};
    for (const Case& c : {Case{kModernFilter, "AC1021", modern, QStringList{"0"} + used},
                          Case{kLegacyFilter, "AC1009", legacy, used}}) {
        SCOPED_TRACE(c.version);
        const QString file = exportDxf(drawing(), c.filter, QStringLiteral("drawing.dxf"));
        ASSERT_FALSE(file.isEmpty());
        const QJsonObject read = readWithEzdxf(file);
        EXPECT_EQ(read.value("version").toString(), QLatin1String(c.version));
        EXPECT_EQ(read.value("auditErrors").toArray(), QJsonArray());
        // Each name once, in the order of first use.
        EXPECT_EQ(read.value("layerRecords").toVariant().toStringList(), c.layers);
        const QJsonArray entities = read.value("entities").toArray();
        ASSERT_EQ(entities.size(), qsizetype(c.entities.size()));
        for (qsizetype i = 0; i < entities.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject e = entities[i].toObject();
            const ExpectedEntity& want = c.entities[std::size_t(i)];
            EXPECT_EQ(e.value("type").toString(), QLatin1String(want.type));
            EXPECT_EQ(e.value("layer").toString(), QLatin1String(want.layer));
            const int index = QString::fromLatin1(want.layer).mid(6).toInt();
            EXPECT_EQ(e.value("color").toInt(), nearestAciColor(layerColorAt(unsigned(index))->color));
            if (e.contains("vertexLayers")) {
                EXPECT_EQ(e.value("vertexLayers").toArray(), QJsonArray{QLatin1String(want.layer)});
            }
            want.check(e);
        }
    }
}

TEST_F(DxfExport, ACopyMemberWithoutOutlineLeavesTheRestOfTheCopy)
{
    // Each copy of the group holds an empty path first; its square still counts.
    Shape* members = group({linePath({}, false, 4), linePath(pathfix::square(0, 0, 10), true, 6)});
    const QString file = exportDxf({array(members, 3)}, kModernFilter, QStringLiteral("copies.dxf"));
    const QJsonObject read = readWithEzdxf(file);
    EXPECT_EQ(read.value("auditErrors").toArray(), QJsonArray());
    QStringList written;
    for (const QJsonValue& e : read.value("entities").toArray())
        written.append(e.toObject().value("type").toString() + " " + e.toObject().value("layer").toString());
    EXPECT_EQ(written, (QStringList{"LWPOLYLINE Layer_6", "LWPOLYLINE Layer_6"}));
}

TEST_F(DxfExport, UnitsScaleTheDrawingAndNameTheHeaderCode)
{
    struct Case {
        int units;
        float lineMm;
        double expectedLength;
        int insunits;
    };
    for (const Case c : {Case{0, 10.0f, 10.0, 4}, Case{3, 1.0f, 1000.0, 13}, Case{4, 25.4f, 1.0, 1},
                         Case{6, 1000.0f, 0.001, 7}, Case{9, 10.0f, 10.0, 0}}) {
        SCOPED_TRACE(c.units);
        prefs->DXFUnits = c.units;
        Shape* line = linePath({{0, 0}, {c.lineMm, 0}}, false, 1);
        const QString file = exportDxf({line}, kModernFilter, QStringLiteral("units.dxf"));
        const QJsonObject read = readWithEzdxf(file);
        EXPECT_EQ(read.value("insunits").toInt(), c.insunits);
        const QList<QPointF> points = pointsOf(read.value("entities").toArray().at(0).toObject().value("points"));
        ASSERT_EQ(points.size(), 2);
        EXPECT_NEAR(points[1].x() - points[0].x(), c.expectedLength, c.expectedLength * 1e-6);
    }
}

TEST_F(DxfExport, LegacyArcsBecomeBulgesThatFollowTheMirror)
{
    workspaceExtents().workAreaSize = Point2(300, 200);
    struct Case {
        bool mirrorX;
        double firstX;
        double bulge;
    };
    const double quarter = std::tan(M_PI / 8.0); // 0.41421356
    for (const Case c : {Case{false, 30, quarter}, Case{true, 270, -quarter}}) {
        SCOPED_TRACE(c.mirrorX);
        prefs->setMirror(c.mirrorX, false);
        Shape* circle = keep(pathfix::bezierCircle({20, 50}, 10), 1);
        const QString file = exportDxf({circle}, kLegacyFilter, QStringLiteral("arcs.dxf"));
        const QJsonObject read = readWithEzdxf(file);
        EXPECT_EQ(read.value("auditErrors").toArray(), QJsonArray());
        const QJsonArray entities = read.value("entities").toArray();
        ASSERT_EQ(entities.size(), 1);
        const QJsonObject polyline = entities[0].toObject();
        EXPECT_TRUE(polyline.value("closed").toBool());
        const QJsonArray vertices = polyline.value("vertices").toArray();
        ASSERT_EQ(vertices.size(), 4);
        expectPoint(vertices[0], c.firstX, 50);
        for (const QJsonValue& v : vertices)
            EXPECT_NEAR(v.toArray().at(2).toDouble(), c.bulge, 1e-6);
    }

    // Without arcs the same circle is flattened into one closed polyline.
    prefs->setMirror(false, false);
    prefs->DXFExportArcs = false;
    Shape* circle = keep(pathfix::bezierCircle({20, 50}, 10), 1);
    const QJsonObject flat = readWithEzdxf(exportDxf({circle}, kLegacyFilter, QStringLiteral("flat.dxf")));
    const QJsonArray vertices = flat.value("entities").toArray().at(0).toObject().value("vertices").toArray();
    EXPECT_GT(vertices.size(), 16);
    for (const QJsonValue& v : vertices)
        EXPECT_EQ(v.toArray().at(2).toDouble(), 0.0);
}

TEST_F(DxfExport, HandlesCountOnFromTheLayersAndTheSeedLiesAboveThem)
{
    const QList<Shape*> shapes{linePath({{0, 0}, {1, 0}}, false, 1), linePath({{0, 0}, {1, 0}}, false, 2),
                               linePath({{0, 0}, {1, 0}}, false, 3), linePath({{0, 0}, {1, 0}}, false, 3)};
    const QByteArray dxf = readFile(exportDxf(shapes, kModernFilter, QStringLiteral("handles.dxf")));
    // Layer "0" is "10"; the drawing's three layers take 91 to 93, the four
    // polylines 94 to 97.
    const qsizetype layerTable = dxf.indexOf("  2\nLAYER\n");
    const QByteArray layers = dxf.mid(layerTable, dxf.indexOf("ENDTAB", layerTable) - layerTable);
    EXPECT_EQ(groupValues(layers, 5), (QStringList{"2", "10", "91", "92", "93"}));
    const qsizetype entities = dxf.indexOf("  2\nENTITIES\n");
    EXPECT_EQ(groupValues(dxf.mid(entities, dxf.indexOf("  0\nENDSEC\n", entities) - entities), 5),
              (QStringList{"94", "95", "96", "97"}));
    bool ok = false;
    int highest = 0;
    for (const QString& h : groupValues(dxf.mid(dxf.indexOf("  0\nENDSEC\n")), 5))
        highest = std::max(highest, h.toInt(&ok, 16));
    const QStringList header = groupValues(dxf.left(dxf.indexOf("  0\nENDSEC\n")), 5);
    ASSERT_EQ(header.size(), 1);
    EXPECT_GT(header.first().toInt(&ok, 16), highest);
    // Both blocks end in their own records: model space 1F, paper space 1E.
    EXPECT_TRUE(dxf.contains("  5\n1C\n  330\n1E\n"));
    EXPECT_TRUE(dxf.contains("  5\n1D\n  330\n1E\n"));
}

TEST_F(DxfExport, AnEmptyListGivesACompleteDrawing)
{
    for (const QString& filter : {kModernFilter, kLegacyFilter}) {
        SCOPED_TRACE(filter.toStdString());
        const QString file = exportDxf({}, filter, QStringLiteral("empty.dxf"));
        ASSERT_FALSE(file.isEmpty());
        const QByteArray dxf = readFile(file);
        EXPECT_TRUE(dxf.startsWith("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n"));
        EXPECT_TRUE(dxf.endsWith("  0\nEOF\n"));
        const bool legacy = filter == kLegacyFilter;
        EXPECT_EQ(dxf.contains("BLOCKS"), !legacy);
        EXPECT_EQ(dxf.contains("OBJECTS"), !legacy);
        EXPECT_EQ(dxf.contains("$HANDSEED"), !legacy);
        const QJsonObject read = readWithEzdxf(file);
        EXPECT_EQ(read.value("auditErrors").toArray(), QJsonArray());
        EXPECT_TRUE(read.value("entities").toArray().isEmpty());
    }
}

TEST_F(DxfExport, OurImportReadsTheExportBackAtTheSameSize)
{
    prefs->DXFAutoClose = 0.0f;
    prefs->DXFAutoDetectUnits = true;
    for (const QString& filter : {kModernFilter, kLegacyFilter}) {
        SCOPED_TRACE(filter.toStdString());
        const QList<Shape*> shapes = drawing();
        Rect2 exported;
        bool started = false;
        for (Shape* s : shapes) {
            const Rect2 b = s->Bounds();
            started ? exported.unite(b) : void(exported = b);
            started = true;
        }
        // Written in microns; only the header's unit code 13 brings the size back.
        prefs->DXFUnits = 3;
        const QByteArray dxf = readFile(exportDxf(shapes, filter, QStringLiteral("again.dxf")));
        prefs->DXFUnits = 0;
        DXFTranslator reader;
        setUpAsTheProgram(reader);
        reader.silentErrors = true;
        const std::unique_ptr<Shape> imported(reader.Import(dxf.constData(), dxf.size()));
        ASSERT_NE(imported, nullptr);
        // The import moves the drawing's corner to the origin; sizes stay.
        const Rect2 back = imported->Bounds();
        EXPECT_NEAR(back.w, exported.w, 0.01);
        EXPECT_NEAR(back.h, exported.h, 0.01);
        EXPECT_EQ(static_cast<GroupShape*>(imported.get())->FlattenChildren().size(), 9);
    }
}

TEST(DxfPalette, NearestColourIndex)
{
    EXPECT_EQ(nearestAciColor(Qt::red), 1);
    EXPECT_EQ(nearestAciColor(Qt::black), 7);
    EXPECT_EQ(nearestAciColor(Qt::white), 255);
    EXPECT_EQ(nearestAciColor(QColor(0xFE, 0x01, 0x02)), 1);
    EXPECT_EQ(nearestAciColor(QColor(0x40, 0x40, 0x40)), 8);
}
