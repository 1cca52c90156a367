#include "support/CapturingLogSvc.h"
#include "support/TempFolder.h"
#include "utils/functional/LibraryLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>

using utils::LibraryLoader;
using utils::_impl::TestAccess;

namespace {

// The full path of the maths library this program has loaded.
std::string libmPath()
{
    Dl_info info{};
    double (*cosine)(double) = &::cos;
    return ::dladdr(reinterpret_cast<void*>(cosine), &info) && info.dli_fname ? info.dli_fname : "";
}

} // namespace

TEST(KitLibraryLoader, PathsThatDoNotLoadAreRefusedWithTheirReason)
{
    kittest::TempFolder folder;
    const struct {
        std::string file;
        SdkError result;
        std::string line;  // the start of the Error line's text
    } cases[] = {
        {folder.file("missing.so"), SdkError::NotFound, "library load failed: path not found."},
        {folder.write("plain.so", "no library at all"), SdkError::LoadFailed,
         "library load failed: Failed to load library: "},
    };
    for (const auto& c : cases) {
        kittest::CapturingLogSvc::Scope log;
        LibraryLoader loader;
        EXPECT_EQ(loader.open(c.file), c.result);
        EXPECT_FALSE(loader.isOpen());
        ASSERT_EQ(log->lines().size(), 1u);
        EXPECT_THAT(log->lines()[0], testing::MatchesRegex(R"(E Utils: \(LibraryLoader\.cpp:[0-9]+\) .*)"));
        EXPECT_THAT(log->lines()[0], testing::HasSubstr(") " + c.line));
        SdkError error = SdkError::Success;
        EXPECT_EQ(LibraryLoader::getFuncAddress(c.file, "cos", error), nullptr);
        EXPECT_EQ(error, c.result);
    }
    kittest::CapturingLogSvc::Scope log;
    LibraryLoader("/").isOpen();
    EXPECT_THAT(log->lines().at(0), testing::MatchesRegex(R"(.*Failed to load library: -?[0-9]+, /: .+)"))
        << "the system's number and message";
    EXPECT_THAT(log->lines().at(0), testing::EndsWith("\n"));
}

TEST(KitLibraryLoader, SymbolsAreAskedOfTheSystemOnceAndSharedByCopies)
{
    const std::string libm = libmPath();
    ASSERT_FALSE(libm.empty());
    LibraryLoader loader(libm);
    ASSERT_TRUE(loader.isOpen());
    EXPECT_EQ(loader.getFuncAddress("cos"), reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)));
    EXPECT_EQ(loader.getFuncAddress("no_such_symbol"), nullptr);
    EXPECT_EQ(loader.getFuncAddress("no_such_symbol"), nullptr);
    EXPECT_EQ(TestAccess::systemLookupsOf(loader), 2u);

    LibraryLoader copy(loader);
    loader.close();
    EXPECT_NE(copy.getFuncAddress("cos"), nullptr) << "the copy keeps the library";
    EXPECT_EQ(TestAccess::systemLookupsOf(copy), 2u) << "and the cache";
}

TEST(KitLibraryLoader, TheProcessKeepsOneLoaderPerPath)
{
    const std::string libm = libmPath();
    SdkError error = SdkError::Unspecified;
    const auto first = LibraryLoader::loadLibrary(libm, error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(error, SdkError::Success);
    error = SdkError::Unspecified;
    EXPECT_EQ(LibraryLoader::loadLibrary(libm, error), first);
    EXPECT_EQ(error, SdkError::Success);
    EXPECT_NE(LibraryLoader::getFuncAddress(libm, "sin", error), nullptr);
    EXPECT_EQ(LibraryLoader::getFuncAddress(libm, "sin", error), first->getFuncAddress("sin"));
    EXPECT_EQ(TestAccess::systemLookupsOf(*first), 1u);
}

TEST(KitLibraryLoader, AClosedLoaderSaysSoAtEveryLookUp)
{
    LibraryLoader loader(libmPath());
    ASSERT_TRUE(loader.isOpen());
    loader.close();
    EXPECT_FALSE(loader.isOpen());
    kittest::CapturingLogSvc::Scope log;
    EXPECT_EQ(loader.getFuncAddress("cos"), nullptr);
    EXPECT_EQ(LibraryLoader().getFuncAddress("cos"), nullptr);
    EXPECT_EQ(log->count("library not loaded."), 2u);
    EXPECT_EQ(log->count("E Utils: (LibraryLoader.cpp:"), 2u);
}
