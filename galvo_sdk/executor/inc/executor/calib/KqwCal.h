#pragma once

#include "executor/calib/LenPar.h"

// The lens calibration: turns a logical point (mm) into a device point through the lens
// correction of a lens record, reads and writes lens correction files and edits the calibration
// data kept in them. It keeps no state: every member works on the record it is given, or on a
// record it builds from a file for the one call. Narrow paths are opened as given; wide ones
// (32-bit wide text) are converted to UTF-8 and opened so.
namespace executor {

namespace _impl {
struct TestAccess;
}

class KqwCal {
public:
    // The nine-point (lens-file) and box evaluations, on a point whose inverts (and, in box
    // mode, offset) are already applied.
    bool Calib9Pt(const tagLenPar& par, tagPymPointF& in, tagPymPointF& out);
    bool CalibBox(const tagLenPar& par, tagPymPointF& in, tagPymPointF& out);

    // Manual box parameters from nine measured values and nine parameters (eight results, each
    // cut to six decimals toward zero).
    bool getRecManParas(double* lvs, double* par, double* out);
    // Galvo size, work size and nine-point ratio count from a binary lens file's header.
    bool getBasePara(const char* path, double& galvoSize, double& valSize, int& count);

    // Layer below 0: the nine base points (size 3); otherwise that grid of the file.
    bool getCalibPnts(const char* path, int layer, int& size, tagCalData* points);
    // Replaces the base points or a grid, or appends a grid, and saves the file as version 0x60.
    bool setCalibPnts(const char* path, int layer, int size, tagCalData* points);
    // The nine-point ratio tables of a lens file (axis 0: X, else Y): at most 100 pairs of set
    // and actual positions; setting saves the file as version 0x60.
    bool getEqualPnts(const char* path, int axis, int& count, tagPymPointF* points);
    bool setEqualPnts(const char* path, int axis, int count, tagPymPointF* points);

    bool loadUcf(const char* path, tagLenPar& par);
    bool loadUcf(const wchar_t* path, tagLenPar& par);
    // Stores the version, recomputes the coefficients and writes the binary form through a
    // temporary file renamed over the old one (which a failure leaves as it was).
    bool saveUcf(const char* path, tagLenPar& par, CalVerion version);
    bool saveUcf(const wchar_t* path, tagLenPar& par, CalVerion version);

private:
    friend struct _impl::TestAccess;

    bool CalibPoint(const tagLenPar& par, tagPymPointF in, tagPymPointF& out);
    bool LP2DPEX_Cal(tagPymPointF in, tagPymPointF& out, const tagLenPar& par);
    bool LP2DPEX_SFT(const tagPymPointF& in, tagPymPointF& out, const tagLenPar& par, bool redLight);
};

} // namespace executor
