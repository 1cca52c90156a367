#include "runtools/MarkingRunners.h"

#include "context/MachineSession.h"
#include "job/JobRoad.h"
#include "runtools/RotaryRunner_Galvo.h"
#include "runtools/SplitMarkRunner_Galvo.h"

bool runMarkingRunner(AppContext& context, MarkingRunnerKind kind, JobRoad& road, CutBuilder& cuts,
                      const QList<Shape*>& shapes)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return false;
    const MarkingRunJob job{&context, driver, context.currentDevice(), &cuts, shapes, road.jobOriginMarkerXform};
    if (kind == MarkingRunnerKind::Rotary) {
        RotaryRunner_Galvo runner(road, job, context.dialogParent());
        runner.exec();
        return true;
    }
    SplitMarkRunner_Galvo runner(job, context.dialogParent());
    runner.exec();
    return true;
}
