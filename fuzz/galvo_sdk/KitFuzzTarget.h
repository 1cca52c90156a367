#pragma once

// One reader of the galvo kit under the fuzzer, on plain bytes (no toolkit, no core library).
// Each fuzz/galvo_sdk/<Reader>Fuzz.cpp defines a feeder (one input, then the uses that follow a
// read) and a seeder (a few well-formed inputs), and names them with KIT_FUZZ_TARGET. Built as
// a fuzz target (CORVANE_FUZZ_TARGET_BUILD) it becomes the libFuzzer entry; in GalvoSdkTests it
// registers the feeder under the reader's name, the folder of its kept findings
// (tests/data/galvo_sdk/fuzz/<Reader>/). A target writes no log lines: the kit's console service
// would print one per malformed input, gigabytes in a run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kitfuzz {

using Feeder = void (*)(const std::string& input);
using Seeder = std::vector<std::string> (*)();

struct Reader {
    std::string name;
    Feeder feed = nullptr;
    Seeder seeds = nullptr;
};

inline std::vector<Reader>& readers()
{
    static std::vector<Reader> all;
    return all;
}

inline bool registerReader(const char* name, Feeder feed, Seeder seeds)
{
    readers().push_back({name, feed, seeds});
    return true;
}

// With CORVANE_FUZZ_SEEDS=<folder> in the environment, writes the seeds there and ends the
// process (scripts/fuzz builds its corpora so).
inline void writeSeedsIfAsked(Seeder seeds)
{
    const char* folder = std::getenv("CORVANE_FUZZ_SEEDS");
    if (!folder)
        return;
    int n = 0;
    for (const std::string& seed : seeds())
        std::ofstream(std::string(folder) + "/seed-" + std::to_string(n++), std::ios::binary) << seed;
    std::exit(0);
}

} // namespace kitfuzz

#ifdef CORVANE_FUZZ_TARGET_BUILD
#include "UtilsTestAccess.h"

#define KIT_FUZZ_TARGET(reader, feeder, seeder) \
    extern "C" int LLVMFuzzerInitialize(int*, char***) \
    { \
        kitfuzz::writeSeedsIfAsked(seeder); \
        utils::_impl::TestAccess::setLogService(nullptr); \
        return 0; \
    } \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    { \
        feeder(std::string(reinterpret_cast<const char*>(data), size)); \
        return 0; \
    }
#else
#define KIT_FUZZ_TARGET(reader, feeder, seeder) \
    [[maybe_unused]] static const bool kitFuzzReaderRegistered##reader = kitfuzz::registerReader(#reader, feeder, seeder);
#endif
