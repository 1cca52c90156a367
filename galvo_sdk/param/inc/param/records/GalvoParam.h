#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/records/GalvoBox.h"
#include "param/records/GalvoCalPar.h"
#include "param/records/GalvoEquiScale.h"
#include "param/records/GalvoGridCorPar.h"

#include <string>

namespace param {

// Which mapping takes a logical point to the device.
enum class GalvoCorType : uint8_t {
    Lens = 0,  // the correction file or the box, by bUseCorFile
    None = 1,  // scaled by unitsPerMm about the centre, no offset or rotation
    Grid = 2,  // any value above 1: gridCorPar
};

// The galvo scan head: its field, resolution, how logical points move, and which correction
// maps them. nCenter, centerSq and unitsPerMm follow nResolution (setResolution, or a load
// that reads "nResolution"); they, calPar and gridCorPar are no part of the JSON form.
struct GalvoParam {
    double galvoSize = 120.0;  // mm, the field the whole device range spans
    PointF2d workSize{110.0f, 110.0f};
    int32_t nResolution = 65535;  // highest device coordinate
    int32_t nCenter = 0;
    double centerSq = 0;
    double unitsPerMm = 0;
    PointF2d offset;  // added before the rotation
    float rotateAngle = 0;  // degrees about rotateCenter
    PointF2d rotateCenter;
    bool bXYFlip = false;  // axes swapped: bXInvert then mirrors Y, bYInvert X
    bool bXInvert = false;
    bool bYInvert = false;
    GalvoBox boxCorPar;
    GalvoEquiScale equiCorPar;
    bool bUseCorFile = false;  // true: calPar with its own flags; false: the box
    std::string szCorFile;     // UTF-8
    GalvoCalPar calPar;
    GalvoCorType corType = GalvoCorType::Lens;
    GalvoGridCorPar gridCorPar;

    GalvoParam() { setResolution(nResolution); }

    // nCenter = (resolution + 1) / 2, centerSq its square; unitsPerMm = resolution / galvoSize
    // when galvoSize is above 0, else kept.
    void setResolution(int32_t resolution);

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
