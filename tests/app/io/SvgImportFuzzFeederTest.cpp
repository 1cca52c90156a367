#include "FuzzTarget.h"
#include "TestPaths.h"

#include "app/PreferencesFixture.h"

#include "MessageCapture.h"
#include "image/ImageAllocationLimit.h"

#include <QDir>
#include <QFile>

// The feeder of the SVG fuzz target (fuzz/SvgImportFuzz.cpp) on its seeds,
// the fixtures and any input it once failed on (kept under
// tests/data/svg/fuzz/), as the target runs them.

namespace {

const FuzzReader* svgReader()
{
    for (const FuzzReader& reader : fuzzReaders()) {
        if (reader.name == QLatin1String("SvgImport"))
            return &reader;
    }
    return nullptr;
}

void feedAll(const FuzzReader& reader, const QString& folder, const QStringList& filters)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(filters, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        feedFuzzInput(reader.feed, reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }
}

} // namespace

TEST(SvgImportFuzzFeeder, ReadsSeedsFixturesAndKeptInputs)
{
    MessageCapture quiet;
    const int previousLimit = imageAllocationLimitMb();
    setImageAllocationLimit(fuzzImageAllocationLimitMb);
    const FuzzReader* reader = svgReader();
    ASSERT_NE(reader, nullptr);
    const QList<QByteArray> seeds = reader->seeds();
    ASSERT_GE(seeds.size(), 3);
    for (const QByteArray& seed : seeds)
        feedFuzzInput(reader->feed, reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
    feedAll(*reader, testpaths::testData(QStringLiteral("svg")), {QStringLiteral("*.svg")});
    feedAll(*reader, testpaths::testData(QStringLiteral("svg/fuzz")), {});
    setImageAllocationLimit(previousLimit);
}
