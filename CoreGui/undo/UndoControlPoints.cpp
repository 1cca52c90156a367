#include "undo/UndoControlPoints.h"

#include "base/LaserEvent.h"

void repaintAfterControlPointMove()
{
    sendLaserEvent(LE_Repaint);
}
