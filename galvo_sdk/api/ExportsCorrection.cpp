// The head-correction exports beside the box and placement settings: correction files loaded and
// saved, the table selection, the grid's field and layer.
#include "LibraryState.h"
#include "OrvLog.h"
#include "executor/calib/CalibFunc.h"
#include "orv2dllx64/Orv2dllx64.h"

using orv::CardMarker;
using orv::EntryKind;
using orv::forward;
using orv::ListEntry;
using orv::OrvMark;

namespace {

// The engine's largest grid; a larger n is refused before the caller's arrays are read.
constexpr int32_t kMaxGridSide = 65;
constexpr auto kSavedLensVersion = static_cast<executor::CalVerion>(0x60);
constexpr int32_t kFileRefused = 1;

enum class CorrectionFile : int32_t { Lens = 1, Grid = 2 };

template <typename Change>
int32_t changeHead(int32_t cardNo, const char* logFormat, Change change)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf(logFormat, int(cardNo));
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        int32_t result = 0;
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) { result = change(lmc.galvoParam); });
        return SdkError(result);
    });
}

} // namespace

int32_t load_correction_file(const char* path, int32_t type)
{
    return n_load_correction_file(orv::plainCard(), path, type);
}
int32_t n_load_correction_file(int32_t cardNo, const char* path, int32_t type)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("loadCorrectionFile:%d", int(cardNo));
    return orv::onMarkerOf(cardNo, [&](CardMarker& m) {
        SdkError result = SdkError::Success;
        m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
            param::GalvoParam& head = lmc.galvoParam;
            if (type == int32_t(CorrectionFile::Lens) || type == int32_t(CorrectionFile::Grid)) {
                const bool lens = type == int32_t(CorrectionFile::Lens);
                const bool read = path && (lens ? executor::CalibFunc::loadUcf(path, head)
                                                : executor::CalibFunc::readCor(path, head.gridCorPar));
                if (!read) {
                    result = SdkError::Unspecified;
                    return;
                }
                head.corType = lens ? param::GalvoCorType::Lens : param::GalvoCorType::Grid;
                head.bUseCorFile = true;
            } else {
                head.bUseCorFile = type > 0;
            }
        });
        return result;
    });
}

int32_t select_cor_table(int32_t table) { return n_select_cor_table(orv::plainCard(), table); }
int32_t n_select_cor_table(int32_t cardNo, int32_t table)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("selectCorTable:%d", int(cardNo));
    return forward([&](OrvMark& r) {
        const SdkError result = r.onDriver(uint32_t(cardNo), [&](CardMarker& m) {
            m.changeParams([&](param::LmcParam& lmc, param::PenParam&, param::MarkCtrlData&) {
                orv::selectCorTable(lmc.galvoParam, table);
            });
            return SdkError::Success;
        });
        return result == SdkError::OutOfRange ? SdkError::NotInitialised : result;
    });
}

int32_t select_cor_table_list(int32_t table) { return n_select_cor_table_list(orv::plainCard(), table); }
int32_t n_select_cor_table_list(int32_t cardNo, int32_t table)
{
    if (!orv::started())
        return int32_t(SdkError::NotInitialised);
    orv::line().printf("selectCorTableList:%d", int(cardNo));
    return orv::appendTo(cardNo, ListEntry::of(EntryKind::CorTable).put(0, table), 0);
}

int32_t set_scanahead_params2(double galvoSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert,
                              double rotateAngle, double offsetX, double offsetY)
{
    return n_set_scanahead_params2(orv::plainCard(), galvoSize, resolution, xyFlip, xInvert, yInvert, rotateAngle,
                                   offsetX, offsetY);
}
int32_t n_set_scanahead_params2(int32_t cardNo, double galvoSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert,
                                uint8_t yInvert, double rotateAngle, double offsetX, double offsetY)
{
    return changeHead(cardNo, "setScanaheadParams:%d", [&](param::GalvoParam& head) {
        head.galvoSize = galvoSize;
        head.setResolution(resolution);
        head.bXYFlip = xyFlip != 0;
        head.bXInvert = xInvert != 0;
        head.bYInvert = yInvert != 0;
        head.calPar.nXYFlip = xyFlip;
        head.calPar.nXInvert = xInvert;
        head.calPar.nYInvert = yInvert;
        head.corType = param::GalvoCorType::Lens;
        head.rotateAngle = float(rotateAngle);
        head.offset = {float(offsetX), float(offsetY)};
        return 0;
    });
}

