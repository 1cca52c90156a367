#include "ImportedShapes.h"
#include "RuidaJobDecoder.h"
#include "app/PreferencesFixture.h"
#include "app/road/RoadDrawing.h"
#include "DspTestDrivers.h"

#include "document/ProjectDocument.h"
#include "io/RdTranslator.h"
#include "job/CutBuilder.h"
#include "job/MachineFile.h"
#include "shapes/EllipseShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr float kTolerance = 0.001f;

// A rectangle of lines, a circle on a second line layer and a square filled
// across Y, built by the real job builder for a Ruida controller.
class RuidaJobRoundTrip : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        rectLayer = line(0, 30.0f, 40.0f, 60.0f);
        circleLayer = line(1, 45.0f, 20.0f, 25.0f);
        fillLayer = layerSettingAt(2, false);
        fillLayer->priority = 2;
        SubLayer& fill = fillLayer->Params();
        fill.type = CutType_Scan;
        fill.angle = 90.0f;
        fill.bidir = true;
        fill.interval = 1.0f;
        fill.speed = 200.0f;
        fill.minPower = fill.maxPower = 15.0f;

        add(rect(10, 10, 30, 20), rectLayer);
        auto* circle = new EllipseShape;
        circle->SetSize({10, 10});
        circle->SetTransform(XForm(1, 0, 0, 1, 70, 30));
        add(circle, circleLayer);
        add(rect(100, 10, 20, 20), fillLayer);

        record.Width = 300.0f;
        record.Height = 200.0f;
        driver.ApplySettings(&record);
        driver.LoadDeviceSettings();
        QList<Shape*> shapes;
        for (MinNode* n = document.shapes.head; n; n = n->next)
            shapes << static_cast<Shape*>(n);
        cuts.build(shapes, Point2(), &driver, XForm());
        ASSERT_FALSE(cuts.canceled);
        job.originMode = JobSettings::AbsoluteCoords;
    }

    static CutSetting* line(int index, float speed, float minPower, float maxPower)
    {
        CutSetting* s = layerSettingAt(index, false);
        s->priority = index;
        SubLayer& p = s->Params();
        p.type = CutType_Cut;
        p.speed = speed;
        p.minPower = minPower;
        p.maxPower = maxPower;
        return s;
    }

    static RectShape* rect(float x, float y, float w, float h)
    {
        auto* r = new RectShape;
        r->SetSize(Point2(w / 2.0f, h / 2.0f));
        r->SetTransform(XForm(1, 0, 0, 1, x + w / 2.0f, y + h / 2.0f));
        return r;
    }

    void add(Shape* shape, CutSetting* layer)
    {
        shape->cutSetting = layer;
        document.AddShape(shape, true);
    }

    QByteArray encode(bool toFile)
    {
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, toFile));
        return out;
    }

    // The decoded cuts of one controller layer as burning moves.
    static QList<rs274::BurningMove> movesOn(const RuidaDecodedJob& job, int layer)
    {
        QList<rs274::BurningMove> out;
        for (const RuidaDecodedJob::Segment& s : job.cuts()) {
            if (s.layer == layer)
                out.append({Point2(float(s.x0), float(s.y0)), Point2(float(s.x1), float(s.y1)), 0.0f, 0.0f});
        }
        return out;
    }

    // Every decoded cut lies on the drawing, each layer's on its own shape.
    void expectOnTheDrawing(const RuidaDecodedJob& decoded)
    {
        const RoadDrawing drawing = RoadDrawing::of(document);
        for (CutSetting* lineLayer : {rectLayer, circleLayer}) {
            const QList<rs274::BurningMove> moves = movesOn(decoded, lineLayer->priority);
            ASSERT_FALSE(moves.isEmpty());
            const RoadDrawing::Match m = drawing.match(moves, lineLayer, nullptr);
            EXPECT_TRUE(m.unplaced.isEmpty()) << m.unplaced.join('\n').toStdString();
            EXPECT_NEAR(m.lineLength, drawing.outlineLength(lineLayer), 0.05);
        }
        // The fill scans across Y, which the drawing's level rows do not cover:
        // each row runs upright from edge to edge of the square, 1 mm apart.
        const QList<rs274::BurningMove> rows = movesOn(decoded, fillLayer->priority);
        ASSERT_EQ(rows.size(), 20);
        QList<float> across;
        for (int i = 0; i < rows.size(); ++i) {
            const rs274::BurningMove& r = rows[i];
            EXPECT_NEAR(r.from.x, r.to.x, kTolerance) << i;
            EXPECT_NEAR(std::min(r.from.y, r.to.y), 10.0f, kTolerance) << i;
            EXPECT_NEAR(std::max(r.from.y, r.to.y), 30.0f, kTolerance) << i;
            across << r.from.x;
        }
        std::sort(across.begin(), across.end());
        for (int i = 0; i < across.size(); ++i)
            EXPECT_NEAR(across[i], 100.5f + float(i), kTolerance) << i;
    }

    ProjectDocument document;
    CutSetting* rectLayer = nullptr;
    CutSetting* circleLayer = nullptr;
    CutSetting* fillLayer = nullptr;
    UserDevice record;
    Protocol_Ruida driver;
    CutBuilder cuts;
    JobSettings job;
};

