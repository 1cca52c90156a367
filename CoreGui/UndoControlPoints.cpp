#include "UndoControlPoints.h"

#include "LaserEvent.h"

void repaintAfterControlPointMove()
{
    sendLaserEvent(LE_Repaint);
}
