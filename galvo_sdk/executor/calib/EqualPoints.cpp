#include "calib/EqualPoints.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace executor::lens {

namespace {

template <typename Table>
struct Tables {
    Table* set;
    Table* actual;
    Table* ratio;
    int32_t count;
};

template <typename Par>
auto tablesOf(Par& par, int axis, EqualTables which)
{
    using Table = std::remove_reference_t<decltype((par.fsrX))>;
    using Result = Tables<Table>;
    const bool x = axis == 0;
    if (which == EqualTables::NinePoint || par.bUseCorFile != 0) {
        return Result{&lensTable(par, x ? LensTable::XT : LensTable::YT), &lensTable(par, x ? LensTable::XA : LensTable::YA),
                &lensTable(par, x ? LensTable::XR : LensTable::YR), par.calPar.nEquiPntNum};
    }
    return Result{x ? &par.setValX : &par.setValY, x ? &par.actualValX : &par.actualValY, x ? &par.fsrX : &par.fsrY,
            par.equiCorNum};
}

} // namespace

void getEqualPoints(const tagLenPar& par, int axis, int& count, tagPymPointF* points, EqualTables which)
{
    const auto t = tablesOf(par, axis, which);
    count = t.count;
    for (int i = 0; i < std::min(t.count, tagLenPar::kTableSize); ++i)
        points[i] = {static_cast<float>((*t.set)[i]), static_cast<float>((*t.actual)[i])};
}

void setEqualPoints(tagLenPar& par, int axis, int count, const tagPymPointF* points, EqualTables which)
{
    const auto t = tablesOf(par, axis, which);
    for (int i = 0; i < std::min(count, tagLenPar::kTableSize); ++i) {
        const double set = points[i].x;
        const double actual = points[i].y;
        const double oldSet = (*t.set)[i];
        const double oldActual = (*t.actual)[i];
        (*t.set)[i] = set;
        (*t.actual)[i] = actual;
        double& ratio = (*t.ratio)[i];
        if (!(std::fabs(ratio) > 0)) {
            ratio = 1.0;
        } else if (std::fabs(oldSet - set) < 1e-6 && std::fabs(oldActual - actual) > 1e-6) {
            if (std::fabs(set) < 0.001)
                ratio = 1.0;
            else if (std::fabs(actual) > 1e-6)
                ratio *= static_cast<double>(points[i].x / points[i].y);
        }
    }
}

} // namespace executor::lens
