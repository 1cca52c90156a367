#include "galvo/GalvoFieldSize.h"

#include "laser/galvo/GalvoCorrectionSolver.h"

#include <algorithm>
#include <cmath>

namespace GalvoFieldSize {

int defaultBoxSize(float field)
{
    return 10 * int(std::round(field * 0.85f / 10.0f + 0.5f));
}

Scaled maximized(float field, float scale1, float scale2)
{
    // The solver owns the rule; a copy leaves the caller's results alone.
    GalvoCorrectionSolver solver;
    solver.fieldSize = field;
    solver.scaleX = scale1;
    solver.scaleY = scale2;
    const float enlarged = solver.maximizedFieldSize();
    return {enlarged, solver.scaleX, solver.scaleY};
}

float maximumField(float field, float scale1, float scale2)
{
    const float larger = std::max(scale1, scale2);
    return larger > 0.0f ? field / larger : field;
}

Scaled rescaled(float wanted, float maximum, float currentField, float scale1, float scale2)
{
    const float field = std::max(std::min(wanted, maximum), 1.0f);
    // A current field of 0 cannot be rescaled from: the scales stay.
    const float factor = currentField > 0.0f ? field / currentField : 1.0f;
    return {field, factor * scale1, factor * scale2};
}

} // namespace GalvoFieldSize