TEST_F(RuidaJobRoundTrip, TheStreamCutsTheDrawingWithEachLayersSpeedAndPowers)
{
    const RuidaDecodedJob decoded = decodeRuidaJob(encode(false));
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    expectOnTheDrawing(decoded);
    struct Expected {
        CutSetting* layer;
        qint32 speed;
        int minPower;
        int maxPower;
    };
    for (const Expected& e : {Expected{rectLayer, 30000, 6553, 9830}, Expected{circleLayer, 45000, 3277, 4096},
                              Expected{fillLayer, 200000, 2457, 2457}}) {
        const RuidaDecodedJob::Layer* l = decoded.layer(e.layer->priority);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->speed, e.speed);
        EXPECT_EQ(l->minPower.value(1), e.minPower);
        EXPECT_EQ(l->maxPower.value(1), e.maxPower);
        for (const RuidaDecodedJob::Segment& s : decoded.cuts()) {
            if (s.layer == e.layer->priority) {
                EXPECT_EQ(s.speed, e.speed);
                EXPECT_EQ(s.maxPower1, e.maxPower);
            }
        }
    }
    EXPECT_EQ(decoded.layer(fillLayer->priority)->scanMode, 4);
    EXPECT_EQ(decoded.checksum, decoded.byteSumBeforeChecksum + 0xD7);
}

TEST_F(RuidaJobRoundTrip, TheRdFileDecodesTheSameAndImportsAsTheSameOutlines)
{
    const QByteArray plain = encode(false);
    const QString path = temp.filePath(QStringLiteral("job.rd"));
    ASSERT_TRUE(MachineFile::write(path, encode(true), nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const RuidaDecodedJob decoded = decodeRuidaFile(bytes);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.commands, decodeRuidaJob(plain).commands);
    expectOnTheDrawing(decoded);

    RDTranslator translator;
    const std::unique_ptr<Shape> imported(translator.Import(bytes.constData(), bytes.size()));
    ASSERT_NE(imported, nullptr);
    QList<std::pair<Point2, Point2>> importedCuts;
    for (Shape* child : childShapes(imported.get())) {
        if (PathShape* p = child->GetPath()) {
            for (const PathPrim& prim : p->prims)
                importedCuts.append({p->verts.at(prim.p0).pos(), p->verts.at(prim.p1).pos()});
        }
    }
    const QList<RuidaDecodedJob::Segment> cutList = decoded.cuts();
    ASSERT_EQ(importedCuts.size(), cutList.size());
    for (int i = 0; i < cutList.size(); ++i) {
        EXPECT_NEAR(importedCuts[i].first.x, cutList[i].x0, kTolerance) << i;
        EXPECT_NEAR(importedCuts[i].first.y, cutList[i].y0, kTolerance) << i;
        EXPECT_NEAR(importedCuts[i].second.x, cutList[i].x1, kTolerance) << i;
        EXPECT_NEAR(importedCuts[i].second.y, cutList[i].y1, kTolerance) << i;
    }
}

} // namespace
