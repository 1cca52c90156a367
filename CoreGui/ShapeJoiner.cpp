#include "ShapeJoiner.h"

#include "Shape.h"

#include <QProgressDialog>

ShapeJoiner::~ShapeJoiner()
{
    delete progress;
    qDeleteAll(created);
}
