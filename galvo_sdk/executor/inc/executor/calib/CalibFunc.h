#pragma once

#include "executor/calib/GalvoGridRecords.h"
#include "executor/calib/LenPar.h"
#include "param/ext/MRPara.h"
#include "param/geometry/Point2dConcept.h"
#include "param/records/GalvoParam.h"
#include "param/records/MarkCtrlData.h"
#include "param/records/RedlightParam.h"

#include <array>
#include <vector>

// The calibration facade of the board drivers and the list-command library: turns every
// logical point of a job (mm) into the device position the scan head is driven to, and forwards
// the lens-file and grid operations to the lens calibration and the grid engine with the kit's
// head records. It has no data and keeps nothing between calls, so calls may run on several
// threads at once. Paths are UTF-8 and pass through the ANSI conversion before opening.
namespace executor {

namespace _impl {
struct TestAccess;
}

class CalibFunc {
public:
    using MarkType = param::MarkType;
    using PointF = param::PointF2d;
    using PointI = param::PointI2d;

    // The nine measured values and the eight box parameters of the manual box computation.
    struct Lvs {
        std::array<double, 9> values{};
    };
    struct CalPar {
        std::array<double, 8> values{};
    };

    // Head offset and rotation, the mark's displacement (mr, may be null), then plain, flying,
    // lens, box or grid mapping by corType and mark type, the aiming-beam adjustment and the
    // clamp into 0 .. nResolution (flying marks, types 100 to 199, are not clamped).
    static bool LP2DPEX(MarkType type, PointF pt, PointI& dev, const param::GalvoParam& galvo,
                        const param::RedlightParam& red, bool redLight, const param::MRPara* mr);
    static void checkPtBound(PointI& dev, int bound);

    static bool loadUcf(const char* path, param::GalvoParam& galvo);
    static bool saveUcf(const char* path, param::GalvoParam& galvo, CalVerion version);
    static bool getBasePara(const char* path, double& galvoSize, double& valSize, int& count);
    static bool getRecManParas(Lvs lvs, double value, CalPar in, CalPar& out);
    // Append what the file holds to the vector (at most 1000 points; n x n records).
    static bool getEqualPnts(const char* path, int selector, std::vector<PointF>& points);
    static bool setEqualPnts(const char* path, int selector, const std::vector<PointF>& points);
    static bool getCalibPnts(const char* path, int selector, int& n, std::vector<param::CalData>& points);
    // False when the vector holds fewer than n x n points.
    static bool setCalibPnts(const char* path, int selector, int n, const std::vector<param::CalData>& points);

    // Grid correction: each runs a fresh engine and changes the caller's records only on success;
    // a failure is one Error line under "Executor".
    static bool gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridLayerData& layer);
    static bool gridCorCtrlPosCompute(GalvoGridCorPar& par, const param::GalvoBox& box);
    static bool gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridFourPar& four);
    static bool gridCorCtrlPosCompute(GalvoGridCorPar& par, const GalvoGridMultiLayerPar& multi);
    // The table is always computed (placed by after, or with no rotation or offset).
    static bool gridCorCompute(const GalvoGridCorPar& par, const GalvoGridAfterPara* after, GalvoGridCorCoeff* coeff,
                               GalvoGridCorCalibResult* result);
    static bool readCor(const char* path, GalvoGridCorPar& par);
    static bool saveCor(const char* path, GalvoGridCorPar& par);

protected:
    static bool logicPtToDevPt(PointF pt, PointI& dev, const param::GalvoParam& galvo);
    static bool logicPtToDevPtFly(MarkType type, PointF pt, PointI& dev, const param::GalvoParam& galvo,
                                  const param::RedlightParam& red, bool redLight);
    static bool calibPoint(const param::GalvoParam& galvo, PointF pt, PointI& dev);
    static bool gridCorLogicPtToDevPt(MarkType type, PointF pt, PointI& dev, const param::GalvoParam& galvo,
                                      const param::RedlightParam& red, bool redLight);

private:
    friend struct _impl::TestAccess;
};

} // namespace executor
