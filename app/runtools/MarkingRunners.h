#pragma once

#include "context/AppContext.h"

#include <QList>

class CutBuilder;
class Shape;
class XForm;

// Runs the marking runner of the kind modally over a built job with the
// context's driver and device, the dialog parented to the context's window.
// False when there is no driver or no runner of that kind.
bool runMarkingRunner(AppContext& context, MarkingRunnerKind kind, CutBuilder& builder, const QList<Shape*>& shapes,
                      const XForm& transform);
