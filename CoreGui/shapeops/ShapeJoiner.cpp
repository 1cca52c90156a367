#include "shapeops/ShapeJoiner.h"

#include "shapes/Shape.h"

#include <QProgressDialog>

ShapeJoiner::~ShapeJoiner()
{
    delete progress;
    qDeleteAll(created);
}
