#pragma once

#include "app/PreferencesFixture.h"
#include "app/road/RoadDrawing.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "shapes/EllipseShape.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

inline constexpr float kDspDrawingTolerance = 0.001f;

// A rectangle of lines, a circle on a second line layer and a square filled
// across Y, built by the real job builder for the driver of a DSP controller
// on a 300 x 200 mm bed.
class DspJobDrawing : public PreferencesFixture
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
        job.originMode = JobSettings::AbsoluteCoords;
    }

    // Builds the drawing's job for the driver.
    void build(Protocol& driver)
    {
        driver.ApplySettings(&record);
        driver.LoadDeviceSettings();
        QList<Shape*> shapes;
        for (MinNode* n = document.shapes.head; n; n = n->next)
            shapes << static_cast<Shape*>(n);
        cuts.build(shapes, Point2(), &driver, XForm());
        ASSERT_FALSE(cuts.canceled);
    }

    // Every cut lies on the drawing, each layer's on its own shape; the fill
    // rows run upright across the square, 1 mm apart.
    void expectOnTheDrawing(const std::function<QList<rs274::BurningMove>(const CutSetting*)>& movesOn)
    {
        const RoadDrawing drawing = RoadDrawing::of(document);
        for (CutSetting* lineLayer : {rectLayer, circleLayer}) {
            const QList<rs274::BurningMove> moves = movesOn(lineLayer);
            ASSERT_FALSE(moves.isEmpty());
            const RoadDrawing::Match m = drawing.match(moves, lineLayer, nullptr);
            EXPECT_TRUE(m.unplaced.isEmpty()) << m.unplaced.join('\n').toStdString();
            EXPECT_NEAR(m.lineLength, drawing.outlineLength(lineLayer), 0.05);
        }
        // The fill scans across Y, which the drawing's level rows do not cover:
        // each row runs upright from edge to edge of the square, 1 mm apart.
        const QList<rs274::BurningMove> rows = movesOn(fillLayer);
        ASSERT_EQ(rows.size(), 20);
        QList<float> across;
        for (int i = 0; i < rows.size(); ++i) {
            const rs274::BurningMove& r = rows[i];
            EXPECT_NEAR(r.from.x, r.to.x, kDspDrawingTolerance) << i;
            EXPECT_NEAR(std::min(r.from.y, r.to.y), 10.0f, kDspDrawingTolerance) << i;
            EXPECT_NEAR(std::max(r.from.y, r.to.y), 30.0f, kDspDrawingTolerance) << i;
            across << r.from.x;
        }
        std::sort(across.begin(), across.end());
        for (int i = 0; i < across.size(); ++i)
            EXPECT_NEAR(across[i], 100.5f + float(i), kDspDrawingTolerance) << i;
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

    ProjectDocument document;
    CutSetting* rectLayer = nullptr;
    CutSetting* circleLayer = nullptr;
    CutSetting* fillLayer = nullptr;
    UserDevice record;
    CutBuilder cuts;
    JobSettings job;
};
