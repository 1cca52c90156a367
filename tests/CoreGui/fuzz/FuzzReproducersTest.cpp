#include "CoreGui/fuzz/FuzzReproducerFixture.h"

#include "MessageCapture.h"

// The core's readers (the fuzz sources are compiled into this program) on
// their kept inputs and their seeds. The feeders read as the program does and
// also use what was read.

TEST_F(FuzzReproducers, EveryKeptInputIsReadWithoutFault)
{
    MessageCapture quiet; // damaged inputs are logged
    EXPECT_GT(feedKeptInputs(), 0);
}

// One case per reader, each in a process of its own under CTest.
class FuzzSeeds : public FuzzReproducers, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(FuzzSeeds, AreReadWithoutFault)
{
    MessageCapture quiet;
    feedSeeds(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryReader, FuzzSeeds, ::testing::ValuesIn(FuzzReproducers::readerNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
