#include "runtools/MarkingRunners.h"

#include "context/MachineSession.h"
#include "runtools/SplitMarkRunner_Galvo.h"

bool runMarkingRunner(AppContext& context, MarkingRunnerKind kind, CutBuilder& builder, const QList<Shape*>& shapes,
                      const XForm& transform)
{
    Protocol* driver = context.machine().driver();
    if (!driver || kind != MarkingRunnerKind::Split)
        return false;
    SplitMarkRunner_Galvo runner({&context, driver, context.currentDevice(), &builder, shapes, transform}, context.dialogParent());
    runner.exec();
    return true;
}
