#include "param/records/GalvoParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

// A load that reads "nResolution" derives the centre and scale from it at once, with the
// galvoSize read before it; one that does not keeps them. A save derives nothing.
auto derivedFromResolution(GalvoParam& self)
{
    return [&self] { self.setResolution(self.nResolution); };
}
auto derivedFromResolution(const GalvoParam&)
{
    return [] {};
}

template <typename Pass, typename Self>
Pass& galvoParamKeys(Pass& pass, Self& self)
{
    return pass.field("galvoSize", self.galvoSize)
        .field("workSize", self.workSize)
        .field("nResolution", self.nResolution, derivedFromResolution(self))
        .field("offset", self.offset)
        .field("rotateAngle", self.rotateAngle)
        .field("rotateCenter", self.rotateCenter)
        .field("bXYFlip", self.bXYFlip)
        .field("bXInvert", self.bXInvert)
        .field("bYInvert", self.bYInvert)
        .field("boxCorPar", self.boxCorPar)
        .field("equiCorPar", self.equiCorPar)
        .field("bUseCorFile", self.bUseCorFile)
        .field("szCorFile", self.szCorFile)
        .field("corType", self.corType);
}

} // namespace

void GalvoParam::setResolution(int32_t resolution)
{
    nResolution = resolution;
    nCenter = (resolution + 1) / 2;
    centerSq = static_cast<double>(nCenter) * nCenter;
    if (galvoSize > 0)
        unitsPerMm = resolution / galvoSize;
}

PARAM_RECORD_IO(GalvoParam, galvoParamKeys)

} // namespace param
