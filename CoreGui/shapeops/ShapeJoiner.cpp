#include "shapeops/ShapeJoiner.h"

#include "shapes/Shape.h"

ShapeJoiner::~ShapeJoiner()
{
    qDeleteAll(created);
}
