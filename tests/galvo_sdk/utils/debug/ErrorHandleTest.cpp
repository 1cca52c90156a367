#include "support/CapturingLogSvc.h"
#include "utils/debug/ErrorHandle.h"

#include <gtest/gtest.h>

using utils::ErrorHandle;
using utils::ErrorResponseType;
using utils::EnumFlags;
using utils::_impl::TestAccess;

namespace {

// A started hub for one test, stopped again after it.
struct LoadedHub {
    LoadedHub() { EXPECT_EQ(TestAccess::loadErrorHandle(), SdkError::Success); }
    ~LoadedHub() { TestAccess::unloadErrorHandle(); }
};

const auto kAbortOrIgnore = ErrorResponseType::Abort | ErrorResponseType::Ignore;

} // namespace

TEST(KitErrorHandle, TheBuiltInHandlerAbortsWhateverIsAllowed)
{
    LoadedHub loaded;
    const auto hub = ErrorHandle::instance();
    ASSERT_TRUE(hub);
    EXPECT_EQ(kAbortOrIgnore.bits(), 3);
    EXPECT_EQ(hub->raiseError(SdkError::NotFound, kAbortOrIgnore), ErrorResponseType::Abort);
    EXPECT_EQ(hub->raiseError(SdkError::NotFound, EnumFlags<ErrorResponseType>()), ErrorResponseType::Abort);
}

TEST(KitErrorHandle, AHandlerDecidesUntilAnEmptyOneRestoresTheBuiltIn)
{
    LoadedHub loaded;
    const auto hub = ErrorHandle::instance();
    std::vector<std::pair<SdkError, uint8_t>> seen;
    hub->setErrorHandler([&](SdkError code, EnumFlags<ErrorResponseType> allowed) {
        seen.emplace_back(code, allowed.bits());
        return ErrorResponseType::Ignore;
    });
    EXPECT_EQ(hub->raiseError(SdkError::NotFound, kAbortOrIgnore), ErrorResponseType::Ignore);
    hub->raiseWarning(SdkError::OutOfRange);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(SdkError::NotFound, uint8_t(3)));
    EXPECT_EQ(seen[1], std::make_pair(SdkError::OutOfRange, uint8_t(0))) << "a warning allows no answer";

    hub->setErrorHandler(nullptr);
    EXPECT_EQ(hub->raiseError(SdkError::NotFound, kAbortOrIgnore), ErrorResponseType::Abort);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(KitErrorHandle, ASecondLoadKeepsTheHubAndItsHandler)
{
    kittest::CapturingLogSvc::Scope log;
    LoadedHub loaded;
    const auto hub = ErrorHandle::instance();
    hub->setErrorHandler([](SdkError, EnumFlags<ErrorResponseType>) { return ErrorResponseType::Ignore; });
    EXPECT_EQ(TestAccess::loadErrorHandle(), SdkError::Success);
    EXPECT_EQ(ErrorHandle::instance(), hub);
    EXPECT_EQ(hub->raiseError(SdkError::NotFound, kAbortOrIgnore), ErrorResponseType::Ignore);
    EXPECT_EQ(log->count("ErrorHandle loaded."), 2u);
}

TEST(KitErrorHandle, BeforeLoadAndAfterUnloadThereIsNoHub)
{
    kittest::CapturingLogSvc::Scope log;
    EXPECT_FALSE(ErrorHandle::instance());
    { LoadedHub loaded; }
    EXPECT_FALSE(ErrorHandle::instance());
    EXPECT_EQ(log->count("E Utils: (ErrorHandle.cpp:"), 2u);
    EXPECT_EQ(log->count("please call ErrorHandle::load first!"), 2u);
    EXPECT_EQ(log->count("ErrorHandle unloaded."), 1u);
}
