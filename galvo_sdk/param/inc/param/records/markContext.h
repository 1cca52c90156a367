#pragma once

#include "param/records/MarkCtrlData.h"

#include <cstdint>

namespace param {

// A run's control data with the repetitions sent to the card and those the card reports as
// marked; tells whether another repetition is due.
class markContext {
public:
    explicit markContext(const MarkCtrlData& params = MarkCtrlData()) : markParams_(params) {}

    void setSentMarkCount(const unsigned& count) { sentCount_ = count; }
    void addSentMarkCount() { ++sentCount_; }
    const uint32_t& sentMarkCount() const { return sentCount_; }
    void setActualMarkedCount(const unsigned& count) { markedCount_ = count; }
    const uint32_t& actualMarkedCount() const { return markedCount_; }
    void setMarkParams(const MarkCtrlData& params) { markParams_ = params; }
    const MarkCtrlData& getMarkParam() const { return markParams_; }
    // Both counts back to 0, then the new control data.
    void reset(const MarkCtrlData& params);
    // Continuous runs always go on; others while fewer repetitions were sent than asked for
    // (what the card reports marked plays no part).
    bool shouldContinueMark() const;

private:
    uint32_t sentCount_ = 0;
    uint32_t markedCount_ = 0;
    MarkCtrlData markParams_;
};

} // namespace param
