#pragma once

#include "FuzzTarget.h"
#include "TestPaths.h"

#include "GlobalStateFixture.h"
#include "image/ImageAllocationLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every input with which a fuzz target once found a crash, a timeout or an
// out-of-memory is kept under tests/data/fuzz/<Reader>/ and fed again to the
// feeder that target runs, so the sanitizers of the test build see each of
// them. Both test programs use this: each feeds the readers compiled into it
// (the core's in CoreGuiTests, the program library's in AppTests).
class FuzzReproducers : public GlobalStateFixture
{
public:
    // The names of the readers of this program, for a case per reader.
    static std::vector<std::string> readerNames()
    {
        std::vector<std::string> names;
        for (const FuzzReader& reader : fuzzReaders())
            names.push_back(reader.name.toStdString());
        return names;
    }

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

    static const FuzzReader* readerNamed(const QString& name)
    {
        for (const FuzzReader& reader : fuzzReaders()) {
            if (reader.name == name)
                return &reader;
        }
        return nullptr;
    }

    static void feed(const FuzzReader& reader, const QByteArray& input)
    {
        feedFuzzInput(reader.feed, reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }

    // Feeds the kept inputs of the readers of this program; returns how many
    // folders it fed. A folder must be named after a target of fuzz/ and hold
    // inputs; the folders of the other program's readers are left to it.
    static int feedKeptInputs()
    {
        const QDir root(testpaths::testData(QStringLiteral("fuzz")));
        const QDir targets(testpaths::testData(QStringLiteral("../../fuzz")));
        int fed = 0;
        for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            SCOPED_TRACE(folder.toStdString());
            EXPECT_TRUE(QFileInfo::exists(targets.filePath(folder + QStringLiteral("Fuzz.cpp"))))
                << "no fuzz target reads " << folder.toStdString();
            const FuzzReader* reader = readerNamed(folder);
            if (!reader)
                continue;
            const QDir inputs(root.filePath(folder));
            const QStringList files = inputs.entryList(QDir::Files);
            EXPECT_FALSE(files.isEmpty());
            for (const QString& name : files) {
                SCOPED_TRACE(name.toStdString());
                QFile file(inputs.filePath(name));
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                feed(*reader, file.readAll());
            }
            ++fed;
        }
        return fed;
    }

    // The seeds start each corpus: a seeder that broke would leave the fuzzer
    // guessing the format from nothing.
    static void feedSeeds(const std::string& name)
    {
        const FuzzReader* reader = readerNamed(QString::fromStdString(name));
        ASSERT_NE(reader, nullptr);
        const QList<QByteArray> seeds = reader->seeds();
        ASSERT_FALSE(seeds.isEmpty());
        for (const QByteArray& seed : seeds) {
            EXPECT_FALSE(seed.isEmpty());
            feed(*reader, seed);
        }
    }

private:
    int previousLimit = 0;
};
