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
    if (kind == MarkingRunnerKind::Rotary) {
        RotaryRunner_Galvo runner(road, {driver, context.currentDevice(), &cuts, shapes, road.jobOriginMarkerXform},
                                  context.dialogParent());
        runner.exec();
        return true;
    }
    SplitMarkRunner_Galvo runner({&context, driver, context.currentDevice(), &cuts, shapes, road.jobOriginMarkerXform},
                                 context.dialogParent());
    runner.exec();
    return true;
}
