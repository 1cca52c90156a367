#include "param/records/MarkCtrlData.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& markCtrlDataKeys(Pass& pass, Self& self)
{
    return pass.field("markType", self.markType)
        .field("bAsyn", self.bAsyn)
        .field("bOnline", self.bOnline)
        .field("markCount", self.markCount)
        .field("bContinuousMark", self.bContinuousMark)
        .field("bSelectMark", self.bSelectMark)
        .field("bRedLightMark", self.bRedLightMark)
        .field("bSimulateMark", self.bSimulateMark)
        .field("bNoLightMode", self.bNoLightMode)
        .field("pointTime", self.pointTime);
}

} // namespace

MarkCtrlData& MarkCtrlData::operator=(const MarkCtrlData& other)
{
    if (this == &other)
        return *this;
    markType = other.markType;
    bAsyn = other.bAsyn;
    bOnline = other.bOnline;
    markCount = other.markCount;
    bContinuousMark = other.bContinuousMark;
    bSelectMark = other.bSelectMark;
    bRedLightMark = other.bRedLightMark;
    bSimulateMark = other.bSimulateMark;
    bNoLightMode = other.bNoLightMode;
    pointTime = other.pointTime;
    extParam = other.extParam;
    mrPara = other.mrPara;
    return *this;
}

MarkCtrlData::~MarkCtrlData()
{
    // The run's offset record first, then the carried one.
    mrPara.clear();
    extParam.clear();
}

PARAM_RECORD_IO(MarkCtrlData, markCtrlDataKeys)

} // namespace param
