#pragma once

#include "CoreGui/laser/galvo/JczBoardFixture.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "cutsettings/CutSetting.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"

#include <memory>

// A layer of a JCZ test job: one cut setting with its main parameter set.
struct JczLayer {
    CutSetting setting;
    explicit JczLayer(const QString& name, float maxPower = 50.0f)
    {
        setting.name = name;
        setting.Params().maxPower = maxPower;
        setting.Params().minPower = 0.0f;
        setting.Params().speed = 500.0f;
    }
    SubLayer& params() { return setting.Params(); }
};

// A cut plan the test fills by hand; it owns its paths.
struct JczPlan {
    CutBuilder cuts;
    JobSettings job;

    PathShape* add(const QList<Point2>& points, bool closed, JczLayer& layer, float powerFactor = 1.0f)
    {
        PathShape* path = pathfix::polyline(points, closed).release();
        for (PathVert& v : path->verts.edit())
            v.c0x = powerFactor;
        path->cutSetting = &layer.setting;
        cuts.output.append(path);
        return path;
    }
};

// Runs one job on the run's board and waits until the worker is back in Ready.
inline bool runJob(JczBoardRun& run, JczPlan& plan)
{
    const int before = int(run.board->lists().size());
    QByteArray unused;
    if (!run.driver.GenerateCuts(plan.cuts, plan.job, unused, false))
        return false;
    return waitUntil([&] { return run.board->lists().size() > before; }) && run.waitIdle()
        && waitUntil([&] { return !run.board->executing(); });
}

// The board coordinates a document point is marked at (field 100 mm, no correction).
inline QPoint jczBoardPoint(const XForm& field, float x, float y)
{
    const Point2 g = field.map({x - 50.0f, y - 50.0f});
    return {jczBoardCoordinate(g.x), jczBoardCoordinate(g.y)};
}
