#include "KitFuzzTarget.h"
#include "support/KitTestPaths.h"

#include "time/SleepFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Every reader of the kit's fuzz targets, fed its seeds and the inputs kept from its runs
// (a failing input aborts or trips a sanitizer here as under the fuzzer). A feeder that makes the
// library quick leaves its sleep as it found it: the cases after it in this process sleep.
TEST(KitFuzzReproducers, SeedsAndKeptFindingsRunThroughTheirFeeders)
{
    ASSERT_FALSE(kitfuzz::readers().empty());
    const utils::_impl::SleepFunction sleep = utils::_impl::sleepFunction();
    for (const kitfuzz::Reader& reader : kitfuzz::readers()) {
        SCOPED_TRACE(reader.name);
        const auto seeds = reader.seeds();
        EXPECT_FALSE(seeds.empty());
        for (const std::string& seed : seeds)
            reader.feed(seed);
        EXPECT_EQ(utils::_impl::sleepFunction().load(), sleep) << "the library's sleep was left replaced";
        const std::filesystem::path kept = std::filesystem::path(kitpaths::fuzzKept()) / reader.name;
        if (!std::filesystem::is_directory(kept))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(kept)) {
            std::ifstream in(entry.path(), std::ios::binary);
            reader.feed({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        }
    }
}

// Every kit fuzz target has its feeder here, and every folder of kept findings a target.
TEST(KitFuzzReproducers, KeptFoldersBelongToTargets)
{
    const std::filesystem::path kept(kitpaths::fuzzKept());
    if (!std::filesystem::is_directory(kept))
        GTEST_SKIP() << "no findings kept yet";
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        const std::string name = entry.path().filename().string();
        const auto& all = kitfuzz::readers();
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const kitfuzz::Reader& r) { return r.name == name; }))
            << name << " has no fuzz/galvo_sdk/" << name << "Fuzz.cpp";
    }
}
