#pragma once

#include "context/AppContext.h"

#include <QList>

class CutBuilder;
class JobRoad;
class Shape;

// Runs the marking runner of the kind modally over a job the road built,
// with the road's output transform and the context's driver and device, the
// dialog parented to the context's window. False when there is no driver or
// no runner of that kind.
bool runMarkingRunner(AppContext& context, MarkingRunnerKind kind, JobRoad& road, CutBuilder& cuts,
                      const QList<Shape*>& shapes);
