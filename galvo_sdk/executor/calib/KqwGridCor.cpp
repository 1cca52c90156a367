#include "executor/calib/KqwGridCor.h"

#include "calib/GridCellMap.h"
#include "calib/GridFile.h"
#include "calib/GridModel.h"
#include "calib/GridShapes.h"
#include "calib/ReplaceFile.h"

#include <cmath>

namespace executor::GC {

namespace {

bool countsFit(int64_t cols, int64_t rows)
{
    return (cols == 0 && rows == 0) || (cols >= 3 && rows >= 3 && cols * rows <= kMaxGridPoints);
}

Err mapOriginThroughModel(const GridModel& model, Point& out)
{
    return mapPoint(model, {0, 0}, out);
}

// A grid of no points with the header (field size, resolution, flags) of a grid or a stack.
template <typename Source>
GridCorPar emptyGridOf(const Source& source)
{
    GridCorPar grid;
    grid.fieldSize = source.fieldSize;
    grid.resolution = source.resolution;
    grid.flags = source.flags;
    return grid;
}


} // namespace

KqwGridCor::KqwGridCor() : model_(std::make_unique<GridModel>()) {}

KqwGridCor::~KqwGridCor() = default;

void KqwGridCor::layerDataSwitch(const GridCorPar& par, singleLayerData& out) const
{
    out = {par.cols, par.rows, par.ctrlPts, par.measPts};
}

Err KqwGridCor::validate(const GridCorPar& par)
{
    if (!(par.fieldSize >= 10) || par.resolution < 1000)
        return Err::ErrParam;
    unitsPerMm_ = par.resolution / par.fieldSize;
    if (!(unitsPerMm_ >= 10 && unitsPerMm_ <= 1000000))
        return Err::ErrParam;
    if ((par.resolution & (par.resolution + 1)) != 0)
        return Err::ErrParam;
    if (!countsFit(par.cols, par.rows) || !gridfile::listsMatchCounts(par))
        return Err::ErrParam;
    tableStep_ = (par.resolution + 1) >> 6;
    table_.clear();
    singleLayerData working;
    layerDataSwitch(par, working);
    GridModel& m = *model_;
    m = GridModel{};
    m.cols = working.cols;
    m.rows = working.rows;
    m.ctrlPts = std::move(working.ctrlPts);
    m.predPts.resize(m.ctrlPts.size());
    m.flags = par.flags;
    m.resolution = par.resolution;
    m.fieldSize = par.fieldSize;
    m.unitsPerMm = unitsPerMm_;
    return Err::ErrNone;
}

Err KqwGridCor::fit(const GridCorPar& par)
{
    if (const Err e = validate(par); e != Err::ErrNone)
        return e;
    return fitModel(*model_, par.measPts, mapOriginThroughModel, result_);
}

Err KqwGridCor::fillTable(const GridAfterPara& after)
{
    const double angle = static_cast<float>(after.angle) * 3.14159265358979323846 / 180.0;
    const double dx = static_cast<float>(after.offsetX);
    const double dy = static_cast<float>(after.offsetY);
    const double step = tableStep_ / unitsPerMm_;
    table_.assign(static_cast<size_t>(kTableSide) * kTableSide, Point{});
    for (int r = 0; r < kTableSide; ++r) {
        for (int c = 0; c < kTableSide; ++c) {
            const double y0 = (r - 32) * step;
            const double x0 = (c - 32) * step;
            const Point p{x0 * std::cos(angle) - y0 * std::sin(angle) + dx, y0 * std::cos(angle) + x0 * std::sin(angle) + dy};
            if (const Err e = mapPoint(*model_, p, table_[static_cast<size_t>(r * kTableSide + c)]); e != Err::ErrNone)
                return e;
        }
    }
    return Err::ErrNone;
}

Err KqwGridCor::gridCorCompute(const GridCorPar& par, const GridAfterPara* after, GridCorCoeff* coeff,
                               GridCorrectCalibResult* result)
{
    Err e = fit(par);
    if (e == Err::ErrNone && coeff) {
        e = fillTable(after ? *after : GridAfterPara{});
        if (e == Err::ErrNone)
            coeff->coeffs = table_;
    }
    if (result)
        *result = result_;
    return e;
}

Err KqwGridCor::logicPtToDevPt(const Point& in, Point& out) const
{
    const Err e = mapPoint(*model_, in, out);
    if (e == Err::ErrNone) {
        const uint32_t half = (model_->resolution + 1) / 2;
        out.x += half;
        out.y += half;
    }
    return e;
}

Err KqwGridCor::mapLayer(const GridCorPar& par, const GridLayerData& layer, GridCorPar& out)
{
    const int64_t n = static_cast<int64_t>(layer.cols) * layer.rows;
    const auto holds = [n](const std::vector<Point>& list) { return static_cast<int64_t>(list.size()) == n; };
    if (layer.logicPts.empty() || !holds(layer.logicPts) || !holds(layer.measPts))
        return Err::ErrParam;
    if (const Err e = fit(par); e != Err::ErrNone)
        return e;
    if (layer.cols <= 2 || layer.rows <= 2 || n > kMaxGridPoints)
        return Err::ErrParam;
    layerPts_.assign(static_cast<size_t>(n), Point{});
    for (size_t i = 0; i < layerPts_.size(); ++i)
        if (const Err e = mapPoint(*model_, layer.logicPts[i], layerPts_[i]); e != Err::ErrNone)
            return e;
    // out may be par itself: it is written only now, after par was last read.
    out.fieldSize = par.fieldSize;
    out.resolution = par.resolution;
    out.flags = par.flags;
    out.cols = layer.cols;
    out.rows = layer.rows;
    out.logicPts = layer.logicPts;
    out.measPts = layer.measPts;
    out.ctrlPts = layerPts_;
    return Err::ErrNone;
}

Err KqwGridCor::gridCorCtrlPosCompute(GridCorPar& par, const GridLayerData& layer)
{
    return mapLayer(par, layer, par);
}

Err KqwGridCor::gridCorCtrlPosCompute(GridCorPar& par, const GridFourPar& four)
{
    for (const float v : {four.patternSize, four.midHeight, four.midWidth, four.edgeHeight, four.edgeWidth})
        if (!(v >= 0.1F))
            return Err::ErrParam;
    return mapLayer(emptyGridOf(par), fourLayer(four), par);
}

Err KqwGridCor::gridCorCtrlPosCompute(GridCorPar& par, const calibBoxPara& box)
{
    if (const Err e = validate(emptyGridOf(par)); e != Err::ErrNone)
        return e;
    GridCorPar next;
    if (const Err e = boxGrid(par, box, next); e != Err::ErrNone)
        return e;
    par = std::move(next);
    return Err::ErrNone;
}

Err KqwGridCor::gridCorCtrlPosCompute(GridCorPar& par, const GridMultiLayerPar& multi)
{
    GridCorPar grid = emptyGridOf(multi);
    for (const GridLayerData& layer : multi.layers)
        if (const Err e = mapLayer(grid, layer, grid); e != Err::ErrNone)
            return e;
    par = std::move(grid);
    return Err::ErrNone;
}

// Grid files.

Err KqwGridCor::saveCorV0(const char* path, GridCorPar& par)
{
    if (!gridfile::listsMatchCounts(par))
        return Err::ErrParam;
    return lens::replaceFile(path ? path : "", gridfile::singleGridBytes(par, 0)) ? Err::ErrNone : Err::ErrFile;
}

Err KqwGridCor::saveCorV1(const char* path, GridCorPar& par)
{
    if (!gridfile::listsMatchCounts(par))
        return Err::ErrParam;
    return lens::replaceFile(path ? path : "", gridfile::singleGridBytes(par, 1)) ? Err::ErrNone : Err::ErrFile;
}

Err KqwGridCor::saveCor(const char* path, GridCorPar& par)
{
    return saveCorV1(path, par);
}

Err KqwGridCor::saveCor(const char* path, GridMultiLayerPar& par)
{
    for (const GridLayerData& layer : par.layers) {
        const int64_t n = static_cast<int64_t>(layer.cols) * layer.rows;
        if (layer.cols < 0 || layer.rows < 0 || static_cast<int64_t>(layer.logicPts.size()) != n ||
            static_cast<int64_t>(layer.measPts.size()) != n)
            return Err::ErrParam;
    }
    return lens::replaceFile(path ? path : "", gridfile::layerStackBytes(par)) ? Err::ErrNone : Err::ErrFile;
}

Err KqwGridCor::readCorV0(const char* path, GridCorPar& par)
{
    const auto bytes = lens::readFile(path ? path : "");
    return bytes ? gridfile::readSingleGrid(*bytes, 0, par) : Err::ErrFile;
}

Err KqwGridCor::readCorV1(const char* path, GridCorPar& par)
{
    const auto bytes = lens::readFile(path ? path : "");
    return bytes ? gridfile::readSingleGrid(*bytes, 1, par) : Err::ErrFile;
}

Err KqwGridCor::readCor(const char* path, GridCorPar& par)
{
    const auto bytes = lens::readFile(path ? path : "");
    gridfile::Head head;
    if (!bytes || gridfile::readHead(*bytes, head) != Err::ErrNone)
        return Err::ErrFile;
    if (head.kind != gridfile::Kind::SingleGrid)
        return Err::ErrNone;
    if (head.version > 1)
        return Err::ErrFile;
    return gridfile::readSingleGrid(*bytes, head.version, par);
}

Err KqwGridCor::readCor(const char* path, GridMultiLayerPar& par)
{
    const auto bytes = lens::readFile(path ? path : "");
    return bytes ? gridfile::readLayerStack(*bytes, par) : Err::ErrFile;
}

} // namespace executor::GC
