#include "calib/HeadLensRecord.h"

#include <algorithm>

namespace executor::lens {

namespace {

// The library's lens calibration, made when the library is loaded.
KqwCal theLibraryCal;

void copyTable(tagLenPar::Table& to, const std::vector<double>& from)
{
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

void setFullRows(tagLenPar& par, const param::GalvoParam& g)
{
    par.offset = {g.offset.x, g.offset.y};
    par.rotateAngle = g.rotateAngle;
    par.rotateCenter = {g.rotateCenter.x, g.rotateCenter.y};
    const param::GalvoBox& b = g.boxCorPar;
    par.bucketX = b.bucketX;
    par.bucketY = b.bucketY;
    par.prrlX = b.prrlX;
    par.prrlY = b.prrlY;
    par.trapeX = b.trapeX;
    par.trapeY = b.trapeY;
    par.scaleX = b.scaleX;
    par.scaleY = b.scaleY;
    const param::GalvoEquiScale& e = g.equiCorPar;
    par.bEquiScaleCor = e.bEquiScaleCor ? 1 : 0;
    par.equiCorNum = e.equiCorNum;
    if (e.bEquiScaleCor) {
        copyTable(par.setValX, e.setValX);
        copyTable(par.setValY, e.setValY);
        copyTable(par.actualValX, e.actualValX);
        copyTable(par.actualValY, e.actualValY);
        copyTable(par.fsrX, e.fsrX);
        copyTable(par.fsrY, e.fsrY);
    }
    par.bUseCorFile = g.bUseCorFile ? 1 : 0;
}

} // namespace

tagLenPar headLensRecord(const param::GalvoParam& g, RecordForm form)
{
    tagLenPar par;
    par.galvoSize = g.galvoSize;
    par.ValSize = std::max(g.workSize.x, g.workSize.y);
    par.Resolution = g.nResolution;
    par.nCenter = g.nCenter;
    par.centerSquare = g.centerSq;
    par.bXYFlip = g.bXYFlip ? 1 : 0;
    par.bXInvert = g.bXInvert ? 1 : 0;
    par.bYInvert = g.bYInvert ? 1 : 0;
    if (form == RecordForm::Full)
        setFullRows(par, g);
    par.calPar = g.calPar;
    return par;
}

void updateHead(param::GalvoParam& g, const tagLenPar& par)
{
    g.galvoSize = par.galvoSize;
    g.workSize = {static_cast<float>(par.ValSize), static_cast<float>(par.ValSize)};
    g.setResolution(par.Resolution);
    g.bXYFlip = par.bXYFlip != 0;
    g.bXInvert = par.bXInvert != 0;
    g.bYInvert = par.bYInvert != 0;
    g.calPar = par.calPar;
}

KqwCal& libraryCal()
{
    return theLibraryCal;
}

} // namespace executor::lens
