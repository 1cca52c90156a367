#include "CoreGui/fuzz/FuzzReproducerFixture.h"

#include "MessageCapture.h"

// The program library's readers (the feeders listed in app_fuzz_feeders of
// tests/CMakeLists.txt) on their kept inputs under tests/data/fuzz/ and their
// seeds; SvgImport and DxfImport keep theirs with their fixtures (their own
// feeder tests read them).

using AppFuzzReproducers = FuzzReproducers;

TEST_F(AppFuzzReproducers, EveryKeptInputIsReadWithoutFault)
{
    MessageCapture quiet;
    feedKeptInputs();
}

class AppFuzzSeeds : public FuzzReproducers, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(AppFuzzSeeds, AreReadWithoutFault)
{
    MessageCapture quiet;
    feedSeeds(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryReader, AppFuzzSeeds, ::testing::ValuesIn(FuzzReproducers::readerNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
