#pragma once

#include "CoreGui/shapes/path/PathFixtures.h"
#include "FakeGalvoDriver.h"
#include "WaitUntil.h"
#include "app/MainWindowFixture.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "devices/DeviceSwitchSteps.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/FrameAdvanced.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "laser/framework/Protocol.h"
#include "shapes/path/PathShape.h"

#include <QTest>

#include <memory>

// The main window with the fake galvo marker (a 110 mm field) as the
// current driver and device.
class GalvoWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        FrameAdvanced::frameRepeatCount = 0;
        setCurrentProtocol(&marker);
        appStartupRecord().device = &marker.device;
        workspaceExtents().setActiveAreaSize(Point2(110.0f, 110.0f));
        windowParts(*window).deviceSwitchSteps().apply();
        form().dwLaser->raise();
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }

    JobRoad& road() { return windowParts(*window).jobPanel()->road(); }

    // A path on a layer of the vector table (0: the first colour layer, 30: tool layer T1).
    PathShape* addPath(std::unique_ptr<PathShape> path, int layer = 0)
    {
        PathShape* shape = path.release();
        shape->cutSetting = layerSettings()[layer];
        currentDocument()->AddShape(shape, true);
        sendLaserEvent(LE_ShapesAddedRemoved);
        return shape;
    }
    PathShape* addSquare(float x, float y, float size, int layer = 0)
    {
        return addPath(pathfix::polyline(pathfix::square(x, y, size), true), layer);
    }
    // The first colour layer as a fill 1 mm apart whose angle turns by anglePerPass a pass.
    SubLayer& makeRotatingFill(int passes, float anglePerPass)
    {
        SubLayer& fill = layerSettings()[0]->Params();
        fill.type = CutType_Scan;
        fill.interval = 1.0f;
        fill.numPasses = passes;
        fill.autoRotate = true;
        fill.anglePerPass = anglePerPass;
        return fill;
    }

    // The dialog as a caller sets it up, shown modally over the window, its
    // timer running; the caller drives it.
    std::unique_ptr<FrameAdvanced> open(const QList<Shape*>& shapes, const QSet<Shape*>& copies = {},
                                        bool repeatControls = true, bool applyToShapes = true)
    {
        auto dialog = std::make_unique<FrameAdvanced>(road(), window.get());
        dialog->driver = &marker;
        dialog->setShapes(shapes, copies);
        dialog->configure(true, applyToShapes, applyToShapes, applyToShapes, repeatControls);
        dialog->startFraming();
        dialog->setModal(true);
        dialog->show();
        return dialog;
    }

    // The timer has handed an outline over (n hand-overs in all).
    bool handedOver(qsizetype n = 1)
    {
        const bool done = QTest::qWaitFor([&] { return marker.count(QStringLiteral("SetFramePath")) >= n; }, 3000);
        if (!done)
            ADD_FAILURE() << "the driver was asked for: " << marker.ops().join(QLatin1Char(' ')).toStdString();
        return done;
    }

    FakeGalvoDriver marker;
};
