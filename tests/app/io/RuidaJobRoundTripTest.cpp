#include "app/io/TranslatorSetup.h"
#include "ImportedShapes.h"
#include "RuidaJobDecoder.h"
#include "app/io/DspJobDrawing.h"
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

#include <cmath>

#include <gtest/gtest.h>

namespace {


// The drawing's job for a Ruida controller.
class RuidaJobRoundTrip : public DspJobDrawing
{
protected:
    void SetUp() override
    {
        DspJobDrawing::SetUp();
        build(driver);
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

    void expectOnTheDrawing(const RuidaDecodedJob& decoded)
    {
        DspJobDrawing::expectOnTheDrawing(
            [&](const CutSetting* layer) { return movesOn(decoded, layer->priority); });
    }

    Protocol_Ruida driver;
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
    setUpAsTheProgram(translator);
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
        EXPECT_NEAR(importedCuts[i].first.x, cutList[i].x0, kDspDrawingTolerance) << i;
        EXPECT_NEAR(importedCuts[i].first.y, cutList[i].y0, kDspDrawingTolerance) << i;
        EXPECT_NEAR(importedCuts[i].second.x, cutList[i].x1, kDspDrawingTolerance) << i;
        EXPECT_NEAR(importedCuts[i].second.y, cutList[i].y1, kDspDrawingTolerance) << i;
    }
}

// Circles of 0.5 to 3 mm radius, each on a layer of its own: the job's paths
// for a Ruida are as long as each circle's circumference (within 0.02 %), and
// so are the RD file's cuts but for its rounding to whole micrometres (each
// vertex moved up to 0.7 µm: about a micrometre on the whole); a larger circle
// takes more steps.
class RuidaCircleLength : public DspJobDrawing
{
};

TEST_F(RuidaCircleLength, SmallCirclesAreBurnedAtTheirWholeCircumference)
{
    const float radii[] = {0.5f, 1.0f, 2.0f, 3.0f};
    const int firstLayer = 3;
    for (int i = 0; i < 4; ++i) {
        auto* circle = new EllipseShape;
        circle->SetSize({radii[i], radii[i]});
        circle->SetTransform(XForm(1, 0, 0, 1, 150.37f + 10.0f * float(i), 120.11f));
        add(circle, line(firstLayer + i, 20.0f, 10.0f, 30.0f));
    }
    Protocol_Ruida driver;
    build(driver);
    QList<double> pathLength(4, 0.0);
    for (Shape* s : std::as_const(cuts.output)) {
        const int i = s->cutSetting ? s->cutSetting->priority - firstLayer : -1;
        const PathShape* path = s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
        if (!path || i < 0 || i >= 4)
            continue;
        for (const PathPrim& prim : path->prims) {
            const Point2 a = path->verts.at(prim.p0).pos();
            const Point2 b = path->verts.at(prim.p1).pos();
            pathLength[i] += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        }
    }
    QByteArray file;
    ASSERT_TRUE(driver.GenerateCuts(cuts, job, file, true));
    const RuidaDecodedJob decoded = decodeRuidaFile(file);
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    const double gridShare = 0.002; // mm
    int previousSteps = 0;
    for (int i = 0; i < 4; ++i) {
        double length = 0.0;
        int steps = 0;
        for (const RuidaDecodedJob::Segment& s : decoded.cuts()) {
            if (s.layer == firstLayer + i) {
                length += std::hypot(s.x1 - s.x0, s.y1 - s.y0);
                ++steps;
            }
        }
        const double circumference = 2.0 * M_PI * double(radii[i]);
        EXPECT_NEAR(pathLength[i], circumference, 0.0002 * circumference) << radii[i];
        EXPECT_NEAR(length, circumference, 0.0002 * circumference + gridShare) << radii[i];
        EXPECT_GT(steps, previousSteps) << radii[i];
        previousSteps = steps;
    }
}

} // namespace
