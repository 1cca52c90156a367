#pragma once

// The tests' door to what the library keeps private. Not part of the exported interface (it
// sits outside inc/).
#include "calib/GridModel.h"
#include "executor/calib/CalibFunc.h"
#include "executor/calib/KqwCal.h"
#include "executor/calib/KqwGridCor.h"
#include "executor/driver/Executor.h"

namespace executor::_impl {

struct TestAccess {
    static bool calibPoint(KqwCal& cal, const tagLenPar& par, tagPymPointF in, tagPymPointF& out)
    {
        return cal.CalibPoint(par, in, out);
    }
    static bool scaleOnly(KqwCal& cal, tagPymPointF in, tagPymPointF& out, const tagLenPar& par)
    {
        return cal.LP2DPEX_Cal(in, out, par);
    }
    static bool withRedLight(KqwCal& cal, const tagPymPointF& in, tagPymPointF& out, const tagLenPar& par, bool red)
    {
        return cal.LP2DPEX_SFT(in, out, par, red);
    }

    // The grid engine's fitted model: the centre shift and the predictions of the grid points.
    static const GC::GridModel& gridModel(const GC::KqwGridCor& engine) { return *engine.model_; }
    static GC::Err saveGridV0(GC::KqwGridCor& engine, const char* path, GC::GridCorPar& par)
    {
        return engine.saveCorV0(path, par);
    }

    // The facade's grid path on its own (corType 0 has none).
    static bool gridPath(const param::GalvoParam& galvo, CalibFunc::PointF pt, CalibFunc::PointI& dev)
    {
        return CalibFunc::gridCorLogicPtToDevPt(1, pt, dev, galvo, param::RedlightParam{}, false);
    }

    // The board driver's power maps, its stop flag and its card-type read.
    static uint16_t calcPower(const float map[11], float percent) { return Executor::calcPower(map, percent); }
    static uint16_t calcCurrentPower(const float map[11], float current) { return Executor::calcCurrentPower(map, current); }
    static void setStopRun(Executor& driver, bool on) { driver.stopRun = on; }
    // A driver that takes its link as started, without the start-up's exchanges.
    static void setValid(Executor& driver, bool on) { driver.setValid(on); }
    static bool readDevType(Executor& driver, DevSysInfo& info)
    {
        BOARD_TYPE type = BOARD_TYPE_UNKNOWN;
        BOARD_TYPE_SUB sub = -1;
        return driver.getDevType(type, sub, info);
    }
    // The offline operations a driver keeps to itself.
    static bool writeOnePage(Executor& driver, uint32_t address, const uint8_t* data, uint16_t length)
    {
        return driver.setOfflineWriteOnePage(1, 1, address, data, length);
    }
    static uint32_t offlineCmdSize(Executor& driver)
    {
        uint32_t size = 0;
        driver.getOfflineCmdSize(size);
        return size;
    }
    static void patchOfflineAddresses(Executor& driver, OrvCmd& cmd, std::vector<uint32_t> table)
    {
        driver.modifyOfflineAddr(&cmd, std::move(table));
    }
    static bool readDevTypeInto(Executor& driver, BOARD_TYPE& type, BOARD_TYPE_SUB& sub, DevSysInfo& info)
    {
        return driver.getDevType(type, sub, info);
    }
};

} // namespace executor::_impl
