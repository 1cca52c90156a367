#pragma once

#include "job/CutPlan.h"

#include <QList>
#include <QString>

class CutSetting;
class Protocol;
class Shape;
struct DisplayUnits;
struct MotionSimSettings;

// The pre-flight checks of a build: duplicate shapes and open shapes on fill
// layers right after gathering, doubtful layer settings before finishing.
// Both only ask; neither changes a layer or drops a path (but one without a
// layer). False from either abandons the build.
class CutPlanChecks
{
public:
    explicit CutPlanChecks(CutPlan& plan) : plan(plan) {}

    bool checkDuplicates();
    // Collects the plan's warnings and asks whether to go on; the build's
    // progress closes for the question.
    bool checkLayers(Protocol* driver);

    // One warning for each layer that asks for a speed above what the
    // machine's fastest axis runs (the controller's own rates, mm/s), in the
    // control units `units`: the machine runs it slower, the job takes longer.
    // The job road asks with them once a start's checks have read the rates again.
    static QStringList speedLimitWarnings(const QList<const CutSetting*>& layers, const MotionSimSettings& machine,
                                          const DisplayUnits& units);

private:
    void showCulprits(QList<Shape*> culprits, const QString& undoName);

    CutPlan& plan;
};
