#include "FuzzTarget.h"
#include "TestPaths.h"

#include "GlobalStateFixture.h"
#include "MessageCapture.h"
#include "image/ImageAllocationLimit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every input with which a fuzz target once found a crash, a timeout or an
// out-of-memory is kept under tests/data/fuzz/<Reader>/ and fed here to the
// feeder that target runs, so the sanitizers of this build see each of them
// again. The feeders read as the program does and also use what was read.

namespace {

class FuzzReproducers : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        previousLimit = imageAllocationLimitMb();
        setImageAllocationLimit(fuzzImageAllocationLimitMb); // as the targets found them
    }
    void TearDown() override
    {
        setImageAllocationLimit(previousLimit);
        GlobalStateFixture::TearDown();
    }

    int previousLimit = 0;
};

const FuzzReader* readerNamed(const QString& name)
{
    for (const FuzzReader& reader : fuzzReaders()) {
        if (reader.name == name)
            return &reader;
    }
    return nullptr;
}

} // namespace

TEST_F(FuzzReproducers, EveryKeptInputIsReadWithoutFault)
{
    MessageCapture quiet; // damaged inputs are logged
    const QDir root(testpaths::testData(QStringLiteral("fuzz")));
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(folders.isEmpty());
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const FuzzReader* reader = readerNamed(folder);
        ASSERT_NE(reader, nullptr) << "no fuzz target reads " << folder.toStdString();
        const QDir inputs(root.filePath(folder));
        const QStringList files = inputs.entryList(QDir::Files);
        EXPECT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            SCOPED_TRACE(name.toStdString());
            QFile file(inputs.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray input = file.readAll();
            feedFuzzInput(reader->feed, reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        }
    }
}

// One case per reader, each in a process of its own under CTest: the seeds
// start each corpus, and a seeder that broke would leave the fuzzer guessing
// the format from nothing.
class FuzzSeeds : public FuzzReproducers, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(FuzzSeeds, AreReadWithoutFault)
{
    MessageCapture quiet;
    const FuzzReader* reader = readerNamed(QString::fromStdString(GetParam()));
    ASSERT_NE(reader, nullptr);
    const QList<QByteArray> seeds = reader->seeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (const QByteArray& seed : seeds) {
        EXPECT_FALSE(seed.isEmpty());
        feedFuzzInput(reader->feed, reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
    }
}

namespace {

std::vector<std::string> readerNames()
{
    std::vector<std::string> names;
    for (const FuzzReader& reader : fuzzReaders())
        names.push_back(reader.name.toStdString());
    return names;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryReader, FuzzSeeds, ::testing::ValuesIn(readerNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
