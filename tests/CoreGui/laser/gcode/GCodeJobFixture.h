#pragma once

#include "AppStartupRecord.h"
#include "job/CutBuilder.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "job/JobSettings.h"
#include "shapes/path/PathShape.h"
#include "device/UserDevice.h"

#include <QGuiApplication>

#include <memory>

// A job as the job builder leaves it: output paths on layer copies, written
// by a driver attached to a device record.
class GCodeJobFixture : public GlobalStateFixture
{
protected:
    CutSetting* addLayer(const QString& name, int type, float speed, float maxPower, int passes = 1)
    {
        auto* layer = new CutSetting;
        layer->name = name;
        SubLayer& p = layer->Params();
        p.type = type;
        p.speed = speed;
        p.maxPower = maxPower;
        p.minPower = maxPower;
        p.numPasses = passes;
        p.runBlower = false;
        cuts.layerCopies.append(layer);
        return layer;
    }

    // Lines through the points (closed: back to the first vertex by index).
    PathShape* addPath(CutSetting* layer, const QList<Point2>& points, bool closed)
    {
        auto* path = new PathShape;
        for (const Point2& p : points)
            path->verts.append(PathVert(p));
        const int n = int(points.size());
        for (int i = 0; i + 1 < n; ++i)
            path->prims.append(PathPrim(PathPrim::Line, i, i + 1));
        if (closed)
            path->prims.append(PathPrim(PathPrim::Line, n - 1, 0));
        path->cutSetting = layer;
        cuts.output.append(path);
        return path;
    }

    // Each pair of points is one primitive of its own (raster rows).
    PathShape* addRows(CutSetting* layer, const QList<std::pair<Point2, Point2>>& rows)
    {
        auto* path = new PathShape;
        for (const auto& [a, b] : rows) {
            path->verts.append(PathVert(a));
            path->verts.append(PathVert(b));
            const int n = int(path->verts.size());
            path->prims.append(PathPrim(PathPrim::Line, n - 2, n - 1));
        }
        path->cutSetting = layer;
        cuts.output.append(path);
        return path;
    }

    template <class Driver>
    QList<QByteArray> write(Driver& driver)
    {
        driver.ApplySettings(&record);
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, true));
        EXPECT_TRUE(out.endsWith('\n'));
        QList<QByteArray> lines = out.split('\n');
        lines.removeLast();
        return lines;
    }

    static QByteArray titleLine() { return "; " + QGuiApplication::applicationDisplayName().toUtf8(); }

    UserDevice record;
    JobSettings job;
    CutBuilder cuts;
};