int32_t set_gridcor_params(double fieldSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert, uint8_t yInvert)
{
    return n_set_gridcor_params(orv::plainCard(), fieldSize, resolution, xyFlip, xInvert, yInvert);
}
// The resolution is stored as given: the centre and the units per millimetre keep their values.
int32_t n_set_gridcor_params(int32_t cardNo, double fieldSize, int32_t resolution, uint8_t xyFlip, uint8_t xInvert,
                             uint8_t yInvert)
{
    return changeHead(cardNo, "setGridCorParams:%d", [&](param::GalvoParam& head) {
        head.galvoSize = fieldSize;
        head.nResolution = resolution;
        head.bXYFlip = xyFlip != 0;
        head.bXInvert = xInvert != 0;
        head.bYInvert = yInvert != 0;
        param::GalvoGridCorPar& grid = head.gridCorPar;
        grid.fieldSize = fieldSize;
        grid.resolution = resolution;
        grid.xyFlip = xyFlip != 0;
        grid.xInvert = xInvert != 0;
        grid.yInvert = yInvert != 0;
        head.corType = param::GalvoCorType::Grid;
        return 0;
    });
}

int32_t clear_gridcor_layer() { return n_clear_gridcor_layer(orv::plainCard()); }
int32_t n_clear_gridcor_layer(int32_t cardNo)
{
    return changeHead(cardNo, "clearGridCorLayer:%d", [&](param::GalvoParam& head) {
        param::GalvoGridCorPar& grid = head.gridCorPar;
        grid.cols = 0;
        grid.rows = 0;
        grid.logicPts.clear();
        grid.measPts.clear();
        grid.ctrlPts.clear();
        return 0;
    });
}

int32_t set_gridcor_layer(int32_t n, const double* logicX, const double* logicY, const double* measX,
                          const double* measY)
{
    return n_set_gridcor_layer(orv::plainCard(), n, logicX, logicY, measX, measY);
}
// n x n values from each array, rows from the top and points from the left.
int32_t n_set_gridcor_layer(int32_t cardNo, int32_t n, const double* logicX, const double* logicY, const double* measX,
                            const double* measY)
{
    return changeHead(cardNo, "setGridCorLayer:%d", [&](param::GalvoParam& head) {
        if (n > kMaxGridSide || (n > 0 && !(logicX && logicY && measX && measY)))
            return kFileRefused;
        executor::GalvoGridLayerData layer;
        layer.cols = layer.rows = n;
        for (int32_t k = 0; n > 0 && k < n * n; ++k) {
            layer.logicPts.push_back({float(logicX[k]), float(logicY[k])});
            layer.measPts.push_back({float(measX[k]), float(measY[k])});
        }
        return executor::CalibFunc::gridCorCtrlPosCompute(head.gridCorPar, layer) ? 0 : kFileRefused;
    });
}

int32_t save_correction_file(const char* path, int32_t type) { return n_save_correction_file(orv::plainCard(), path, type); }
int32_t n_save_correction_file(int32_t cardNo, const char* path, int32_t type)
{
    return changeHead(cardNo, "saveCorrectionFile:%d", [&](param::GalvoParam& head) {
        bool saved = false;
        if (path && type == int32_t(CorrectionFile::Lens))
            saved = executor::CalibFunc::saveUcf(path, head, kSavedLensVersion);
        else if (path && type == int32_t(CorrectionFile::Grid))
            saved = executor::CalibFunc::saveCor(path, head.gridCorPar);
        return saved ? 0 : kFileRefused;
    });
}
