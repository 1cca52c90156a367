#include "ScatterJob.h"

#include "BenchApplication.h"
#include "ScatterDrawing.h"
#include "app/MainWindowTestAccess.h"
#include "files/ProjectFiles.h"
#include "job/JobOutput.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "machinehead/ToolModel.h"

namespace {

// The job writer only: nothing is sent.
class WritingRuida : public Protocol_Ruida
{
public:
    int SendJob(const QByteArray&, int, bool) override { return TransferFailed; }
};

} // namespace

ScatterJob::ScatterJob(bool optimise, ScatterDriver kind)
{
    if (kind == ScatterDriver::Ruida)
        driver = std::make_unique<WritingRuida>();
    else
        driver = std::make_unique<Protocol_GRBL>();
    ensureApplication();
    resetAppStartupRecord();
    toolModel().connectSignals();
    resetLayerTables();
    prefs = std::make_unique<Preferences>();
    prefs->Optimize_OptimizeCuts = optimise;
    setGlobalPreferences(prefs.get());
    window = std::make_unique<MainWindow>();
    device.Width = scatter::bedWidth;
    device.Height = scatter::bedHeight;
    driver->ApplySettings(&device);
    setCurrentProtocol(driver.get());
    appStartupRecord().device = &device;
    workspaceExtents().setActiveAreaSize(Point2(scatter::bedWidth, scatter::bedHeight));
}

ScatterJob::~ScatterJob()
{
    setCurrentProtocol(nullptr);
    appStartupRecord().device = nullptr;
    window.reset();
    setGlobalPreferences(nullptr);
    resetAppStartupRecord();
    resetLayerTables();
}

void ScatterJob::setBestStartPoint(bool on)
{
    prefs->Optimize_OptimalEntryPoint = on;
    if (ProjectDocument* document = currentDocument())
        document->uiPrefs.Optimize_OptimalEntryPoint = on;
}

bool ScatterJob::import(const QString& path)
{
    // Centred on the bed, as an import centred on the view of the whole bed is.
    return importFile(*window, window->projectFiles(), path, Point2(scatter::bedWidth / 2.0f, scatter::bedHeight / 2.0f), true, false);
}

QList<Shape*> ScatterJob::jobShapes(Rect2& bounds)
{
    const JobOutput output = MainWindowTestAccess(*window).jobPanel()->road().output();
    bounds = Rect2();
    output.bounds(bounds, true, false);
    return output.collect();
}

bool ScatterJob::build(const QList<Shape*>& shapes, const Rect2& bounds, CutBuilder& cuts)
{
    JobRoad& road = MainWindowTestAccess(*window).jobPanel()->road();
    JobRequest job = road.request(JobType::BuildOnly);
    job.startMode = JobSettings::AbsoluteCoords;
    job.builder = &cuts;
    return road.processJob(shapes, bounds, job);
}

bool ScatterJob::generate(CutBuilder& cuts, const Rect2& bounds, QByteArray& program)
{
    JobRoad& road = MainWindowTestAccess(*window).jobPanel()->road();
    JobSettings job;
    road.fillJobSettings(job, JobSettings::AbsoluteCoords, road.jobOrigin(bounds, JobSettings::AbsoluteCoords), 0.0f,
                         bounds);
    return driver->GenerateCuts(cuts, job, program, true);
}
