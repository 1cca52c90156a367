#pragma once

// A started error hub for one test, whose handler counts the failures offered to it and gives
// the answer set (Abort by default, as the built-in one). Stopped again after the test.
#include "UtilsTestAccess.h"
#include "utils/debug/ErrorHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace kittest {

class CountingHub {
public:
    explicit CountingHub(utils::ErrorResponseType answer = utils::ErrorResponseType::Abort) : answer_(answer)
    {
        EXPECT_EQ(utils::_impl::TestAccess::loadErrorHandle(), SdkError::Success);
        utils::ErrorHandle::instance()->setErrorHandler([this](SdkError code, utils::EnumFlags<utils::ErrorResponseType> allowed) {
            offered_.push_back(code);
            allowed_ = allowed.bits();
            return answer_;
        });
    }
    ~CountingHub() { utils::_impl::TestAccess::unloadErrorHandle(); }
    CountingHub(const CountingHub&) = delete;
    CountingHub& operator=(const CountingHub&) = delete;

    void answer(utils::ErrorResponseType answer) { answer_ = answer; }
    size_t count() const { return offered_.size(); }
    const std::vector<SdkError>& offered() const { return offered_; }
    // The answers the last raise allowed.
    uint8_t allowed() const { return allowed_; }
    void reset() { offered_.clear(); }

private:
    utils::ErrorResponseType answer_;
    std::vector<SdkError> offered_;
    uint8_t allowed_ = 0;
};

} // namespace kittest
