#pragma once

#include "param/ext/ExtParamProxy.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// The marking kind that the lens correction takes with every point; 100 to 199 are the fly-marking
// kinds.
using MarkType = int32_t;

// One marking run as the caller wants it: its kind, repetitions and switches, and two
// extension slots without keys (mrPara is where an MRPara offset and rotation of the run's
// points is looked for; extParam is only carried along).
struct MarkCtrlData {
    MarkType markType = 1;
    bool bAsyn = true;
    bool bOnline = true;
    uint32_t markCount = 1;
    bool bContinuousMark = false;
    bool bSelectMark = false;
    bool bRedLightMark = false;
    bool bSimulateMark = false;
    bool bNoLightMode = false;
    uint32_t pointTime = 100;
    ExtParamProxy extParam;
    ExtParamProxy mrPara;

    MarkCtrlData() = default;
    MarkCtrlData(const MarkCtrlData&) = default;
    // Takes both slots' records over, leaving the other's slots empty.
    MarkCtrlData(MarkCtrlData&&) noexcept = default;
    // Both assignments copy: this record gets clones of the other's slot records.
    MarkCtrlData& operator=(const MarkCtrlData& other);
    MarkCtrlData& operator=(MarkCtrlData&& other) { return *this = static_cast<const MarkCtrlData&>(other); }
    ~MarkCtrlData();

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
