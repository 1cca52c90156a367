#include "io/DxfWriter.h"

#include "io/DxfUnits.h"

void DXFWriter::setUnits(int code)
{
    unitScale = float(dxfUnitScale(code));
}
